// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DocumentPath.h"

#include <QTest>

class tst_DocumentPath : public QObject
{
    Q_OBJECT

private slots:
    void parentSteps_data();
    void parentSteps();
    void resolve_data();
    void resolve();
};

void tst_DocumentPath::parentSteps_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("win one step") << true << "C:\\quake\\mymod\\src\\..\\progs.dat" << "C:\\quake\\mymod\\progs.dat";
    QTest::newRow("win two steps") << true << "C:\\a\\b\\c\\..\\..\\x.qc" << "C:\\a\\x.qc";
    QTest::newRow("win relative to project") << true << "C:\\quake\\mymod\\src\\..\\src\\world.qc"
                                             << "C:\\quake\\mymod\\src\\world.qc";
    QTest::newRow("win none") << true << "C:\\quake\\world.qc" << "C:\\quake\\world.qc";
    QTest::newRow("win five steps") << true << "C:\\1\\2\\3\\4\\5\\..\\..\\..\\..\\..\\x.qc" << "C:\\x.qc";
    QTest::newRow("win sixth step stays") << true << "C:\\1\\2\\3\\4\\5\\6\\..\\..\\..\\..\\..\\..\\x.qc"
                                          << "C:\\1\\..\\x.qc";
    QTest::newRow("win dots inside a name") << true << "C:\\src\\v1..2.qc" << "C:\\src\\v1..2.qc";
    QTest::newRow("win dots ending a folder") << true << "C:\\a..\\b\\..\\x.qc" << "C:\\a..\\x.qc";
    QTest::newRow("win three dots") << true << "C:\\a\\...\\x.qc" << "C:\\a\\...\\x.qc";
    QTest::newRow("win step at the end") << true << "C:\\a\\b\\.." << "C:\\a\\";
    QTest::newRow("win no project") << true << "\\..\\x.qc" << "\\x.qc";
    QTest::newRow("win above the root") << true << "C:\\..\\x.qc" << "C:\\x.qc";

    QTest::newRow("posix one step") << false << "/quake/mymod/src/../progs.dat" << "/quake/mymod/progs.dat";
    QTest::newRow("posix two steps") << false << "/a/b/c/../../x.qc" << "/a/x.qc";
    QTest::newRow("posix five steps") << false << "/1/2/3/4/5/../../../../../x.qc" << "/x.qc";
    QTest::newRow("posix sixth step stays") << false << "/1/2/3/4/5/6/../../../../../../x.qc" << "/1/../x.qc";
    QTest::newRow("posix dots inside a name") << false << "/src/v1..2.qc" << "/src/v1..2.qc";
    QTest::newRow("posix above the root") << false << "/../x.qc" << "/x.qc";
    QTest::newRow("posix backslash is a character") << false << "/a/b\\..\\c.qc" << "/a/b\\..\\c.qc";
}

void tst_DocumentPath::parentSteps()
{
    QFETCH(bool, windows);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const PathStyle style = windows ? PathStyle::windows() : PathStyle::posix();
    QCOMPARE(DocumentPath::ResolveParentSteps(name, style), expected);
}

void tst_DocumentPath::resolve_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("projectFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("win relative") << true << "C:\\quake\\mymod\\src" << "world.qc" << "C:\\quake\\mymod\\src\\world.qc";
    QTest::newRow("win parent") << true << "C:\\quake\\mymod\\src" << "..\\src\\world.qc"
                                << "C:\\quake\\mymod\\src\\world.qc";
    QTest::newRow("win absolute") << true << "C:\\quake\\mymod\\src" << "D:\\x.qc" << "D:\\x.qc";
    QTest::newRow("win leading backslash") << true << "C:\\p" << "\\x.qc" << "C:\\p\\\\x.qc";
    QTest::newRow("win no project") << true << "" << "world.qc" << "\\world.qc";
    QTest::newRow("posix relative") << false << "/quake/mymod/src" << "world.qc" << "/quake/mymod/src/world.qc";
    QTest::newRow("posix parent") << false << "/quake/mymod/src" << "../src/world.qc" << "/quake/mymod/src/world.qc";
    QTest::newRow("posix absolute") << false << "/quake/mymod/src" << "/tmp/a b.qc" << "/tmp/a b.qc";
    QTest::newRow("posix no project") << false << "" << "world.qc" << "/world.qc";
}

void tst_DocumentPath::resolve()
{
    QFETCH(bool, windows);
    QFETCH(QString, projectFolder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const PathStyle style = windows ? PathStyle::windows() : PathStyle::posix();
    QCOMPARE(DocumentPath::ResolveParentSteps(DocumentPath::resolve(name, projectFolder, style), style), expected);
}

QTEST_GUILESS_MAIN(tst_DocumentPath)
#include "tst_documentpath.moc"
