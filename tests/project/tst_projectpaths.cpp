// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemorySettingsStore.h"
#include "core/ProjectPaths.h"
#include "core/RecentProjects.h"

#include <QTest>

// Table-driven checks of project path handling, one pair of data and test slots per function, plus
// the recent-projects list kept in a settings store.
class tst_ProjectPaths : public QObject
{
    Q_OBJECT

private slots:
    void locate_data();
    void locate();
    void relativeToProject_data();
    void relativeToProject();
    void entryFileName_data();
    void entryFileName();
    void entryText_data();
    void entryText();
    void cleanPath_data();
    void cleanPath();
    void addRecentProject();
    void recentProjectsCountIsBounded();
};

// Each row gives a path style, the project file and the quake folder setting. It then gives the
// expected ok flag, the project folder, whether that folder lies under the quake folder, and the
// first folder below the quake folder. On Windows the prefix is matched without regard to case,
// but the folder keeps the case it was given. A file directly in the quake folder, or one with no
// folder part, is expected to fail. A name like quake2 does not count as inside quake. An empty
// setting still succeeds, but with inQuake false.
void tst_ProjectPaths::locate_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<QString>("quake");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inQuake");
    QTest::addColumn<QString>("gameDir");

    QTest::newRow("win other case") << true << "C:\\QUAKE\\mymod\\src\\progs.src" << "c:\\quake" << true
                                    << "C:\\QUAKE\\mymod\\src" << true << "mymod";
    QTest::newRow("win game folder itself") << true << "c:\\quake\\mymod\\progs.src" << "c:\\quake" << true
                                            << "c:\\quake\\mymod" << true << "mymod";
    QTest::newRow("win elsewhere") << true << "d:\\work\\progs.src" << "c:\\quake" << true << "d:\\work" << false << "";
    QTest::newRow("win quake folder itself") << true << "c:\\quake\\progs.src" << "c:\\quake" << false << "" << false << "";
    QTest::newRow("win no folder boundary") << true << "c:\\quake2\\mod\\progs.src" << "c:\\quake" << true
                                            << "c:\\quake2\\mod" << false << "";
    // A trailing separator on the setting changes nothing. "c:\quake\" matches as "c:\quake"
    // would.
    QTest::newRow("win trailing separator on setting") << true << "c:\\quake\\mymod\\src\\progs.src" << "c:\\quake\\"
                                                       << true << "c:\\quake\\mymod\\src" << true << "mymod";
    QTest::newRow("win forward slashes") << true << "c:/quake/mymod/src/progs.src" << "c:\\quake" << true
                                         << "c:/quake/mymod/src" << true << "mymod";
    // With the drive root as the quake folder, the first folder below it, "mod", becomes the game
    // folder.
    QTest::newRow("win drive root") << true << "c:\\mod\\src\\progs.src" << "c:\\" << true << "c:\\mod\\src" << true
                                    << "mod";
    QTest::newRow("empty setting") << true << "c:\\mod\\src\\progs.src" << "" << true << "c:\\mod\\src" << false << "";
    QTest::newRow("too short") << true << "progs.src" << "c:\\quake" << false << "" << false << "";
    QTest::newRow("no folder left") << false << "/progs.src" << "/quake" << false << "" << false << "";

    // With the POSIX style, case counts and a backslash is an ordinary name character. "Quake" is
    // therefore not under "quake", and "quake\mod" is a single folder name.
    QTest::newRow("posix under") << false << "/home/q/quake/mymod/src/progs.src" << "/home/q/quake" << true
                                 << "/home/q/quake/mymod/src" << true << "mymod";
    QTest::newRow("posix case counts") << false << "/home/q/Quake/mymod/src/progs.src" << "/home/q/quake" << true
                                       << "/home/q/Quake/mymod/src" << false << "";
    QTest::newRow("posix no folder boundary") << false << "/q/quake2/mod/progs.src" << "/q/quake" << true
                                              << "/q/quake2/mod" << false << "";
    QTest::newRow("posix quake folder itself") << false << "/q/quake/progs.src" << "/q/quake/" << false << "" << false
                                               << "";
    QTest::newRow("posix backslash is a name") << false << "/q/quake\\mod/progs.src" << "/q/quake" << true
                                               << "/q/quake\\mod" << false << "";
    QTest::newRow("posix root as quake folder") << false << "/mod/src/progs.src" << "/" << true << "/mod/src" << true
                                                << "mod";
}

