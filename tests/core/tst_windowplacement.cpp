// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowPlacement.h"

#include <QTest>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void firstRun_data();
    void firstRun();
    void nextDocument_data();
    void nextDocument();
};

void tst_WindowPlacement::firstRun_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // The designed 6500 twips are 433 px at 15 twips a pixel: the share of
    // 800 by 600 they took is kept on every screen.
    QTest::newRow("the designed 800x600") << QRect(0, 0, 800, 600) << QRect(183, 83, 433, 433);
    QTest::newRow("1600x1000, an empty home") << QRect(0, 0, 1600, 1000) << QRect(366, 139, 867, 722);
    QTest::newRow("full HD less a panel") << QRect(0, 32, 1920, 1048) << QRect(440, 177, 1040, 757);
    QTest::newRow("4K") << QRect(0, 0, 3840, 2160) << QRect(880, 300, 2080, 1560);
    QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << QRect(2213, 142, 693, 740);
    QTest::newRow("portrait") << QRect(0, 0, 1080, 1920) << QRect(247, 266, 585, 1387);
    QTest::newRow("tiny") << QRect(0, 0, 3, 2) << QRect(0, 0, 2, 1);
    QTest::newRow("no screen") << QRect() << QRect();
}

void tst_WindowPlacement::firstRun()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QRect placed = WindowPlacement::firstRun(available);
    QCOMPARE(placed, expected);
    if (!available.isEmpty()) {
        QVERIFY(available.contains(placed));
        // Centred: the margins either side differ by a pixel at most.
        QVERIFY(qAbs((placed.left() - available.left()) - (available.right() - placed.right())) <= 1);
        QVERIFY(qAbs((placed.top() - available.top()) - (available.bottom() - placed.bottom())) <= 1);
    }
}

void tst_WindowPlacement::nextDocument_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("previous");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    const int step = 20;
    const QSize least(700, 450);
    QTest::newRow("the first fills the area") << QSize(1000, 600) << QRect() << least << QRect(0, 0, 1000, 600);
    QTest::newRow("the next one title bar down and right")
        << QSize(1000, 600) << QRect(0, 0, 1000, 600) << least << QRect(step, step, 1000 - step, 600 - step);
    QTest::newRow("from where the previous one is now")
        << QSize(1000, 600) << QRect(100, 50, 400, 300) << least << QRect(120, 70, 880, 530);
    QTest::newRow("no room left below the least: back to the corner")
        << QSize(1000, 600) << QRect(280, 140, 720, 460) << least << QRect(0, 0, 1000, 600);
    QTest::newRow("exactly the least still cascades")
        << QSize(1000, 600) << QRect(280, 130, 720, 470) << least << QRect(300, 150, 700, 450);
    QTest::newRow("an area smaller than the least is filled")
        << QSize(500, 300) << QRect() << least << QRect(0, 0, 500, 300);
    QTest::newRow("small area, cascade would go below the area")
        << QSize(500, 300) << QRect(0, 0, 500, 300) << least << QRect(0, 0, 500, 300);
    QTest::newRow("previous moved off the area") << QSize(1000, 600) << QRect(-300, -20, 400, 300) << least
                                                 << QRect(0, 0, 1000, 600);
    QTest::newRow("no area yet") << QSize(0, 0) << QRect() << least << QRect(QPoint(0, 0), least);
}

void tst_WindowPlacement::nextDocument()
{
    QFETCH(QSize, area);
    QFETCH(QRect, previous);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::nextDocument(area, previous, 20, minimum), expected);
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
