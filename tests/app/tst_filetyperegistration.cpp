#include "app/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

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
        if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
            ++i;
        unescaped += exec.at(i);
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
void registerAt(const QTemporaryDir &dir, const QString &executable, const QStringList &extensions)
{
    FileTypeRegistration registration(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("config")),
                                      executable);
    registration.setRefreshCaches(false);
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
    QCOMPARE(execArguments(desktop), (QStringList{QStringLiteral("/opt/talvik/talvik"), QStringLiteral("%f")}));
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
}

void tst_FileTypeRegistration::execLineSurvivesOddPaths()
{
    QFETCH(QString, executable);
    FileTypeRegistration registration(QStringLiteral("/d"), QStringLiteral("/c"), executable);
    QCOMPARE(execArguments(registration.desktopFileText()), (QStringList{executable, QStringLiteral("%f")}));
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