// When ok is false, the other fields of the result are not checked.
void tst_ProjectPaths::locate()
{
    QFETCH(bool, windows);
    QFETCH(QString, projectFile);
    QFETCH(QString, quake);
    QFETCH(bool, ok);
    QFETCH(QString, folder);
    QFETCH(bool, inQuake);
    QFETCH(QString, gameDir);
    const ProjectLocation location =
        ProjectPaths::locate(projectFile, quake, windows ? PathStyle::windows() : PathStyle::posix());
    QCOMPARE(location.ok, ok);
    if (!ok)
        return;
    QCOMPARE(location.folder, folder);
    QCOMPARE(location.inQuakeFolder, inQuake);
    QCOMPARE(location.gameDir, gameDir);
}

// A path is expected relative to the project folder, with one ".." for each folder above the
// common part. For example, from c:\quake\mymod\src to c:\quake\other\x.qc the common part is
// c:\quake. Leaving src and mymod gives "..\..", then "other\x.qc" follows. Paths that are already
// relative, or that share no root with the folder, come back as given.
void tst_ProjectPaths::relativeToProject_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString win = QStringLiteral("c:\\quake\\mymod\\src");
    QTest::newRow("win sibling") << true << win << "c:\\quake\\other\\x.qc" << "..\\..\\other\\x.qc";
    QTest::newRow("win parent") << true << win << "c:\\quake\\mymod\\x.qc" << "..\\x.qc";
    QTest::newRow("win root") << true << win << "c:\\x.qc" << "..\\..\\..\\x.qc";
    QTest::newRow("win subfolder") << true << win << "c:\\quake\\mymod\\src\\sub\\y.qc" << "sub\\y.qc";
    QTest::newRow("win inside") << true << win << "c:\\quake\\mymod\\src\\y.qc" << "y.qc";
    QTest::newRow("win other drive") << true << win << "d:\\lib\\z.qc" << "d:\\lib\\z.qc";
    QTest::newRow("win relative") << true << win << "sub\\y.qc" << "sub\\y.qc";
    QTest::newRow("win folder boundary") << true << win << "c:\\quake\\mymod\\src2\\a.qc" << "..\\src2\\a.qc";
    // Here "C:" and "c:" count as different roots, so the path is returned unchanged instead of as
    // "a.qc".
    QTest::newRow("win other case, other root") << true << win << "C:\\quake\\mymod\\src\\a.qc"
                                                << "C:\\quake\\mymod\\src\\a.qc";

    const QString posix = QStringLiteral("/quake/mymod/src");
    QTest::newRow("posix sibling") << false << posix << "/quake/other/x.qc" << "../../other/x.qc";
    QTest::newRow("posix parent") << false << posix << "/quake/mymod/x.qc" << "../x.qc";
    QTest::newRow("posix root") << false << posix << "/x.qc" << "../../../x.qc";
    QTest::newRow("posix subfolder") << false << posix << "/quake/mymod/src/sub/y.qc" << "sub/y.qc";
    QTest::newRow("posix inside") << false << posix << "/quake/mymod/src/y.qc" << "y.qc";
    QTest::newRow("posix relative") << false << posix << "sub/y.qc" << "sub/y.qc";
    QTest::newRow("posix folder boundary") << false << posix << "/quake/mymod/src2/a.qc" << "../src2/a.qc";
    // On POSIX, "Mymod" is a different folder from "mymod". The shared part stops at /quake,
    // giving two levels up.
    QTest::newRow("posix other case is another folder") << false << posix << "/quake/Mymod/src/a.qc"
                                                        << "../../Mymod/src/a.qc";
}

