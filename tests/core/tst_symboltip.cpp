// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SymbolTip.h"

#include <QTest>

namespace {
QuakeCSymbol symbol(const char *name, const char *declaration, QList<QByteArray> parameters = {}, const char *comment = "")
{
    QuakeCSymbol s;
    s.name = name;
    s.kind = QuakeCSymbol::Kind::Function;
    s.declaration = declaration;
    s.parameters = parameters;
    s.comment = comment;
    return s;
}

QByteArray marked(const SymbolTip::Signature &signature, int argument)
{
    const QPair<int, int> range = signature.markFor(argument);
    if (range.first < 0)
        return {};
    return signature.text.mid(range.first, range.second - range.first);
}
} // namespace

class tst_SymbolTip : public QObject
{
    Q_OBJECT
private slots:
    void signature_data()
    {
        QTest::addColumn<QuakeCSymbol>("symbol");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("index's parameters")
            << symbol("sound", "void(entity e, float chan, string samp) sound", {"entity e", "float chan", "string samp"})
            << QByteArray("void(entity e, float chan, string samp) sound") << 1 << QByteArray("float chan");
        QTest::newRow("parameters read from the declaration")
            << symbol("vlen", "float(vector v) vlen = #12") << QByteArray("float(vector v) vlen") << 0
            << QByteArray("vector v");
        QTest::newRow("argument past the last")
            << symbol("vlen", "float(vector v) vlen") << QByteArray("float(vector v) vlen") << 1 << QByteArray();
        QTest::newRow("variadic takes the rest")
            << symbol("bprint", "void(string s, ...) bprint") << QByteArray("void(string s, ...) bprint") << 4
            << QByteArray("...");
        QTest::newRow("no parameters")
            << symbol("random", "float() random") << QByteArray("float() random") << 0 << QByteArray();
        QTest::newRow("void parameter list")
            << symbol("spawn", "entity(void) spawn") << QByteArray("entity() spawn") << 0 << QByteArray();
        QTest::newRow("function field")
            << symbol("th_pain", ".void(entity attacker, float damage) th_pain")
            << QByteArray("void(entity attacker, float damage) th_pain") << 1 << QByteArray("float damage");
        QTest::newRow("function-typed parameter")
            << symbol("think_after", "void(float t, void() fn) think_after")
            << QByteArray("void(float t, void() fn) think_after") << 1 << QByteArray("void() fn");
    }
    void signature()
    {
        QFETCH(QuakeCSymbol, symbol);
        QFETCH(QByteArray, text);
        QFETCH(int, argument);
        QFETCH(QByteArray, mark);
        const SymbolTip::Signature signature = SymbolTip::signature(symbol);
        QCOMPARE(signature.text, text);
        QCOMPARE(marked(signature, argument), mark);
    }

    void notCallable()
    {
        QuakeCSymbol health = symbol("health", ".float health");
        health.kind = QuakeCSymbol::Kind::Field;
        QVERIFY(SymbolTip::signature(health).isEmpty());
        QCOMPARE(SymbolTip::signature(health).markFor(0), qMakePair(-1, -1));
    }

    void hover_data()
    {
        QTest::addColumn<QuakeCSymbol>("symbol");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("comment above")
            << symbol("T_Damage", "void(entity targ, entity inflictor) T_Damage", {}, "// hurts targ\n// and may kill it\n")
            << QByteArray("// hurts targ\n// and may kill it\nvoid(entity targ, entity inflictor) T_Damage");
        QTest::newRow("no comment") << symbol("x", "float x") << QByteArray("float x");
        QTest::newRow("block comment, latin-1")
            << symbol("s", "string s = \"\xe9\"", {}, "/* note \xe9 */") << QByteArray("/* note \xe9 */\nstring s = \"\xe9\"");
    }
    void hover()
    {
        QFETCH(QuakeCSymbol, symbol);
        QFETCH(QByteArray, text);
        QCOMPARE(SymbolTip::hover(symbol), text);
    }
};

QTEST_GUILESS_MAIN(tst_SymbolTip)
#include "tst_symboltip.moc"
