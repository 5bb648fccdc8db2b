// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeferredIconEngine.h"
#include "app/DeferredIconStyle.h"
#include "support/PaintedIcon.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

// The style's standard icons are made when first looked at; whatever is
// asked of them must come out as from the icons the platform style makes.
class tst_DeferredIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsThePlatformStylesIcon_data();
    void sameAsThePlatformStylesIcon();
    void madeOnlyWhenLookedAt();
    void windowLooksTheSame();

private:
    QStyle *m_plain = nullptr;
    DeferredIconStyle *m_deferred = nullptr;
};

namespace {
// A main window with what asks the style for icons at start: a menu bar,
// a toolbar, a dock with a title bar and a line edit's clear button.
QImage windowPicture()
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Open"));
    QToolBar *bar = window.addToolBar(QStringLiteral("Tools"));
    auto *button = new QToolButton(bar);
    button->setIcon(window.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    bar->addWidget(button);
    auto *dock = new QDockWidget(QStringLiteral("Dock"), &window);
    auto *edit = new QLineEdit(QStringLiteral("text"), dock);
    edit->setClearButtonEnabled(true);
    dock->setWidget(edit);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.setCentralWidget(new QWidget(&window));
    window.resize(400, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    return window.grab().toImage();
}
} // namespace

void tst_DeferredIcons::initTestCase()
{
    m_plain = QStyleFactory::create(QApplication::style()->name());
    QVERIFY(m_plain);
    m_deferred = new DeferredIconStyle;
    m_plain->setParent(this);
    m_deferred->setParent(this);
}

void tst_DeferredIcons::sameAsThePlatformStylesIcon_data()
{
    QTest::addColumn<int>("pixmap");
    QTest::addColumn<bool>("withOption");
    for (int sp = int(QStyle::SP_TitleBarMenuButton); sp <= int(QStyle::SP_RestoreDefaultsButton); ++sp) {
        QTest::addRow("%d", sp) << sp << false;
        // A right-to-left widget's option: some arrows point the other way.
        QTest::addRow("%d right to left", sp) << sp << true;
    }
}

void tst_DeferredIcons::sameAsThePlatformStylesIcon()
{
    QFETCH(int, pixmap);
    const auto sp = QStyle::StandardPixmap(pixmap);
    QFETCH(bool, withOption);
    QWidget widget;
    widget.setLayoutDirection(Qt::RightToLeft);
    QStyleOption option;
    option.initFrom(&widget);
    const QStyleOption *asked = withOption ? &option : nullptr;
    const QIcon deferred = m_deferred->standardIcon(sp, asked, &widget);
    const QIcon plain = m_plain->standardIcon(sp, asked, &widget);
    QCOMPARE(deferred.isNull(), plain.isNull());
    QCOMPARE(deferred.name(), plain.name());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        QCOMPARE(deferred.availableSizes(mode), plain.availableSizes(mode));
        for (const QSize &size : {QSize(12, 12), QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(13, 20)}) {
            QCOMPARE(deferred.actualSize(size, mode), plain.actualSize(size, mode));
            QCOMPARE(deferred.pixmap(size, mode).toImage(), plain.pixmap(size, mode).toImage());
            QCOMPARE(paintedIcon(deferred, size, mode), paintedIcon(plain, size, mode));
        }
    }
}

void tst_DeferredIcons::madeOnlyWhenLookedAt()
{
    int made = 0;
    auto *engine = new DeferredIconEngine([&made] {
        ++made;
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        return QIcon(picture);
    });
    QIcon icon(engine);
    const QIcon copy = icon;
    QCOMPARE(made, 0);
    QVERIFY(!engine->isMade());
    QCOMPARE(copy.actualSize(QSize(16, 16)), QSize(8, 8));
    QCOMPARE(icon.pixmap(QSize(8, 8)).toImage().pixelColor(4, 4), QColor(Qt::red));
    QVERIFY(!icon.isNull());
    QCOMPARE(made, 1);
    QVERIFY(engine->isMade());
}

void tst_DeferredIcons::windowLooksTheSame()
{
    const QImage plain = windowPicture();
    QVERIFY(!plain.isNull());
    QApplication::setStyle(new DeferredIconStyle);
    const QImage deferred = windowPicture();
    QCOMPARE(deferred, plain);
}

QTEST_MAIN(tst_DeferredIcons)
#include "tst_deferredicons.moc"
