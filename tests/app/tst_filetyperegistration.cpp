// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcons.h"
#include "app/FileTypeRegistration.h"

#include <QDir>
#include <QDirIterator>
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
                const QStringList &systemDataDirs = {}, bool takeDefaults = false)
{
    FileTypeRegistration registration(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("config")),
                                      executable);
    registration.setRefreshCaches(false);
    registration.setSystemDataDirs(systemDataDirs);
    registration.setTakeDefaults(takeDefaults);
    for (const QString &extension : extensions)
        registration.RegisterFileType(extension);
}
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// An installed program: <root>/usr/lib/talvik/talvik with its link in
// usr/bin and its desktop entry, naming the link, in usr/share.
QString installAt(const QString &root, const QByteArray &exec = QByteArray())
{
    const QString installed = root + QStringLiteral("/lib/talvik/talvik");
    const QString link = root + QStringLiteral("/bin/talvik");
    writeText(installed, "#!/bin/sh\n");
    QFile::setPermissions(installed, QFile::permissions(installed) | QFile::ExeOwner);
    QDir().mkpath(QFileInfo(link).path());
    QFile::link(installed, link);
    writeText(root + QStringLiteral("/share/applications/talvik.desktop"),
              "[Desktop Entry]\nType=Application\nExec=" + (exec.isEmpty() ? link.toUtf8() : exec) + " %f\n");
    return installed;
}
} // namespace

class tst_FileTypeRegistration : public QObject
{
    Q_OBJECT

private slots:
    void registersBothTypes();
    void execLineSurvivesOddPaths_data();
    void execLineSurvivesOddPaths();
    void installedProgramWritesNothing();
    void installedProgramFoundThroughPath();
    void installIntoUserPrefixIsLeftAlone();
    void pathNotUtf8IsNotRegistered();
    void userDefaultsKept_data();
    void userDefaultsKept();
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
    // The type of every *.src file belongs to other programs.
    QVERIFY(!mimeApps.contains(QStringLiteral("application/x-wais-source")));

    const QString desktop = readText(data + QStringLiteral("/applications/talvik.desktop"));
    QCOMPARE(execArguments(desktop), (QStringList{QStringLiteral("/opt/talvik/talvik"), QStringLiteral("--"), QStringLiteral("%F")}));
    QVERIFY(desktop.contains(QStringLiteral("Icon=talvik\n")));
    QVERIFY(desktop.contains(QStringLiteral("\nMimeType=text/x-quakec;text/x-quakec-project;\n")));
    QVERIFY(desktop.contains(QStringLiteral("\nKeywords=")));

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
    const QStringList expected{executable, QStringLiteral("--"), QStringLiteral("%F")};
    QCOMPARE(execArguments(text), expected);
    QCOMPARE(FileTypeRegistration::execArguments(FileTypeRegistration::execValue(executable)), expected);
    // The path adds no line, and no other line takes anything from it.
    QStringList keys;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        keys << line.section(QLatin1Char('='), 0, 0);
    QCOMPARE(keys, (QStringList{"[Desktop Entry]", "Type", "Name", "GenericName", "Comment", "Exec", "Icon", "Terminal",
                                "Categories", "Keywords", "MimeType", "X-Talvik-IconRevision"}));
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QVERIFY(text.contains(QStringLiteral("\nX-Talvik-IconRevision=") + QString::number(AppIcons::revision) + '\n'));
}

// A build-tree copy registers itself under the user's folders; the
// installed program then writes nothing there and takes away what the copy
// (or an older version) left, but not the user's own entry or choices.
void tst_FileTypeRegistration::installedProgramWritesNothing()
{
    QTemporaryDir dir;
    const QString system = dir.filePath(QStringLiteral("usr/share"));
    const QString installed = installAt(dir.filePath(QStringLiteral("usr")));
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString userEntry = data + QStringLiteral("/applications/talvik.desktop");
    const QString mimeApps = dir.filePath(QStringLiteral("config/mimeapps.list"));

    registerAt(dir, QStringLiteral("/home/me/talvik/build/bin/talvik"), {QStringLiteral(".qc")}, {system});
    QCOMPARE(execArguments(readText(userEntry)).value(0), QStringLiteral("/home/me/talvik/build/bin/talvik"));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/icons/hicolor/48x48/apps/talvik.png")));
    const QString associations = readText(mimeApps);

    registerAt(dir, installed, {QStringLiteral(".qc"), QStringLiteral(".src")}, {system});
    QVERIFY(!QFileInfo::exists(userEntry));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/mime/packages/talvik.xml")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/icons/hicolor/48x48/apps/talvik.png")));
    QCOMPARE(readText(mimeApps), associations);

    // An entry of the user's own stays, and a start writes nothing more.
    writeText(userEntry, "[Desktop Entry]\nType=Application\nExec=talvik --mine %f\n");
    registerAt(dir, installed, {QStringLiteral(".qc"), QStringLiteral(".src")}, {system});
    QVERIFY(readText(userEntry).contains(QStringLiteral("--mine")));
    QDir dataDir(data);
    QStringList files;
    for (QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << dataDir.relativeFilePath(it.next());
    QCOMPARE(files, QStringList{QStringLiteral("applications/talvik.desktop")});

    // Asked to in Options, it becomes the default over the user's choice.
    writeText(mimeApps, "[Default Applications]\ntext/x-quakec=geany.desktop\n");
    registerAt(dir, installed, {QStringLiteral(".qc")}, {system}, true);
    QCOMPARE(queryDefault(readText(mimeApps), QStringLiteral("text/x-quakec")), QStringLiteral("talvik.desktop"));

    // A copy that nothing installed names registers itself again.
    registerAt(dir, QStringLiteral("/elsewhere/talvik"), {QStringLiteral(".qc")}, {system});
    QCOMPARE(execArguments(readText(userEntry)).value(0), QStringLiteral("/elsewhere/talvik"));
}