void tst_ProjectPaths::relativeToProject()
{
    QFETCH(bool, windows);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ProjectPaths::RelativeToProject(path, folder, windows ? PathStyle::windows() : PathStyle::posix()),
             expected);
}

// The expected file name has the separators of the given style. Anything after ".qc" is cut off.
// Entries that do not contain a lowercase ".qc" give an empty string, as the ".qh", empty and
// "A.QC" rows show.
void tst_ProjectPaths::entryFileName_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("posix");
    QTest::addColumn<QString>("windows");
    QTest::newRow("slash") << "sub/a.qc" << "sub/a.qc" << "sub\\a.qc";
    QTest::newRow("backslash") << "weapons\\rocket.qc" << "weapons/rocket.qc" << "weapons\\rocket.qc";
    QTest::newRow("cut after qc") << "a.qc.bak" << "a.qc" << "a.qc";
    QTest::newRow("header file") << "defs.qh" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("QC case") << "A.QC" << "" << "";
    // As the compiler reads them: blanks around and an opening quote left out.
    QTest::newRow("quoted with a space") << "\"sub dir/a.qc" << "sub dir/a.qc" << "sub dir\\a.qc";
    QTest::newRow("leading tab") << "\tsubs.qc" << "subs.qc" << "subs.qc";
    QTest::newRow("blanks then quote") << " \t\"b.qc" << "b.qc" << "b.qc";
    QTest::newRow("quote inside stays") << "a\"b.qc" << "a\"b.qc" << "a\"b.qc";
    // Only the name is kept. The "#include" prefix and the quote in front of it are dropped.
    QTest::newRow("an #include line") << "#include \"sub/x.qc" << "sub/x.qc" << "sub\\x.qc";
    // A leading block comment is skipped, so "old.qc" inside it is not taken as the file name.
    QTest::newRow("a comment in front") << "/* old.qc */ world.qc" << "world.qc" << "world.qc";
}

void tst_ProjectPaths::entryFileName()
{
    QFETCH(QString, entry);
    QFETCH(QString, posix);
    QFETCH(QString, windows);
    QCOMPARE(ProjectPaths::entryFileName(entry, PathStyle::posix()), posix);
    QCOMPARE(ProjectPaths::entryFileName(entry, PathStyle::windows()), windows);
}

// A name containing a space or a tab is expected back wrapped in double quotes. Other names are
// expected unchanged.
void tst_ProjectPaths::entryText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "sub/a.qc" << "sub/a.qc";
    QTest::newRow("space") << "sub dir/a.qc" << "\"sub dir/a.qc\"";
    QTest::newRow("tab") << "a\tb.qc" << "\"a\tb.qc\"";
}

void tst_ProjectPaths::entryText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(ProjectPaths::entryText(name), text);
    // What goes in comes back as the name it was.
    QCOMPARE(ProjectPaths::entryName(text), name);
}

