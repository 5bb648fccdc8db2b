// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcons.h"
#include "app/PaintedIconEngine.h"
#include "support/PaintedIcon.h"

#include <QPainter>
#include <QTest>

// The icons draw each size when first asked; whatever is asked of them must
// come out as from an icon holding every drawn picture from the start.
class tst_AppIcons : public QObject
{
    Q_OBJECT

private slots:
    void sameAsAllPicturesAtOnce_data();
    void sameAsAllPicturesAtOnce();
    void drawsOnlyTheSizesAskedFor();
};

namespace {
using Drawing = QImage (*)(int);

QIcon eagerIcon(Drawing drawing, const QList<int> &sizes)
{
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(QPixmap::fromImage(drawing(size)));
    return icon;
}
} // namespace

void tst_AppIcons::sameAsAllPicturesAtOnce_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QSize>("size");
    const QList<QSize> sizes{{8, 8}, {16, 16}, {20, 20}, {24, 24}, {31, 31}, {32, 32},
                             {48, 48}, {64, 64}, {100, 100}, {16, 40}, {40, 16}};
    const char *names[] = {"program", "compile", "execute"};
    for (int which = 0; which < 3; ++which) {
        for (const QSize &size : sizes)
            QTest::addRow("%s %dx%d", names[which], size.width(), size.height()) << which << size;
    }
}

void tst_AppIcons::sameAsAllPicturesAtOnce()
{
    QFETCH(int, which);
    QFETCH(QSize, size);
    const Drawing drawings[] = {&AppIcons::programImage, &AppIcons::compileImage, &AppIcons::executeImage};
    const QList<int> sizes[] = {{16, 32, 64}, {16, 24, 32}, {16, 24, 32}};
    const QIcon lazy[] = {AppIcons::programIcon(), AppIcons::compileIcon(), AppIcons::executeIcon()};
    const QIcon eager = eagerIcon(drawings[which], sizes[which]);
    const QIcon &icon = lazy[which];

    QVERIFY(!icon.isNull());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        QCOMPARE(icon.availableSizes(mode), eager.availableSizes(mode));
        QCOMPARE(icon.actualSize(size, mode), eager.actualSize(size, mode));
        QCOMPARE(icon.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
        QCOMPARE(paintedIcon(icon, size, mode), paintedIcon(eager, size, mode));
    }
}

void tst_AppIcons::drawsOnlyTheSizesAskedFor()
{
    static QList<int> drawn;
    drawn.clear();
    const Drawing recording = [](int size) {
        drawn.append(size);
        return AppIcons::compileImage(size);
    };
    QIcon icon(new PaintedIconEngine(recording, {32, 16, 24}));
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}}));
    QVERIFY(drawn.isEmpty());
    icon.pixmap(QSize(20, 20));
    icon.pixmap(QSize(24, 24), QIcon::Disabled);
    icon.pixmap(QSize(200, 200));
    QCOMPARE(drawn, (QList<int>{24, 32}));
}

QTEST_MAIN(tst_AppIcons)
#include "tst_appicons.moc"
