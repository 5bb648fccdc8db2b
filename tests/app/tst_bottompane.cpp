// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/BottomPane.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>

// The bottom pane makes each list the first time it is needed: when the pane
// shows, or when the list is asked for or emptied.
class tst_BottomPane : public QObject
{
    Q_OBJECT

private slots:
    void listsWaitUntilNeeded_data();
    void listsWaitUntilNeeded();
    void shownPaneHasEveryListInItsTab();
    void pageAroundAListIsWhatTheTabShows();
    void clearActsOnTheListLastPressed();
};

namespace {
// A pane of three lists that counts how often each is made and emptied.
struct CountingPane
{
    BottomPane pane;
    int made[3] = {0, 0, 0};
    int cleared[3] = {0, 0, 0};
    QListView *views[3] = {nullptr, nullptr, nullptr};

    CountingPane()
    {
        for (int i = 0; i < 3; ++i) {
            pane.addList(QStringLiteral("List %1").arg(i), [this, i](QWidget *parent) {
                ++made[i];
                views[i] = new QListView(parent);
                return BottomPane::ListPage{views[i], nullptr};
            }, [this, i] { ++cleared[i]; });
        }
    }
};
} // namespace

void tst_BottomPane::listsWaitUntilNeeded_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QList<int>>("made");
    QTest::newRow("nothing asked") << QString() << QList<int>{0, 0, 0};
    QTest::newRow("list asked for") << QStringLiteral("list") << QList<int>{0, 1, 0};
    QTest::newRow("list brought to the front") << QStringLiteral("showList") << QList<int>{0, 1, 0};
    QTest::newRow("list emptied") << QStringLiteral("clear") << QList<int>{0, 1, 0};
    QTest::newRow("pane shown") << QStringLiteral("show") << QList<int>{1, 1, 1};
}

void tst_BottomPane::listsWaitUntilNeeded()
{
    QFETCH(QString, step);
    QFETCH(QList<int>, made);
    CountingPane counting;
    BottomPane &pane = counting.pane;
    QCOMPARE(pane.count(), 3);
    QCOMPARE(pane.tabText(2), QStringLiteral("List 2"));
    for (int repeat = 0; repeat < 2; ++repeat) {
        if (step == QLatin1String("list")) {
            QAbstractItemView *list = pane.list(1);
            QCOMPARE(list, counting.views[1]);
        }
        else if (step == QLatin1String("showList"))
            pane.showList(1);
        else if (step == QLatin1String("clear"))
            pane.clearList(1);
        else if (step == QLatin1String("show"))
            pane.show();
    }
    QCOMPARE((QList<int>{counting.made[0], counting.made[1], counting.made[2]}), made);
    QCOMPARE(counting.cleared[1], step == QLatin1String("clear") ? 2 : 0);
    QCOMPARE(pane.listCount(), 3);
    QCOMPARE(pane.list(3), nullptr);
}

void tst_BottomPane::shownPaneHasEveryListInItsTab()
{
    CountingPane counting;
    BottomPane &pane = counting.pane;
    pane.setCurrentIndex(2);
    pane.resize(400, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(counting.views[i]);
        QVERIFY(pane.widget(i)->isAncestorOf(counting.views[i]));
        QCOMPARE(counting.views[i]->isVisible(), i == 2);
    }
    // The list fills its tab, as it did when it was the tab's page itself.
    QCOMPARE(counting.views[2]->size(), pane.widget(2)->size());
    pane.setCurrentIndex(0);
    QTRY_VERIFY(counting.views[0]->isVisible());
    QCOMPARE(counting.views[0]->size(), pane.widget(0)->size());
}

void tst_BottomPane::pageAroundAListIsWhatTheTabShows()
{
    BottomPane pane;
    QWidget *page = nullptr;
    QListView *list = nullptr;
    pane.addList(QStringLiteral("Paged"), [&](QWidget *parent) {
        page = new QWidget(parent);
        list = new QListView(page);
        return BottomPane::ListPage{list, page};
    }, {});
    QAbstractItemView *made = pane.list(0);
    QCOMPARE(made, list);
    QCOMPARE(page->parentWidget(), pane.widget(0));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(page->isVisible());
}

void tst_BottomPane::clearActsOnTheListLastPressed()
{
    CountingPane counting;
    BottomPane &pane = counting.pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.setCurrentIndex(2);
    QTRY_VERIFY(counting.views[2]->isVisible());
    QTest::mousePress(counting.views[2]->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(pane.PopupListIndex, 2);
    pane.clearAction()->trigger();
    QCOMPARE((QList<int>{counting.cleared[0], counting.cleared[1], counting.cleared[2]}), (QList<int>{0, 0, 1}));
    QCOMPARE(counting.views[2]->contextMenuPolicy(), Qt::CustomContextMenu);
}

QTEST_MAIN(tst_BottomPane)
#include "tst_bottompane.moc"