// The packaged entry names the program by its bare name.
void tst_FileTypeRegistration::installedProgramFoundThroughPath()
{
    QTemporaryDir dir;
    const QString installed = installAt(dir.filePath(QStringLiteral("usr")), QByteArrayLiteral("talvik"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("usr/bin"))) + ':' + path);
    registerAt(dir, installed, {QStringLiteral(".qc")}, {dir.filePath(QStringLiteral("usr/share"))});
    qputenv("PATH", path);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("config"))));
}

// cmake --install --prefix ~/.local: the user's data folder is the
// installation's, and its files are not rewritten at start.
void tst_FileTypeRegistration::installIntoUserPrefixIsLeftAlone()
{
    QTemporaryDir dir;
    const QString installed = installAt(dir.filePath(QStringLiteral("local")));
    const QString entry = dir.filePath(QStringLiteral("local/share/applications/talvik.desktop"));
    const QString before = readText(entry);
    writeText(dir.filePath(QStringLiteral("local/share/icons/hicolor/48x48/apps/talvik.png")), "installed icon");
    FileTypeRegistration registration(dir.filePath(QStringLiteral("local/share")), dir.filePath(QStringLiteral("config")),
                                      installed);
    registration.setRefreshCaches(false);
    registration.setSystemDataDirs({});
    registration.RegisterFileType(QStringLiteral(".qc"));
    QCOMPARE(readText(entry), before);
    QCOMPARE(readText(dir.filePath(QStringLiteral("local/share/icons/hicolor/48x48/apps/talvik.png"))),
             QStringLiteral("installed icon"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("local/share/mime/packages/talvik.xml"))));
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

void tst_FileTypeRegistration::userDefaultsKept_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("takeDefaults");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << QString() << false
                             << "[Added Associations]\ntext/x-quakec=talvik.desktop;\n\n"
                                "[Default Applications]\ntext/x-quakec=talvik.desktop\n";
    QTest::newRow("another program's default stays")
        << "[Default Applications]\ntext/html=firefox.desktop\ntext/x-quakec=geany.desktop\n" << false
        << "[Default Applications]\ntext/html=firefox.desktop\ntext/x-quakec=geany.desktop\n\n"
           "[Added Associations]\ntext/x-quakec=talvik.desktop;\n";
    QTest::newRow("added to the other associations")
        << "[Added Associations]\ntext/plain=gedit.desktop;\ntext/x-quakec=kate.desktop\n\n"
           "[Default Applications]\ntext/x-quakec=kate.desktop\n"
        << false
        << "[Added Associations]\ntext/plain=gedit.desktop;\ntext/x-quakec=kate.desktop;talvik.desktop;\n\n"
           "[Default Applications]\ntext/x-quakec=kate.desktop\n";
    QTest::newRow("asked for: the default is taken")
        << "[Default Applications]\ntext/x-quakec=geany.desktop\n" << true
        << "[Default Applications]\ntext/x-quakec=talvik.desktop\n\n"
           "[Added Associations]\ntext/x-quakec=talvik.desktop;\n";
    QTest::newRow("other groups untouched")
        << "# mine\n[Removed Associations]\ntext/x-quakec=vim.desktop;\n" << false
        << "# mine\n[Removed Associations]\ntext/x-quakec=vim.desktop;\n\n"
           "[Added Associations]\ntext/x-quakec=talvik.desktop;\n\n"
           "[Default Applications]\ntext/x-quakec=talvik.desktop\n";
}

void tst_FileTypeRegistration::userDefaultsKept()
{
    QFETCH(QString, existing);
    QFETCH(bool, takeDefaults);
    QFETCH(QString, expected);
    const QStringList types{QStringLiteral("text/x-quakec")};
    const QString merged = FileTypeRegistration::mergeMimeApps(existing, types, takeDefaults);
    QCOMPARE(merged, expected);
    // A second start changes nothing more.
    QCOMPARE(FileTypeRegistration::mergeMimeApps(merged, types, takeDefaults), merged);

    // Through a start, with the file on disk (or missing).
    QTemporaryDir dir;
    if (!existing.isNull())
        writeText(dir.filePath(QStringLiteral("config/mimeapps.list")), existing.toUtf8());
    registerAt(dir, QStringLiteral("/opt/talvik/talvik"), {QStringLiteral(".qc")}, {}, takeDefaults);
    QCOMPARE(readText(dir.filePath(QStringLiteral("config/mimeapps.list"))), expected);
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
