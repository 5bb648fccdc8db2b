// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NavigationHistory.h"

#include <QTest>

class tst_NavigationHistory : public QObject
{
    Q_OBJECT
private slots:
    void backInReverseOrder()
    {
        NavigationHistory history;
        QVERIFY(!history.canGoBack());
        QVERIFY(!history.back().has_value());
        history.push({"/p/a.qc", 1, 2});
        history.push({"/p/b.qc", 10, 0});
        history.push({"/p/b.qc", 10, 0});
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.back(), std::optional<NavigationHistory::Place>({"/p/b.qc", 10, 0}));
        QCOMPARE(history.back(), std::optional<NavigationHistory::Place>({"/p/a.qc", 1, 2}));
        QVERIFY(!history.back().has_value());
    }

    void oldestDropped()
    {
        NavigationHistory history(3);
        for (int line = 0; line < 5; ++line)
            history.push({"/p/a.qc", line, 0});
        QCOMPARE(history.size(), 3);
        QCOMPARE(history.back()->line, 4);
        QCOMPARE(history.back()->line, 3);
        QCOMPARE(history.back()->line, 2);
        QVERIFY(!history.canGoBack());
    }
};

QTEST_GUILESS_MAIN(tst_NavigationHistory)
#include "tst_navigationhistory.moc"
