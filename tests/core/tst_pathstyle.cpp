// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLine.h"
#include "core/PathStyle.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_PathStyle : public QObject
{
    Q_OBJECT

private slots:
    void absolute_data();
    void absolute();
    void toNative();
    void commandLine_data();
    void commandLine();
    void parseAll_data();
    void parseAll();
};

void tst_PathStyle::absolute_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("win drive") << true << QStringLiteral("c:\\quake\\id1") << true;
    QTest::newRow("win relative") << true << QStringLiteral("sub\\a.qc") << false;
    QTest::newRow("win root slash") << true << QStringLiteral("\\quake") << false;
    QTest::newRow("posix root") << false << QStringLiteral("/home/me") << true;
    QTest::newRow("posix relative") << false << QStringLiteral("sub/a.qc") << false;
    QTest::newRow("posix drive-like") << false << QStringLiteral("c:/quake") << false;
}

void tst_PathStyle::absolute()
{
    QFETCH(bool, windows);
    QFETCH(QString, path);
    QFETCH(bool, expected);
    const PathStyle style = windows ? PathStyle::windows() : PathStyle::posix();
    QCOMPARE(style.isAbsolute(path), expected);
}

void tst_PathStyle::toNative()
{
    QCOMPARE(PathStyle::posix().toNative(QStringLiteral("weapons\\rocket.qc")), QStringLiteral("weapons/rocket.qc"));
    QCOMPARE(PathStyle::windows().toNative(QStringLiteral("a/b\\c")), QStringLiteral("a\\b\\c"));
    QCOMPARE(PathStyle::windows().rootLength(), 3);
    QCOMPARE(PathStyle::posix().rootLength(), 1);
    QCOMPARE(PathStyle::posix().folder(QStringLiteral("/q/id1/progs.src")), QStringLiteral("/q/id1"));
    QCOMPARE(PathStyle::windows().fileName(QStringLiteral("c:\\q\\glquake.exe")), QStringLiteral("glquake.exe"));
}

void tst_PathStyle::commandLine_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isProject");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("line");

    QTest::newRow("win project capitals") << true << QStringLiteral("c:\\q\\mod\\PROGS.SRC") << true << QStringLiteral("c:\\q\\mod\\PROGS.SRC") << 0;
    QTest::newRow("win file and line") << true << QStringLiteral("c:\\q\\mod\\world.qc/120") << false << QStringLiteral("c:\\q\\mod\\world.qc") << 120;
    QTest::newRow("win file alone") << true << QStringLiteral("c:\\q\\mod\\world.qc") << false << QStringLiteral("c:\\q\\mod\\world.qc") << 0;
    QTest::newRow("win progs.src.bak") << true << QStringLiteral("c:\\q\\progs.src.bak") << false << QStringLiteral("c:\\q\\progs.src.bak") << 0;
    QTest::newRow("win line not a number") << true << QStringLiteral("c:\\q\\a.qc/x") << false << QStringLiteral("c:\\q\\a.qc") << 0;

    QTest::newRow("posix project") << false << QStringLiteral("/home/me/mod/Progs.Src") << true << QStringLiteral("/home/me/mod/Progs.Src") << 0;
    QTest::newRow("posix file and line") << false << QStringLiteral("/home/me/mod/world.qc/120") << false << QStringLiteral("/home/me/mod/world.qc") << 120;
    QTest::newRow("posix file alone") << false << QStringLiteral("/home/me/mod/world.qc") << false << QStringLiteral("/home/me/mod/world.qc") << 0;
    QTest::newRow("posix spaces") << false << QStringLiteral("/home/me/my mod/a b.qc/7") << false << QStringLiteral("/home/me/my mod/a b.qc") << 7;
    QTest::newRow("posix relative") << false << QStringLiteral("world.qc") << false << QStringLiteral("@/world.qc") << 0;
    QTest::newRow("posix relative project") << false << QStringLiteral("progs.src") << true << QStringLiteral("@/progs.src") << 0;
    QTest::newRow("posix file named by a number") << false << QStringLiteral("@/levels/12") << false << QStringLiteral("@/levels/12") << 0;
    QTest::newRow("posix number after folder") << false << QStringLiteral("@/levels/5") << false << QStringLiteral("@/levels/5") << 0;
}

void tst_PathStyle::commandLine()
{
    QFETCH(bool, windows);
    QFETCH(QString, text);
    QFETCH(bool, isProject);
    QFETCH(QString, path);
    QFETCH(int, line);

    // "@" stands for a real temporary folder holding the folder "levels":
    // a number after an existing folder is a file name, not a line.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("levels/5")));
    text.replace(QLatin1Char('@'), dir.path());
    path.replace(QLatin1Char('@'), dir.path());

    const PathStyle style = windows ? PathStyle::windows() : PathStyle::posix();
    const CommandLineRequest request = CommandLine::parse(text, style, windows ? QStringLiteral("c:\\cwd") : dir.path());
    QCOMPARE(request.isProject, isProject);
    QCOMPARE(request.path, path);
    QCOMPARE(request.line, line);
}

void tst_PathStyle::parseAll_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths");   // each request's path, "@" the current folder
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<bool>>("projects");
    QTest::newRow("none") << QStringList{} << QStringList{} << QList<int>{} << QList<bool>{};
    QTest::newRow("blanks stay inside one path")
        << QStringList{"/home/me/my mod/progs.src"} << QStringList{"/home/me/my mod/progs.src"} << QList<int>{0}
        << QList<bool>{true};
    QTest::newRow("each file of several") << QStringList{"a.qc", "/abs/b.qc/12", "mod/progs.src"}
                                          << QStringList{"@/a.qc", "/abs/b.qc", "@/mod/progs.src"}
                                          << QList<int>{0, 12, 0} << QList<bool>{false, false, true};
    QTest::newRow("an empty argument asks for nothing") << QStringList{"", "c.qc"} << QStringList{"@/c.qc"}
                                                        << QList<int>{0} << QList<bool>{false};
}

void tst_PathStyle::parseAll()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QFETCH(QList<int>, lines);
    QFETCH(QList<bool>, projects);
    const QString folder = QStringLiteral("/cwd/of/start");
    const QList<CommandLineRequest> requests = CommandLine::parseAll(arguments, PathStyle::posix(), folder);
    QCOMPARE(requests.size(), paths.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests[i].path, QString(paths[i]).replace(QLatin1Char('@'), folder));
        QCOMPARE(requests[i].line, lines[i]);
        QCOMPARE(requests[i].isProject, projects[i]);
    }
}

QTEST_GUILESS_MAIN(tst_PathStyle)
#include "tst_pathstyle.moc"
