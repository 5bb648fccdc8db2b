// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeSetup.h"
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void makeFile(const QString &path, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("x") == 1);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}
} // namespace

class tst_QuakeSetup : public QObject
{
    Q_OBJECT

private slots:
    void proposeFolder_data();
    void proposeFolder();
    void readOnlyDataIsNotProposed();
    void enginesOnPath();
    void guidanceSaysWhatWasFound();
    void missingGameData_data();
    void missingGameData();
    void adviceSaysWhatToCopyWhere_data();
    void adviceSaysWhatToCopyWhere();
};

void tst_QuakeSetup::proposeFolder_data()
{
    QTest::addColumn<QStringList>("paks");     // files made under home
    QTest::addColumn<QString>("expected");     // relative to home, empty: none
    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("quake folder") << QStringList{"quake/id1/pak0.pak"} << "quake";
    QTest::newRow("upper case data") << QStringList{"games/quake/id1/PAK0.PAK"} << "games/quake";
    QTest::newRow("engine folder") << QStringList{".darkplaces/id1/pak0.pak"} << ".darkplaces";
    QTest::newRow("first in order wins") << QStringList{".darkplaces/id1/pak0.pak", ".quakespasm/id1/pak0.pak"}
                                         << ".quakespasm";
    QTest::newRow("folder without data") << QStringList{"quake/id1/pak1.pak"} << QString();
    QTest::newRow("data not in id1") << QStringList{"quake/pak0.pak"} << QString();
}

void tst_QuakeSetup::proposeFolder()
{
    QFETCH(QStringList, paks);
    QFETCH(QString, expected);
    QTemporaryDir home;
    for (const QString &pak : paks)
        makeFile(home.filePath(pak));
    const QString proposed = QuakeSetup::proposeQuakeFolder(QuakeSetup::candidateFolders(home.path()));
    QCOMPARE(proposed, expected.isEmpty() ? QString() : QDir::cleanPath(home.filePath(expected)));
}

void tst_QuakeSetup::readOnlyDataIsNotProposed()
{
    QTemporaryDir home;
    makeFile(home.filePath(QStringLiteral("quake/id1/pak0.pak")));
    makeFile(home.filePath(QStringLiteral(".darkplaces/id1/pak0.pak")));
    FaultyFileSystemCalls calls(home.filePath(QStringLiteral("quake")));
    calls.folderLocked = true;
    QCOMPARE(QuakeSetup::proposeQuakeFolder(QuakeSetup::candidateFolders(home.path())),
             home.filePath(QStringLiteral(".darkplaces")));
}

void tst_QuakeSetup::enginesOnPath()
{
    QTemporaryDir a;
    QTemporaryDir b;
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    makeFile(a.filePath(QStringLiteral("fteqw")), exec);
    makeFile(b.filePath(QStringLiteral("darkplaces")), exec);
    makeFile(b.filePath(QStringLiteral("ezquake"))); // not executable
    makeFile(b.filePath(QStringLiteral("winquake")), exec); // not an engine we know
    const QString path = a.path() + QDir::listSeparator() + b.path();
    QCOMPARE(QuakeSetup::enginesOnPath(path, QString()), (QStringList{"darkplaces", "fteqw"}));
    QCOMPARE(QuakeSetup::enginesOnPath(QString(), QString()), QStringList{});
    // Debian's engines lie in a games folder that PATH may not name.
    QTemporaryDir games;
    makeFile(games.filePath(QStringLiteral("quakespasm")), exec);
    QCOMPARE(QuakeSetup::enginesOnPath(a.path(), games.path()), (QStringList{"quakespasm", "fteqw"}));
    QCOMPARE(QuakeSetup::engineFolders(a.path() + QDir::listSeparator() + games.path(), games.path()),
             (QStringList{a.path(), games.path()}));
}