// The expected result is an absolute, normalised path. A relative path is resolved against
// "current". "." parts and repeated separators are removed. ".." removes the folder before it, and
// is dropped at the root. For example, "../../r2/src/progs.src" from /home/u/quake/r1/src climbs
// to /home/u/quake and then appends r2/src/progs.src.
void tst_ProjectPaths::cleanPath_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    const QString cwd = QStringLiteral("/home/u/quake/r1/src");
    QTest::newRow("clean already") << false << cwd << "/q/r1/src/progs.src" << "/q/r1/src/progs.src";
    QTest::newRow("relative with parents") << false << cwd << "../../r2/src/progs.src"
                                           << "/home/u/quake/r2/src/progs.src";
    QTest::newRow("dot") << false << cwd << "/q/./r1/src/progs.src" << "/q/r1/src/progs.src";
    QTest::newRow("doubled separators") << false << cwd << "/q//r1///src/progs.src" << "/q/r1/src/progs.src";
    QTest::newRow("parent of another folder") << false << cwd << "/q2/../q/mymod/src/progs.src"
                                              << "/q/mymod/src/progs.src";
    QTest::newRow("above the root") << false << cwd << "/../../q/progs.src" << "/q/progs.src";
    QTest::newRow("bare name") << false << cwd << "progs.src" << "/home/u/quake/r1/src/progs.src";
    QTest::newRow("backslash is a name character") << false << cwd << "/q/a\\..\\b" << "/q/a\\..\\b";
    // The Windows style accepts both separators and writes backslashes. "..\r2" from c:\quake\r1
    // gives c:\quake\r2.
    QTest::newRow("windows both separators") << true << "c:\\quake\\r1" << "..\\r2/src//progs.src"
                                             << "c:\\quake\\r2\\src\\progs.src";
    // An absolute path ignores "current" (here d:\x). The "./" is dropped, and "mymod/.." cancels
    // out.
    QTest::newRow("windows absolute") << true << "d:\\x" << "C:/Quake/./mymod/../m2/progs.src"
                                      << "C:\\Quake\\m2\\progs.src";
}

void tst_ProjectPaths::cleanPath()
{
    QFETCH(bool, windows);
    QFETCH(QString, current);
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QCOMPARE(ProjectPaths::cleanPath(path, current, windows ? PathStyle::windows() : PathStyle::posix()), clean);
}

// Adding the same path twice keeps one entry, but a path that differs only in case is stored as a
// second entry. Entries go under "project1", "project2" and so on, in the order added. The count
// is kept in "NumProjects" in the "RecentProjects" section, and all() returns the entries in that
// order.
void tst_ProjectPaths::addRecentProject()
{
    MemorySettingsStore store;
    RecentProjects::AddRecentProject(store, QStringLiteral("c:\\quake\\a\\progs.src"));
    RecentProjects::AddRecentProject(store, QStringLiteral("c:\\quake\\a\\progs.src"));
    RecentProjects::AddRecentProject(store, QStringLiteral("C:\\QUAKE\\A\\PROGS.SRC"));
    QCOMPARE(store.read(QStringLiteral("RecentProjects"), QStringLiteral("NumProjects")), QStringLiteral("2"));
    QCOMPARE(store.read(QStringLiteral("RecentProjects"), QStringLiteral("project1")),
             QStringLiteral("c:\\quake\\a\\progs.src"));
    QCOMPARE(store.read(QStringLiteral("RecentProjects"), QStringLiteral("project2")),
             QStringLiteral("C:\\QUAKE\\A\\PROGS.SRC"));
    QCOMPARE(RecentProjects::all(store),
             (QStringList{QStringLiteral("c:\\quake\\a\\progs.src"), QStringLiteral("C:\\QUAKE\\A\\PROGS.SRC")}));
    // Never in the "Settings" section.
    QVERIFY(!store.contains(QStringLiteral("Settings"), QStringLiteral("NumProjects")));
}

// A stored count is clamped to the range 0 to maxEntries before use. The largest int gives
// maxEntries, and -4 gives 0. After a negative count, adding a project leaves exactly that one
// entry.
void tst_ProjectPaths::recentProjectsCountIsBounded()
{
    MemorySettingsStore store;
    store.write(QStringLiteral("RecentProjects"), QStringLiteral("NumProjects"), QStringLiteral("2147483647"));
    QCOMPARE(RecentProjects::count(store), RecentProjects::maxEntries);
    store.write(QStringLiteral("RecentProjects"), QStringLiteral("NumProjects"), QStringLiteral("-4"));
    QCOMPARE(RecentProjects::count(store), 0);
    RecentProjects::AddRecentProject(store, QStringLiteral("/a/progs.src"));
    QCOMPARE(RecentProjects::all(store), QStringList{QStringLiteral("/a/progs.src")});
}

// Same GUI-less main and moc include as the list tests, for this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(tst_ProjectPaths)
#include "tst_projectpaths.moc"
