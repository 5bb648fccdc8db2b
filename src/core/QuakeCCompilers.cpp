// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCCompilers.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
const int versionTimeoutMs = 3000;
}

QStringList QuakeCCompilers::knownNames()
{
    return {QStringLiteral("fteqcc"), QStringLiteral("fteqcc64"), QStringLiteral("fteqcc32"), QStringLiteral("gmqcc"),
            QStringLiteral("qfcc"), QStringLiteral("frikqcc"), QStringLiteral("preqcc")};
}

QStringList QuakeCCompilers::findOnPath()
{
    QStringList found;
    for (const QString &name : knownNames()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && !found.contains(path))
            found << path;
    }
    return found;
}

QString QuakeCCompilers::versionIn(const QString &printed)
{
    static const QRegularExpression named(QStringLiteral("\\bversion\\b[:\\s]*v?(\\d[\\w.+~:-]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dotted(QStringLiteral("\\b(\\d+\\.\\d+[\\w.+~-]*)"));
    const QStringList lines = printed.split(QLatin1Char('\n'));
    for (const QRegularExpression *pattern : {&named, &dotted}) {
        for (const QString &line : lines.mid(0, 8)) {
            const QRegularExpressionMatch match = pattern->match(line);
            if (match.hasMatch())
                return match.captured(1);
        }
    }
    return QString();
}

QString QuakeCCompilers::version(const QString &program)
{
    QTemporaryDir empty;
    if (!empty.isValid())
        return QString();
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--version")});
    process.setWorkingDirectory(empty.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return QString();
    if (!process.waitForFinished(versionTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return versionIn(QString::fromLocal8Bit(process.readAll()));
}

QString QuakeCCompilers::describe(const QString &program, const QString &version)
{
    const QString name = QFileInfo(program).fileName();
    const QString told = version.isEmpty() ? QStringLiteral("reports no version") : QStringLiteral("version ") + version;
    return QStringLiteral("%1 (%2, %3)").arg(name, told, program);
}
