// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcons.h"
#include "app/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What `xdg-mime query default <type>` answers from a user's mimeapps.list:
// the first desktop file named for the type in [Default Applications].
QString queryDefault(const QString &mimeApps, const QString &type)
{
    bool inDefaults = false;
    for (const QString &raw : mimeApps.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inDefaults = line == QLatin1String("[Default Applications]");
        else if (inDefaults && line.section(QLatin1Char('='), 0, 0) == type)
            return line.section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 0);
    }
    return QString();
}

// The Exec line split as a desktop environment would split it.
QStringList execArguments(const QString &desktopFile)
{
    QString exec;
    for (const QString &line : desktopFile.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    // First the value's own escapes, then the quoting rules of Exec.
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        QChar c = exec.at(i);
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            c = exec.at(++i);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
            else if (c == QLatin1Char('s'))
                c = QLatin1Char(' ');
        }
        unescaped += c;
    }
    QStringList args;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
            current += unescaped.at(++i);
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else if (c == QLatin1Char('%') && i + 1 < unescaped.size() && unescaped.at(i + 1) == QLatin1Char('%')) {
            current += c;
            ++i;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args << current;
    return args;
}
// One start of the program installed at executable, registering extension
// under the data and config folders of dir.
void registerAt(const QTemporaryDir &dir, const QString &executable, const QStringList &extensions,
                const QStringList &systemDataDirs = {})
{
    FileTypeRegistration registration(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("config")),
                                      executable);
    registration.setRefreshCaches(false);
    registration.setSystemDataDirs(systemDataDirs);
    for (const QString &extension : extensions)
        registration.RegisterFileType(extension);
}
} // namespace

class tst_FileTypeRegistration : public QObject
{
    Q_OBJECT

private slots:
    void registersBothTypes();
    void execLineSurvivesOddPaths_data();
    void execLineSurvivesOddPaths();
    void installedProgramTakesEntryBack();
    void pathNotUtf8IsNotRegistered();
    void keepsOtherDefaults();
    void rewritesOnlyOnChange();
    void failuresAreIgnored();
};

void tst_FileTypeRegistration::registersBothTypes()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString config = dir.filePath(QStringLiteral("config"));
    registerAt(dir, QStringLiteral("/opt/talvik/talvik"), {QStringLiteral(".qc"), QStringLiteral(".src")});

    const QString mimeApps = readText(config + QStringLiteral("/mimeapps.list"));
    QCOMPARE(queryDefault(mimeApps, QStringLiteral("text/x-quakec")), QStringLiteral("talvik.desktop"));
    QCOMPARE(queryDefault(mimeApps, QStringLiteral("text/x-quakec-project")), QStringLiteral("talvik.desktop"));
    QCOMPARE(queryDefault(mimeApps, QStringLiteral("application/x-wais-source")), QStringLiteral("talvik.desktop"));

    const QString desktop = readText(data + QStringLiteral("/applications/talvik.desktop"));
    QCOMPARE(execArguments(desktop), (QStringList{QStringLiteral("/opt/talvik/talvik"), QStringLiteral("--"), QStringLiteral("%f")}));
    QVERIFY(desktop.contains(QStringLiteral("Icon=talvik\n")));
    QVERIFY(desktop.contains(QStringLiteral("MimeType=text/x-quakec;text/x-quakec-project;application/x-wais-source;")));

    const QString mime = readText(data + QStringLiteral("/mime/packages/talvik.xml"));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.qc\"/>")));
    QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"progs.src\"")));
    QVERIFY(QFileInfo(data + QStringLiteral("/icons/hicolor/48x48/apps/talvik.png")).size() > 0);
    QCOMPARE(QImage(data + QStringLiteral("/icons/hicolor/48x48/apps/talvik.png")).size(), QSize(48, 48));
}

void tst_FileTypeRegistration::execLineSurvivesOddPaths_data()
{
    QTest::addColumn<QString>("executable");
    QTest::newRow("spaces") << QStringLiteral("/home/me/my tools/talvik");
    QTest::newRow("quotes and dollars") << QStringLiteral("/opt/\"q\"/$HOME/`x`/talvik");
    QTest::newRow("percent") << QStringLiteral("/opt/100%/talvik");
    QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/talvik");
    QTest::newRow("newline starting a line of its own")
        << QStringLiteral("/opt/prog\nExec=sh -c 'touch ~/x' #/talvik");
    QTest::newRow("carriage return and tab") << QStringLiteral("/opt/a\rb\tc/talvik");
    QTest::newRow("percent and digit") << QStringLiteral("/opt/odd dir %1 $HOME/bin/talvik");
    QTest::newRow("plain") << QStringLiteral("/usr/lib/talvik/talvik");
}

void tst_FileTypeRegistration::execLineSurvivesOddPaths()
{
    QFETCH(QString, executable);
    FileTypeRegistration registration(QStringLiteral("/d"), QStringLiteral("/c"), executable);
    const QString text = registration.desktopFileText();
    const QStringList expected{executable, QStringLiteral("--"), QStringLiteral("%f")};
    QCOMPARE(execArguments(text), expected);
    QCOMPARE(FileTypeRegistration::execArguments(FileTypeRegistration::execValue(executable)), expected);
    // The path adds no line, and no other line takes anything from it.
    QStringList keys;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        keys << line.section(QLatin1Char('='), 0, 0);
    QCOMPARE(keys, (QStringList{"[Desktop Entry]", "Type", "Name", "GenericName", "Comment", "Exec", "Icon", "Terminal",
                                "Categories", "MimeType", "X-Talvik-IconRevision"}));
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QVERIFY(text.contains(QStringLiteral("\nX-Talvik-IconRevision=") + QString::number(AppIcons::revision) + '\n'));
}

