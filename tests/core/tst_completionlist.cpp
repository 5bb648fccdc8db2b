// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CompletionList.h"

#include <QTest>

namespace {
QuakeCSymbol symbol(const char *name, QuakeCSymbol::Kind kind, const char *declaration)
{
    QuakeCSymbol s;
    s.name = name;
    s.kind = kind;
    s.declaration = declaration;
    return s;
}

QList<QByteArray> names(const CompletionList &list)
{
    QList<QByteArray> result;
    for (const CompletionList::Entry &entry : list.entries())
        result << entry.name;
    return result;
}

const QList<QByteArray> keywords = {"void", ".void", "float", ".float", "if", "else", "return", "local", "FALSE"};
} // namespace

class tst_CompletionList : public QObject
{
    Q_OBJECT
private slots:
    void order_data()
    {
        using K = QuakeCSymbol::Kind;
        QTest::addColumn<QList<QuakeCSymbol>>("candidates");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("afterDot");
        QTest::addColumn<QList<QByteArray>>("expected");

        const QList<QuakeCSymbol> mixed = {symbol("flag", K::Local, "float flag"),
                                           symbol("fire", K::Function, "void() fire"),
                                           symbol("fire", K::Function, "void() fire = { }"),
                                           symbol("frags", K::Global, "float frags")};
        QTest::newRow("index order, then keywords, each once")
            << mixed << QByteArray("f") << false
            << QList<QByteArray>{"flag", "fire", "frags", "float", "FALSE"};
        QTest::newRow("no keywords after a dot")
            << QList<QuakeCSymbol>{symbol("frags", K::Field, ".float frags")} << QByteArray("f") << true
            << QList<QByteArray>{"frags"};
        QTest::newRow("keyword case ignored in the match")
            << QList<QuakeCSymbol>{} << QByteArray("RET") << false << QList<QByteArray>{"return"};
        QTest::newRow("a name that is also a keyword shows once")
            << QList<QuakeCSymbol>{symbol("local", K::Global, "float local")} << QByteArray("lo") << false
            << QList<QByteArray>{"local"};
        QTest::newRow("empty prefix offers every keyword name")
            << QList<QuakeCSymbol>{} << QByteArray() << false
            << QList<QByteArray>{"void", "float", "if", "else", "return", "local", "FALSE"};
    }
    void order()
    {
        QFETCH(QList<QuakeCSymbol>, candidates);
        QFETCH(QByteArray, prefix);
        QFETCH(bool, afterDot);
        QFETCH(QList<QByteArray>, expected);
        QCOMPARE(names(CompletionList::build(candidates, keywords, prefix, afterDot)), expected);
    }

    void itemsAndDetails()
    {
        using K = QuakeCSymbol::Kind;
        const CompletionList list = CompletionList::build(
            {symbol("self", K::Global, "entity self"), symbol("setmodel", K::Builtin, "void(entity e, string m) setmodel"),
             symbol("SVC_TEMPENTITY", K::Constant, "float SVC_TEMPENTITY = 23"), symbol("stand1", K::FrameMacro, "$frame stand1"),
             symbol("speed", K::Field, ".float speed"), symbol("s", K::Parameter, "string s")},
            keywords, "s", false);
        QCOMPARE(list.itemList(' ', '?'),
                 QByteArray("self?3 setmodel?1 SVC_TEMPENTITY?4 stand1?5 speed?2 s?6"));
        QCOMPARE(list.detailOf("setmodel"), QByteArray("void(entity e, string m) setmodel"));
        QCOMPARE(list.detailOf("nothing"), QByteArray());
    }

    void keywordItems()
    {
        const CompletionList list = CompletionList::build({}, keywords, "el", false);
        QCOMPARE(list.itemList('\n', '\x1f'), QByteArray("else\x1f" "7"));
        QVERIFY(CompletionList::build({}, keywords, "zz", false).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_CompletionList)
#include "tst_completionlist.moc"
