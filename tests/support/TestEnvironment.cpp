// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestEnvironment.h"

#include "app/Subsystems.h"
#include "app/frmMain.h"
#include "core/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TestEnvironment::TestEnvironment()
{
    // Nothing a test runs may touch the user's own XDG folders.
    QStandardPaths::setTestModeEnabled(true);
    tlv = std::make_unique<TlvFuncs>(settings, prompter, shell);
    tlv->setProgramFolder(QStringLiteral(TALVIK_TEST_PROGRAM_DIR));
    tlv->setCompileFolder(dir.filePath(QStringLiteral("state/compile/w/w/w")));
    // Tests running side by side must not see each other's in-place writes
    // as left over from a crash.
    FileWriter::setBackupFolder(dir.filePath(QStringLiteral("state/backups")));
}

TestEnvironment::~TestEnvironment()
{
    mainWindow.reset();
    FileWriter::setBackupFolder(QString());
}

void TestEnvironment::useShell(Shell &other)
{
    const QString compileFolder = tlv->compileFolder();
    tlv = std::make_unique<TlvFuncs>(settings, prompter, other);
    tlv->setProgramFolder(QStringLiteral(TALVIK_TEST_PROGRAM_DIR));
    tlv->setCompileFolder(compileFolder);
}

frmMain *TestEnvironment::createMainWindow()
{
    mainWindow = std::make_unique<frmMain>(*tlv);
    return mainWindow.get();
}

frmMain *TestEnvironment::loadMainWindow(const QStringList &paths)
{
    createMainWindow()->load(paths);
    return mainWindow.get();
}

Subsystems &TestEnvironment::subsystems() const
{
    return mainWindow->subsystems();
}

QString TestEnvironment::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = dir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return full;
}

QByteArray TestEnvironment::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
