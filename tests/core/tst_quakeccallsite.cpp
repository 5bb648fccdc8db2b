// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCCallSite.h"

#include <QTest>

// "|" marks the caret in each row and is not part of the text.
class tst_QuakeCCallSite : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives text with a caret, the expected called name and the zero-based index of the
    // argument being typed; "sound(self, CHAN_VOICE, |" has two top-level commas, so argument 2.
    void find_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<int>("argument");
        QTest::newRow("just opened") << QByteArray("  sound(|") << QByteArray("sound") << 0;
        QTest::newRow("third argument") << QByteArray("sound(self, CHAN_VOICE, |") << QByteArray("sound") << 2;
        QTest::newRow("space before paren") << QByteArray("setmodel (self, |") << QByteArray("setmodel") << 1;
        // random() is already closed, so its parentheses are skipped and the three commas of the
        // outer call give argument 3.
        QTest::newRow("nested call done") << QByteArray("T_Damage(other, self, owner, random()*|")
                                          << QByteArray("T_Damage") << 3;
        // The innermost unclosed call wins, so the caret inside "vlen(" reports vlen, argument 0,
        // not setorigin.
        QTest::newRow("inside nested call") << QByteArray("setorigin(self, self.origin + v_forward * vlen(|")
                                            << QByteArray("vlen") << 0;
        QTest::newRow("after nested call") << QByteArray("ai_face(vlen(x, y), |") << QByteArray("ai_face") << 1;
        QTest::newRow("comma in string") << QByteArray("bprint(\"a, b, c\", |") << QByteArray("bprint") << 1;
        QTest::newRow("paren in string") << QByteArray("centerprint(self, \"(x\", |")
                                         << QByteArray("centerprint") << 2;
        QTest::newRow("comma in comment") << QByteArray("f(a /* , */, |") << QByteArray("f") << 1;
        // The "g(" lies in a line comment that the newline ends, so only "h(1, " counts.
        QTest::newRow("line comment before") << QByteArray("// g(\nh(1, |") << QByteArray("h") << 1;
        QTest::newRow("across lines") << QByteArray("T_RadiusDamage(self,\n\tself.owner,\n\t|")
                                      << QByteArray("T_RadiusDamage") << 2;
        // The comma inside the closed "[1, 2]" is not counted, leaving one top-level comma.
        QTest::newRow("brackets") << QByteArray("f(a[1, 2], |") << QByteArray("f") << 1;
    }
    void find()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, function);
        QFETCH(int, argument);
        // The caret index is taken before the marker is removed, so it is an offset into the
        // stripped text; for "  sound(|" it is 8, which equals the stripped length, so the caret
        // sits at the very end.
        const qsizetype caret = text.indexOf('|');
        text.remove(caret, 1);
        const std::optional<QuakeCCallSite> site = QuakeCCallSite::find(text, caret);
        QVERIFY(site.has_value());
        QCOMPARE(site->function, function);
        QCOMPARE(site->argument, argument);
        // openParen must point at the '(' of the reported call within the stripped text.
        QCOMPARE(text.at(site->openParen), '(');
    }

    // Rows where no call site may be reported: the caret is in a string or comment, the call is
    // closed, a ';' or '{' ends the statement, the open paren has no name before it, or an open
    // '[' encloses the caret.
    void none_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no call") << QByteArray("x = 3 + |");
        QTest::newRow("call closed") << QByteArray("foo(1, 2); |");
        QTest::newRow("closed on same line") << QByteArray("foo(1) + |");
        QTest::newRow("in string") << QByteArray("bprint(\"hello |");
        QTest::newRow("in line comment") << QByteArray("// foo(|");
        QTest::newRow("in block comment") << QByteArray("/* foo( |");
        // The ';' ends the statement, so the unclosed "foo(" before it no longer counts.
        QTest::newRow("statement ended") << QByteArray("foo(1;\n|");
        QTest::newRow("block opened") << QByteArray("if (x) {\n|");
        QTest::newRow("grouping paren") << QByteArray("x = (a + |");
        // An unclosed '[' between the call and the caret hides the open "f(".
        QTest::newRow("in brackets") << QByteArray("f(a[|");
        QTest::newRow("empty") << QByteArray("|");
    }
    void none()
    {
        QFETCH(QByteArray, text);
        const qsizetype caret = text.indexOf('|');
        text.remove(caret, 1);
        QVERIFY(!QuakeCCallSite::find(text, caret).has_value());
    }

    // A caret far past the end behaves like one at the end ("f(a, " gives argument 1), while a
    // negative caret gives no site.
    void caretBeyondText()
    {
        const std::optional<QuakeCCallSite> site = QuakeCCallSite::find("f(a, ", 1000);
        QVERIFY(site.has_value());
        QCOMPARE(site->argument, 1);
        QVERIFY(!QuakeCCallSite::find("f(a, ", -5).has_value());
    }
};

QTEST_GUILESS_MAIN(tst_QuakeCCallSite)
#include "tst_quakeccallsite.moc"
