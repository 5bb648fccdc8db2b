// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProjectList.h"

#include <QTest>

namespace {
// Appends each text in order, then selects the given index, so every test starts from the same
// entries and selection; -1 means nothing is selected.
ProjectList listOf(const QStringList &texts, int selected)
{
    ProjectList list;
    for (const QString &text : texts)
        list.append(text);
    list.select(selected);
    return list;
}
} // namespace

class tst_ProjectList : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void upThenDownRestores();
    void removeKeepsSelectionOnTheSameEntry();
};

// Each row gives a starting list and selection, a command name, and the expected entries,
// selection and return value afterwards. The selection follows the entry that moved, and the other
// entries close up around it. With selection -1, every command is expected to return false and
// leave the list as it was.
void tst_ProjectList::moves_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<bool>("exchanged");

    const QStringList five{"a", "b", "c", "d", "e"};
    // Entry "c" at index 2 goes to the front and "a" and "b" shift down one place, so the
    // selection becomes 0.
    QTest::newRow("top with third") << five << 2 << "top" << QStringList{"c", "a", "b", "d", "e"} << 0 << true;
    QTest::newRow("top with first") << five << 0 << "top" << five << 0 << false;
    QTest::newRow("top with none") << five << -1 << "top" << five << -1 << false;
    // Entry "b" at index 1 goes to the end, so on five entries the selection becomes 4.
    QTest::newRow("bottom with second") << five << 1 << "bottom" << QStringList{"a", "c", "d", "e", "b"} << 4 << true;
    QTest::newRow("bottom with last") << five << 4 << "bottom" << five << 4 << false;
    QTest::newRow("bottom with none") << five << -1 << "bottom" << five << -1 << false;
    QTest::newRow("down of two") << QStringList{"a", "b"} << 0 << "down" << QStringList{"b", "a"} << 1 << true;
    QTest::newRow("down on last") << five << 4 << "down" << five << 4 << false;
    QTest::newRow("down with none") << five << -1 << "down" << five << -1 << false;
    QTest::newRow("up") << five << 3 << "up" << QStringList{"a", "b", "d", "c", "e"} << 2 << true;
    QTest::newRow("up on first") << five << 0 << "up" << five << 0 << false;
    QTest::newRow("up with none") << five << -1 << "up" << five << -1 << false;
    // The empty entry goes in at the selected index and the selection index stays 2. In the new
    // list that index holds the blank line, not "c".
    QTest::newRow("blank line before entry 2")
        << five << 2 << "blank" << QStringList{"a", "b", "", "c", "d", "e"} << 2 << true;
    QTest::newRow("blank line before first") << five << 0 << "blank" << QStringList{"", "a", "b", "c", "d", "e"} << 0
                                             << true;
    QTest::newRow("blank line before last") << five << 4 << "blank" << QStringList{"a", "b", "c", "d", "", "e"} << 4
                                            << true;
    QTest::newRow("blank line with none") << five << -1 << "blank" << five << -1 << false;
    // Entry "d" at index 3 and entry "a" at index 0 trade places, and the selection follows "d" to
    // 0.
    QTest::newRow("swap to 0") << five << 3 << "swap0" << QStringList{"d", "b", "c", "a", "e"} << 0 << true;
    QTest::newRow("swap with none") << five << -1 << "swap0" << five << -1 << false;
    QTest::newRow("empty list") << QStringList{} << -1 << "top" << QStringList{} << -1 << false;
}

void tst_ProjectList::moves()
{
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    QFETCH(bool, exchanged);

    // The command string picks one operation. Its return value is compared with the "exchanged"
    // column. QFAIL leaves the function before the comparisons.
    ProjectList list = listOf(before, selected);
    bool result = false;
    if (command == QLatin1String("top"))
        result = list.moveTop();
    else if (command == QLatin1String("bottom"))
        result = list.moveBottom();
    else if (command == QLatin1String("up"))
        result = list.moveUp();
    else if (command == QLatin1String("down"))
        result = list.moveDown();
    else if (command == QLatin1String("blank"))
        result = list.insertBlankLine();
    else if (command == QLatin1String("swap0"))
        result = list.SwapProjectEntry(0);
    else
        QFAIL("unknown command");
    QCOMPARE(list.texts(), after);
    QCOMPARE(list.selected(), selectedAfter);
    QCOMPARE(result, exchanged);
}

// Entry "b" goes from 1 to 2 and back to 1, so the list and selection come back unchanged. After
// that, an index of 3 on three entries and an index of -1 must both be refused without changing
// the list.
void tst_ProjectList::upThenDownRestores()
{
    ProjectList list = listOf({"a", "b", "c"}, 1);
    QVERIFY(list.moveDown());
    QVERIFY(list.moveUp());
    QCOMPARE(list.texts(), (QStringList{"a", "b", "c"}));
    QCOMPARE(list.selected(), 1);
    QVERIFY(!list.SwapProjectEntry(3));
    QVERIFY(!list.MoveProjectEntry(-1));
    QCOMPARE(list.texts(), (QStringList{"a", "b", "c"}));
}

// Removing an entry before the selection moves the selection down one, so it stays on "c".
// Removing the selected entry clears the selection. An out-of-range remove or select leaves the
// entries alone, and a select out of range gives -1.
void tst_ProjectList::removeKeepsSelectionOnTheSameEntry()
{
    ProjectList list = listOf({"a", "b", "c"}, 2);
    list.remove(0);
    QCOMPARE(list.selected(), 1);
    QCOMPARE(list.entries.at(list.selected()).text, QStringLiteral("c"));
    list.remove(1);
    QCOMPARE(list.selected(), -1);
    list.remove(5);
    QCOMPARE(list.texts(), QStringList{"b"});
    list.select(7);
    QCOMPARE(list.selected(), -1);
}

// Builds a main without a GUI application. The moc include is needed because this Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ProjectList)
#include "tst_projectlist.moc"
