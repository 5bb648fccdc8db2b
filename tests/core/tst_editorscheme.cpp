// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditorOptions.h"
#include "core/EditorScheme.h"
#include "core/MemorySettingsStore.h"

#include <QTest>

class tst_EditorScheme : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void readableStyles_data();
    void readableStyles();
    void desktopChoosesScheme_data();
    void desktopChoosesScheme();
    void optionsRoundTrip();
    void optionsOutOfRange();
};

void tst_EditorScheme::contrastRatio_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << quint32(0x000000) << quint32(0xFFFFFF) << 21.0;
    QTest::newRow("order does not matter") << quint32(0xFFFFFF) << quint32(0x000000) << 21.0;
    QTest::newRow("same colour") << quint32(0x3D3D3D) << quint32(0x3D3D3D) << 1.0;
    // The old fixed keyword colour under a dark desktop.
    QTest::newRow("old keyword on dark grey") << quint32(0x0000C0) << quint32(0x3D3D3D) << 1.10;
    QTest::newRow("mid grey on white") << quint32(0x767676) << quint32(0xFFFFFF) << 4.54;
}

void tst_EditorScheme::contrastRatio()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(double, expected);
    QVERIFY2(qAbs(EditorScheme::contrast(first, second) - expected) < 0.01,
             qPrintable(QString::number(EditorScheme::contrast(first, second))));
}

void tst_EditorScheme::readableStyles_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void tst_EditorScheme::readableStyles()
{
    QFETCH(bool, dark);
    const EditorScheme scheme = dark ? EditorScheme::darkScheme() : EditorScheme::light();
    QCOMPARE(scheme.dark, dark);
    const double minimum = 4.5;
    auto check = [minimum](EditorScheme::Rgb text, EditorScheme::Rgb background, const QString &what) {
        const double ratio = EditorScheme::contrast(text, background);
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1: %2:1").arg(what).arg(ratio, 0, 'f', 2)));
    };
    // Every style stands on the paper, on the current line and in the selection.
    for (int style = 0; style < QuakeCScanner::StyleCount; ++style) {
        const EditorScheme::Rgb text = scheme.text[size_t(style)];
        check(text, scheme.paper, QStringLiteral("style %1 on the paper").arg(style));
        check(text, scheme.currentLine, QStringLiteral("style %1 on the current line").arg(style));
        check(text, scheme.selection, QStringLiteral("style %1 selected").arg(style));
    }
    check(scheme.marginText, scheme.margin, QStringLiteral("line numbers"));
    check(scheme.braceText, scheme.brace, QStringLiteral("matching brace"));
    check(scheme.unmatchedBraceText, scheme.paper, QStringLiteral("unmatched brace"));
    check(scheme.caret, scheme.currentLine, QStringLiteral("caret"));
    QCOMPARE(EditorScheme::prefersDark(scheme.paper), dark);
}

void tst_EditorScheme::desktopChoosesScheme_data()
{
    QTest::addColumn<quint32>("window");
    QTest::addColumn<bool>("dark");
    QTest::newRow("classic grey") << quint32(0xEFEFEF) << false;
    QTest::newRow("white") << quint32(0xFFFFFF) << false;
    QTest::newRow("dark grey") << quint32(0x3D3D3D) << true;
    QTest::newRow("near black") << quint32(0x202020) << true;
    QTest::newRow("mid grey") << quint32(0x909090) << false;
}

void tst_EditorScheme::desktopChoosesScheme()
{
    QFETCH(quint32, window);
    QFETCH(bool, dark);
    QCOMPARE(EditorScheme::prefersDark(window), dark);
}

void tst_EditorScheme::optionsRoundTrip()
{
    MemorySettingsStore store;
    const EditorOptions defaults = EditorOptions::read(store);
    QCOMPARE(defaults.tabWidth, 4);
    QVERIFY(!defaults.showWhitespace);
    QCOMPARE(defaults.scheme, EditorOptions::Scheme::Automatic);
    QCOMPARE(defaults.zoom, 0);
    QVERIFY(defaults.restoreSession);
    QVERIFY(!defaults.tabbedDocuments);

    EditorOptions changed;
    changed.tabWidth = 8;
    changed.showWhitespace = true;
    changed.scheme = EditorOptions::Scheme::Dark;
    changed.zoom = -3;
    changed.restoreSession = false;
    changed.tabbedDocuments = true;
    changed.write(store);
    QCOMPARE(EditorOptions::read(store), changed);
    QCOMPARE(store.read(QStringLiteral("Settings"), QStringLiteral("colourscheme")), QStringLiteral("dark"));
}

void tst_EditorScheme::optionsOutOfRange()
{
    MemorySettingsStore store;
    const QString section = QStringLiteral("Settings");
    store.write(section, QStringLiteral("tabwidth"), QStringLiteral("0"));
    store.write(section, QStringLiteral("editorzoom"), QStringLiteral("99"));
    store.write(section, QStringLiteral("colourscheme"), QStringLiteral("purple"));
    const EditorOptions options = EditorOptions::read(store);
    QCOMPARE(options.tabWidth, EditorOptions::minTabWidth);
    QCOMPARE(options.zoom, EditorOptions::maxZoom);
    QCOMPARE(options.scheme, EditorOptions::Scheme::Automatic);
    store.write(section, QStringLiteral("tabwidth"), QStringLiteral("many"));
    QCOMPARE(EditorOptions::read(store).tabWidth, 4);
}

QTEST_GUILESS_MAIN(tst_EditorScheme)
#include "tst_editorscheme.moc"