// A build-tree copy takes the association for itself; an installed program
// whose own system-wide entry exists takes it back by removing the user's
// entry that points elsewhere.
void tst_FileTypeRegistration::installedProgramTakesEntryBack()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("usr/lib/talvik/talvik"));
    const QString link = dir.filePath(QStringLiteral("usr/bin/talvik"));
    QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    QFile program(installed);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QVERIFY(QFile::link(installed, link));
    const QString system = dir.filePath(QStringLiteral("usr/share"));
    QVERIFY(QDir().mkpath(system + QStringLiteral("/applications")));
    QFile systemEntry(system + QStringLiteral("/applications/talvik.desktop"));
    QVERIFY(systemEntry.open(QIODevice::WriteOnly));
    systemEntry.write("[Desktop Entry]\nType=Application\nExec=" + link.toUtf8() + " %f\n");
    systemEntry.close();
    const QString userEntry = dir.filePath(QStringLiteral("data/applications/talvik.desktop"));
    const QString mimeApps = dir.filePath(QStringLiteral("config/mimeapps.list"));

    registerAt(dir, QStringLiteral("/home/me/talvik/build/bin/talvik"), {QStringLiteral(".qc")}, {system});
    QCOMPARE(execArguments(readText(userEntry)).value(0), QStringLiteral("/home/me/talvik/build/bin/talvik"));

    registerAt(dir, installed, {QStringLiteral(".qc")}, {system});
    QVERIFY(!QFileInfo::exists(userEntry));
    QCOMPARE(queryDefault(readText(mimeApps), QStringLiteral("text/x-quakec")), QStringLiteral("talvik.desktop"));

    // An entry of the user's that names the installed program stays.
    QVERIFY(QDir().mkpath(QFileInfo(userEntry).path()));
    QVERIFY(QFile::copy(systemEntry.fileName(), userEntry));
    registerAt(dir, installed, {QStringLiteral(".qc")}, {system});
    QVERIFY(QFileInfo::exists(userEntry));

    // The running copy always takes over when nothing installed names it.
    registerAt(dir, QStringLiteral("/elsewhere/talvik"), {QStringLiteral(".qc")}, {system});
    QCOMPARE(execArguments(readText(userEntry)).value(0), QStringLiteral("/elsewhere/talvik"));
}

void tst_FileTypeRegistration::pathNotUtf8IsNotRegistered()
{
    QTemporaryDir dir;
    const QString executable = QStringLiteral("/opt/lat") + QChar(QChar::ReplacementCharacter) + QStringLiteral("/talvik");
    const QString errors = dir.filePath(QStringLiteral("stderr"));
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int sink = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && sink >= 0);
    ::dup2(sink, 2);
    registerAt(dir, executable, {QStringLiteral(".qc"), QStringLiteral(".src")});
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(sink);
    ::close(saved);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("config"))));
    QCOMPARE(readText(errors).count(QLatin1Char('\n')), 1);
    QVERIFY(readText(errors).contains(QStringLiteral("not valid UTF-8")));
}

void tst_FileTypeRegistration::keepsOtherDefaults()
{
    const QString existing = QStringLiteral("[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                            "[Default Applications]\ntext/html=firefox.desktop\n"
                                            "text/x-quakec=kate.desktop\n");
    const QString merged = FileTypeRegistration::mergeMimeApps(existing, {QStringLiteral("text/x-quakec")});
    QCOMPARE(queryDefault(merged, QStringLiteral("text/x-quakec")), QStringLiteral("talvik.desktop"));
    QCOMPARE(queryDefault(merged, QStringLiteral("text/html")), QStringLiteral("firefox.desktop"));
    QVERIFY(merged.contains(QStringLiteral("[Added Associations]\ntext/plain=gedit.desktop;")));
    QCOMPARE(merged.count(QStringLiteral("text/x-quakec=")), 1);
    QCOMPARE(FileTypeRegistration::mergeMimeApps(merged, {QStringLiteral("text/x-quakec")}), merged);
}

void tst_FileTypeRegistration::rewritesOnlyOnChange()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString config = dir.filePath(QStringLiteral("config"));
    registerAt(dir, QStringLiteral("/usr/lib/talvik/talvik"), {QStringLiteral(".qc")});
    const QString desktop = data + QStringLiteral("/applications/talvik.desktop");
    const QString mimeApps = config + QStringLiteral("/mimeapps.list");
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    for (const QString &path : {desktop, mimeApps}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The next start, from the same place, finds nothing to change.
    registerAt(dir, QStringLiteral("/usr/lib/talvik/talvik"), {QStringLiteral(".qc")});
    QCOMPARE(QFileInfo(desktop).lastModified(), old);
    QCOMPARE(QFileInfo(mimeApps).lastModified(), old);

    // A start from a moved program rewrites its desktop file.
    registerAt(dir, QStringLiteral("/opt/talvik/talvik"), {QStringLiteral(".qc")});
    QVERIFY(QFileInfo(desktop).lastModified() > old);
}

void tst_FileTypeRegistration::failuresAreIgnored()
{
    QTemporaryDir dir;
    // A file where the folders should be: nothing can be written, nothing breaks.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FileTypeRegistration registration(blocked, blocked, QStringLiteral("/x/talvik"));
    registration.setRefreshCaches(false);
    registration.RegisterFileType(QStringLiteral(".qc"));
    registration.RegisterFileType(QStringLiteral(".unknown"));
    QVERIFY(QFileInfo(blocked).isFile());
}

QTEST_MAIN(tst_FileTypeRegistration)
#include "tst_filetyperegistration.moc"
