// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemorySettingsStore.h"
#include "core/SessionState.h"
#include "platform/IniSettingsStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Each private slot is one Qt Test case, and a slot ending in _data fills the table of rows that
// its namesake slot runs once per row.
class tst_SettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void namesFoldCase_data();
    void namesFoldCase();
    void defaultsWhenMissing();
    void numbers_data();
    void numbers();
    void iniFileRoundTrip();
    void unwritableFileKeepsValues();
    void unchangedValueLeavesFileAlone();
    void handEditedSpellings_data();
    void handEditedSpellings();
    void sessionCountIsBounded_data();
    void sessionCountIsBounded();
};

void tst_SettingsStore::namesFoldCase_data()
{
    // The two rows run namesFoldCase once on the in-memory store and once on the INI file store,
    // so both implementations must treat spellings alike.
    QTest::addColumn<bool>("ini");
    QTest::newRow("memory") << false;
    QTest::newRow("ini") << true;
}

void tst_SettingsStore::namesFoldCase()
{
    QFETCH(bool, ini);
    // The temporary folder is made for both rows but only used by the INI row, and it is deleted
    // with its contents when the test returns.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    if (ini)
        store = std::make_unique<IniSettingsStore>(dir.filePath(QStringLiteral("Talvik.ini")));
    else
        store = std::make_unique<MemorySettingsStore>();

    // The value is written in lower case and read back in mixed case; the second write, in
    // capitals, must replace that same entry rather than add another.
    store->write(QStringLiteral("settings"), QStringLiteral("startmax"), QStringLiteral("1"));
    QCOMPARE(store->read(QStringLiteral("Settings"), QStringLiteral("StartMax"), QStringLiteral("0")), QStringLiteral("1"));
    store->write(QStringLiteral("SETTINGS"), QStringLiteral("STARTMAX"), QStringLiteral("0"));
    QCOMPARE(store->read(QStringLiteral("settings"), QStringLiteral("startmax")), QStringLiteral("0"));
    // readFlag must turn the stored "0" into false even though the default passed is true.
    QCOMPARE(store->readFlag(QStringLiteral("Settings"), QStringLiteral("StartMax"), true), false);
    // Removing with yet another spelling must delete the entry, so the next read falls back to its
    // default "gone".
    store->remove(QStringLiteral("Settings"), QStringLiteral("startMAX"));
    QCOMPARE(store->read(QStringLiteral("settings"), QStringLiteral("startmax"), QStringLiteral("gone")), QStringLiteral("gone"));
}

void tst_SettingsStore::defaultsWhenMissing()
{
    MemorySettingsStore store;
    // A read with no default argument gives a null QString for a missing key.
    QCOMPARE(store.read(QStringLiteral("Settings"), QStringLiteral("quakefolder")), QString());
    QCOMPARE(store.read(QStringLiteral("Settings"), QStringLiteral("showblank"), QStringLiteral("hugh")), QStringLiteral("hugh"));
    QCOMPARE(store.readInt(QStringLiteral("Settings"), QStringLiteral("warninglevel"), 2), 2);
    // readSingle yields a floating value, so the default 1000 comes back as 1000.0.
    QCOMPARE(store.readSingle(QStringLiteral("Settings"), QStringLiteral("MainLeft"), 1000), 1000.0);
}

void tst_SettingsStore::numbers_data()
{
    // Each row gives the stored text and what readInt returns for it with a default of 7; every
    // row that expects 7 is text readInt has to reject.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QStringLiteral("3") << 3;
    QTest::newRow("negative") << QStringLiteral("-1") << -1;
    QTest::newRow("blanks") << QStringLiteral(" 4 ") << 4;
    // The fraction is rounded to the nearest integer rather than cut off: 1440.6 gives 1441.
    QTest::newRow("fraction rounds") << QStringLiteral("1440.6") << 1441;
    QTest::newRow("text gives default") << QStringLiteral("lots") << 7;
    QTest::newRow("empty gives default") << QString() << 7;
    // Trailing text makes the whole value invalid, so the leading 2 is not used.
    QTest::newRow("number then text") << QStringLiteral("2abc") << 7;
    // "1e30" parses as a number but does not fit in an int, so the default is returned instead.
    QTest::newRow("overflow gives default") << QStringLiteral("1e30") << 7;
    QTest::newRow("nan gives default") << QStringLiteral("nan") << 7;
}

void tst_SettingsStore::numbers()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    MemorySettingsStore store;
    store.write(QStringLiteral("Settings"), QStringLiteral("n"), stored);
    QCOMPARE(store.readInt(QStringLiteral("Settings"), QStringLiteral("n"), 7), expected);
}

void tst_SettingsStore::iniFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talvik.ini"));
    {
        // The store lives only in this block, so it is destroyed before the second store opens the
        // same path; sync returning an empty string means the write worked.
        IniSettingsStore store(path);
        store.write(QStringLiteral("MRUList"), QStringLiteral("1"), QStringLiteral("/home/me/mod files/world.qc"));
        // The value has spaces and a semicolon, and it must come back unchanged.
        store.write(QStringLiteral("Settings"), QStringLiteral("qparms"), QStringLiteral("-width 640 +map e1m1; quit"));
        store.write(QStringLiteral("Settings"), QStringLiteral("MainLeft"), 1000);
        QCOMPARE(store.sync(), QString());
    }
    // The reopened store reads the file from disk, with sections and keys spelled differently from
    // how they were written.
    IniSettingsStore again(path);
    QCOMPARE(again.read(QStringLiteral("mrulist"), QStringLiteral("1")), QStringLiteral("/home/me/mod files/world.qc"));
    QCOMPARE(again.read(QStringLiteral("settings"), QStringLiteral("QPARMS")), QStringLiteral("-width 640 +map e1m1; quit"));
    QCOMPARE(again.read(QStringLiteral("Settings"), QStringLiteral("mainleft")), QStringLiteral("1000"));
}