void tst_QuakeSetup::guidanceSaysWhatWasFound()
{
    const QString found = QuakeSetup::guidance(QStringLiteral("/home/me/quake"), {"quakespasm", "fteqw"}, true);
    QVERIFY(found.contains(QStringLiteral("three things")));
    QVERIFY(found.contains(QStringLiteral("Game data was found in /home/me/quake")));
    QVERIFY(found.contains(QStringLiteral("Engines found: quakespasm, fteqw.")));
    QVERIFY(!found.contains(QStringLiteral("fteqcc was not found")));

    const QString none = QuakeSetup::guidance(QString(), {}, false);
    QVERIFY(none.contains(QStringLiteral("ln -s")));
    QVERIFY(none.contains(QStringLiteral("No engine was found")));
    QVERIFY(none.contains(QStringLiteral("fteqcc was not found")));
}

void tst_QuakeSetup::missingGameData_data()
{
    QTest::addColumn<QStringList>("files"); // made under the Quake folder
    QTest::addColumn<bool>("forMod");
    QTest::addColumn<QStringList>("missing");
    const QStringList both{"id1/pak0.pak", "id1/pak1.pak"};
    QTest::newRow("registered game") << both << true << QStringList{};
    QTest::newRow("shareware only, for a mod") << QStringList{"id1/pak0.pak"} << true << QStringList{"id1/pak1.pak"};
    QTest::newRow("shareware only, the game itself") << QStringList{"id1/pak0.pak"} << false << QStringList{};
    QTest::newRow("nothing") << QStringList{} << true << both;
    QTest::newRow("nothing, the game itself") << QStringList{} << false << QStringList{"id1/pak0.pak"};
    QTest::newRow("copied from a CD in capitals") << QStringList{"ID1/PAK0.PAK", "ID1/PAK1.PAK"} << true << QStringList{};
    QTest::newRow("mixed case") << QStringList{"Id1/Pak0.pak", "Id1/pak1.PAK"} << true << QStringList{};
    QTest::newRow("paks beside id1, not in it") << QStringList{"pak0.pak", "pak1.pak"} << true << both;
    QTest::newRow("in a mod's folder only") << QStringList{"mymod/pak0.pak", "mymod/pak1.pak"} << true << both;
    QTest::newRow("a folder named like the pak") << QStringList{"id1/pak0.pak", "id1/pak1.pak/x"} << true
                                                 << QStringList{"id1/pak1.pak"};
}

void tst_QuakeSetup::missingGameData()
{
    QFETCH(QStringList, files);
    QFETCH(bool, forMod);
    QFETCH(QStringList, missing);
    QTemporaryDir quake;
    for (const QString &file : files)
        makeFile(quake.filePath(file));
    QCOMPARE(QuakeSetup::missingGameData(quake.path(), forMod), missing);
    QCOMPARE(QuakeSetup::holdsGameData(quake.path()), !missing.contains(QStringLiteral("id1/pak0.pak")));
}

void tst_QuakeSetup::adviceSaysWhatToCopyWhere_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("doesNotSay");
    QTest::newRow("pak1 only") << QStringList{"id1/pak1.pak"}
                               << QStringList{"The Quake folder /q lacks id1/pak1.pak.", "registered game",
                                              "shareware pak0.pak alone is not enough", "Copy pak1.pak from",
                                              "into /q/id1."}
                               << QStringList{"cannot start at all"};
    QTest::newRow("both") << QStringList{"id1/pak0.pak", "id1/pak1.pak"}
                          << QStringList{"lacks id1/pak0.pak and id1/pak1.pak.", "cannot start at all",
                                         "Copy pak0.pak and pak1.pak from", "into /q/id1."}
                          << QStringList{};
    QTest::newRow("pak0 for the game itself") << QStringList{"id1/pak0.pak"}
                                              << QStringList{"cannot start at all", "Copy pak0.pak from"}
                                              << QStringList{"registered version"};
}

void tst_QuakeSetup::adviceSaysWhatToCopyWhere()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, says);
    QFETCH(QStringList, doesNotSay);
    const QString advice = QuakeSetup::gameDataAdvice(QStringLiteral("/q"), missing);
    for (const QString &part : says)
        QVERIFY2(advice.contains(part), qPrintable(advice));
    for (const QString &part : doesNotSay)
        QVERIFY2(!advice.contains(part), qPrintable(advice));
    QCOMPARE(QuakeSetup::gameDataAdvice(QStringLiteral("/q"), {}), QString());
}

QTEST_GUILESS_MAIN(tst_QuakeSetup)
#include "tst_quakesetup.moc"
