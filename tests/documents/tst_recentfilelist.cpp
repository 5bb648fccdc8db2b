// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemorySettingsStore.h"
#include "core/RecentFileList.h"

#include <QTest>

// Each slot drives a RecentFileList over a MemorySettingsStore, so every read and write stays in
// memory and each test begins with an empty store unless it fills one itself.
class tst_RecentFileList : public QObject
{
    Q_OBJECT

private slots:
    void firstStart();
    void sequences_data();
    void sequences();
    void firstRecording();
    void oversizedCountIsTrimmed();
    void reloadShowsStoredOrder();

private:
    // Returns the four stored slots in order, so a test can compare the persisted list apart from
    // the menu.
    static QStringList stored(const MemorySettingsStore &store);
};

// Reads keys "1" to "4" of the list's section; slots never written come back as whatever the
// store's read gives for them.
QStringList tst_RecentFileList::stored(const MemorySettingsStore &store)
{
    QStringList keys;
    for (int i = 1; i <= 4; ++i)
        keys << store.read(RecentFileList::section(), QString::number(i));
    return keys;
}

// Loading from an empty store writes the two bookkeeping keys right away. A count of 0 and a
// maximum of 3 are stored, and the menu shows one caption, "MRUList", in place of any file.
void tst_RecentFileList::firstStart()
{
    MemorySettingsStore store;
    RecentFileList list(store);
    list.LoadRecentFiles();
    QCOMPARE(store.read("MRUList", "noRUF"), QStringLiteral("0"));
    QCOMPARE(store.read("MRUList", "MAX_FILES"), QStringLiteral("3"));
    QCOMPARE(list.RufCount, 0);
    QCOMPARE(list.RufMaxFiles, 3);
    QCOMPARE(list.captions(), QStringList{"MRUList"});
}

// Each row gives the paths opened in order, the expected menu captions from the top down, and the
// expected stored slots 1 to 4. Example "next new file resyncs": A to E stores E,D,C,B; reopening
// C moves only the menu to C,E,D,B; adding F pushes onto the stored order, so both menu and store
// become F,E,D,C. Paths compare by exact case, so "/q/a.qc" and "/q/A.qc" take two slots.
void tst_RecentFileList::sequences_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("store");

    QTest::newRow("one") << QStringList{"A"} << QStringList{"A"} << QStringList{"A", "", "", ""};
    QTest::newRow("four") << QStringList{"A", "B", "C", "D"} << QStringList{"D", "C", "B", "A"}
                          << QStringList{"D", "C", "B", "A"};
    QTest::newRow("fifth drops the oldest") << QStringList{"A", "B", "C", "D", "E"}
                                            << QStringList{"E", "D", "C", "B"} << QStringList{"E", "D", "C", "B"};
    QTest::newRow("reopen moves the menu only") << QStringList{"A", "B", "C", "D", "E", "C"}
                                                << QStringList{"C", "E", "D", "B"} << QStringList{"E", "D", "C", "B"};
    QTest::newRow("next new file resyncs") << QStringList{"A", "B", "C", "D", "E", "C", "F"}
                                           << QStringList{"F", "E", "D", "C"} << QStringList{"F", "E", "D", "C"};
    QTest::newRow("item 1 again changes nothing") << QStringList{"A", "B", "B"} << QStringList{"B", "A"}
                                                  << QStringList{"B", "A", "", ""};
    QTest::newRow("item 4 to the top") << QStringList{"A", "B", "C", "D", "A"} << QStringList{"A", "D", "C", "B"}
                                       << QStringList{"D", "C", "B", "A"};
    QTest::newRow("case makes two entries") << QStringList{"/q/a.qc", "/q/A.qc"}
                                            << QStringList{"/q/A.qc", "/q/a.qc"}
                                            << QStringList{"/q/A.qc", "/q/a.qc", "", ""};
}

// Besides the menu and the store, the in-memory count and the stored "noRUF" value must both match
// the menu's length after the last add.
void tst_RecentFileList::sequences()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, store);
    MemorySettingsStore settings;
    RecentFileList list(settings);
    list.LoadRecentFiles();
    for (const QString &path : opened)
        list.AddRecentFile(path);
    QCOMPARE(list.captions(), menu);
    QCOMPARE(stored(settings), store);
    QCOMPARE(list.RufCount, int(menu.size()));
    QCOMPARE(settings.read("MRUList", "noRUF"), QString::number(menu.size()));
}

// The first recorded file raises the stored maximum from the first-start value of 3 to 4. All four
// slots then exist as keys, with the unused ones empty.
void tst_RecentFileList::firstRecording()
{
    MemorySettingsStore store;
    RecentFileList list(store);
    list.LoadRecentFiles();
    list.AddRecentFile("/q/world.qc");
    QCOMPARE(store.read("MRUList", "noRUF"), QStringLiteral("1"));
    QCOMPARE(store.read("MRUList", "MAX_FILES"), QStringLiteral("4"));
    QCOMPARE(stored(store), (QStringList{"/q/world.qc", "", "", ""}));
    for (int i = 2; i <= 4; ++i)
        QVERIFY(store.contains("MRUList", QString::number(i)));
    QCOMPARE(list.RufMaxFiles, 4);
}

// The store is seeded with six entries and a count of 6 above the maximum of 4. Loading keeps all
// six, but the next add trims to four. The new path goes on top, then /f1 to /f3, keys "5" and "6"
// are removed, and the stored count still reads "6".
void tst_RecentFileList::oversizedCountIsTrimmed()
{
    MemorySettingsStore store;
    for (int i = 1; i <= 6; ++i)
        store.write("MRUList", QString::number(i), QStringLiteral("/f%1").arg(i));
    store.write("MRUList", "noRUF", 6);
    store.write("MRUList", "MAX_FILES", 4);
    RecentFileList list(store);
    list.LoadRecentFiles();
    QCOMPARE(list.captions().size(), 6);
    QCOMPARE(list.RufCount, 6);

    list.AddRecentFile("/new");
    QCOMPARE(list.RufCount, 4);
    QCOMPARE(list.captions(), (QStringList{"/new", "/f1", "/f2", "/f3"}));
    QVERIFY(!store.contains("MRUList", "5"));
    QVERIFY(!store.contains("MRUList", "6"));
    QCOMPARE(store.read("MRUList", "noRUF"), QStringLiteral("6"));
}

// The inner block destroys the first list before a second one loads the same store. The reload
// shows the stored order E,D,C,B, not the C-first menu order that the reopen of C had produced.
void tst_RecentFileList::reloadShowsStoredOrder()
{
    MemorySettingsStore store;
    {
        RecentFileList list(store);
        list.LoadRecentFiles();
        for (const char *path : {"A", "B", "C", "D", "E", "C"})
            list.AddRecentFile(QString::fromLatin1(path));
    }
    RecentFileList next(store);
    next.LoadRecentFiles();
    QCOMPARE(next.captions(), (QStringList{"E", "D", "C", "B"}));
    QCOMPARE(next.RufMaxFiles, 4);
}

QTEST_GUILESS_MAIN(tst_RecentFileList)
#include "tst_recentfilelist.moc"