void tst_SettingsStore::unwritableFileKeepsValues()
{
    QTemporaryDir dir;
    // A folder where the file should be: the file can never be written.
    const QString path = dir.filePath(QStringLiteral("Talvik.ini"));
    // A folder created at the file's path makes writing fail. sync must report this as non-empty
    // text, while the value stays readable from memory.
    QVERIFY(QDir().mkpath(path));
    IniSettingsStore store(path);
    store.write(QStringLiteral("Settings"), QStringLiteral("warninglevel"), 3);
    QVERIFY(!store.sync().isEmpty());
    QCOMPARE(store.readInt(QStringLiteral("Settings"), QStringLiteral("warninglevel"), 2), 3);
}

void tst_SettingsStore::unchangedValueLeavesFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talvik.ini"));
    {
        // No sync is called, so this store must have written the file by the time it is destroyed.
        IniSettingsStore store(path);
        store.write(QStringLiteral("MRUList"), QStringLiteral("MAX_FILES"), QStringLiteral("3"));
    }
    // Setting the file's modification time back one day makes any rewrite show up as a newer time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    {
        IniSettingsStore store(path);
        // The same value under a different spelling counts as unchanged, so the file's time must
        // stay at the old one.
        store.write(QStringLiteral("mrulist"), QStringLiteral("max_files"), QStringLiteral("3"));
    }
    QCOMPARE(QFileInfo(path).lastModified(), old);
    {
        IniSettingsStore store(path);
        // A changed value must rewrite the file, which moves its time past the old one.
        store.write(QStringLiteral("MRUList"), QStringLiteral("MAX_FILES"), QStringLiteral("4"));
    }
    QVERIFY(QFileInfo(path).lastModified() > old);
    QCOMPARE(IniSettingsStore(path).read(QStringLiteral("MRUList"), QStringLiteral("MAX_FILES")), QStringLiteral("4"));
}

// A file edited by hand may spell sections and keys in any case: every
// spelling is read, and the first write leaves only the lower-case one.
void tst_SettingsStore::handEditedSpellings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The sections and keys in this text are spelled in mixed case, as a person might type them.
    const QByteArray edited = "[Settings]\nshowsplash=0\nMainLeft=1440\n\n[MRUList]\n1=/q/a.qc\n";
    QTest::newRow("section in capitals") << edited << "settings" << "showsplash" << "0";
    QTest::newRow("key in capitals") << edited << "Settings" << "MainLeft" << "1440";
    QTest::newRow("list section") << edited << "MRUList" << "1" << "/q/a.qc";
    // The same key appears in two spellings with different values; the lower-case entry's value is
    // the one read, whichever comes first in the file.
    QTest::newRow("lower case wins")
        << QByteArray("[Settings]\nStartMax=1\n\n[settings]\nstartmax=0\n") << "Settings" << "StartMax" << "0";
    QTest::newRow("lower case wins in any order")
        << QByteArray("[settings]\nstartmax=0\n\n[SETTINGS]\nSTARTMAX=1\n") << "Settings" << "StartMax" << "0";
}

void tst_SettingsStore::handEditedSpellings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talvik.ini"));
    {
        // The raw bytes are written directly, so the store sees exactly the hand-edited spelling.
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QCOMPARE(ini.write(file), file.size());
    }
    {
        IniSettingsStore store(path);
        QCOMPARE(store.read(section, key, QStringLiteral("default")), value);
        // A write to an unrelated key rewrites the file; the read before it and the read after it
        // must both give the same value.
        store.write(QStringLiteral("Settings"), QStringLiteral("warninglevel"), 3);
        QCOMPARE(store.read(section, key, QStringLiteral("default")), value);
    }
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    // After the rewrite the whole file is lower case, and the duplicate sections have merged into
    // a single [settings].
    QCOMPARE(written, written.toLower());
    QCOMPARE(written.count("[settings]"), 1);
    // A fresh store must read the same value back from the rewritten file.
    QCOMPARE(IniSettingsStore(path).read(section, key, QStringLiteral("default")), value);
}

void tst_SettingsStore::sessionCountIsBounded_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("documents");
    // Only file1 and file2 are stored, so a count that is too large still yields just those two
    // documents; a negative or non-numeric count yields none.
    QTest::newRow("as written") << "2" << 2;
    QTest::newRow("largest int") << "2147483647" << 2;
    QTest::newRow("one past the cap") << "100001" << 2;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("not a number") << "many" << 0;
}

// A hand-edited count must not make a start (read) or an exit (write) walk
// the number range: the largest int took about an hour before.
void tst_SettingsStore::sessionCountIsBounded()
{
    QFETCH(QString, count);
    QFETCH(int, documents);
    MemorySettingsStore store;
    store.write(QStringLiteral("Session"), QStringLiteral("file1"), QStringLiteral("/a.qc"));
    store.write(QStringLiteral("Session"), QStringLiteral("file2"), QStringLiteral("/b.qc"));
    store.write(QStringLiteral("Session"), QStringLiteral("count"), count);
    // The number of documents read is bounded by the entries actually stored, whatever the count
    // says.
    QCOMPARE(SessionState::read(store).documents.size(), documents);

    SessionState one;
    one.documents.append({QStringLiteral("/c.qc"), 3});
    // Writing one document and reading it back must give exactly that list, so the earlier file1,
    // file2 and count must not show up in the result.
    one.write(store);
    QCOMPARE(SessionState::read(store).documents, one.documents);
}

// Runs the tests with a non-GUI application object. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
