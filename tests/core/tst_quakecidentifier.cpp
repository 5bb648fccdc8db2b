// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCIdentifier.h"

#include <QTest>

// In the rows, "|" marks the position asked about and is not part of the text.
class tst_QuakeCIdentifier : public QObject
{
    Q_OBJECT

    static QByteArray split(QByteArray marked, qsizetype *pos)
    {
        *pos = marked.indexOf('|');
        // The index is read before the marker is removed, so pos is an offset into the returned
        // text; marked is a copy, so the test row stays unchanged.
        marked.remove(*pos, 1);
        return marked;
    }

private slots:
    // A position inside a name, at its first byte or just after its last byte yields the whole
    // name; a run that starts with a digit yields nothing, '$' is not part of a name and the byte
    // 0xE9 counts as a name byte.
    void nameAt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("inside") << QByteArray("self.hea|lth = 3;") << QByteArray("health");
        QTest::newRow("at start") << QByteArray("|foo(1)") << QByteArray("foo");
        QTest::newRow("just after") << QByteArray("foo|(1)") << QByteArray("foo");
        QTest::newRow("end of text") << QByteArray("x = bar|") << QByteArray("bar");
        QTest::newRow("digits inside") << QByteArray("walk1|2 ()") << QByteArray("walk12");
        QTest::newRow("underscore") << QByteArray("th_p|ain") << QByteArray("th_pain");
        // "123" starts with a digit, so it is a number and yields no name.
        QTest::newRow("number") << QByteArray("x = 12|3;") << QByteArray();
        QTest::newRow("space") << QByteArray("a  | b") << QByteArray();
        QTest::newRow("frame macro word") << QByteArray("$st|and1") << QByteArray("stand1");
        QTest::newRow("latin-1") << QByteArray("f\xe9|t = 1") << QByteArray("f\xe9t");
        QTest::newRow("empty") << QByteArray("|") << QByteArray();
    }
    void nameAt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, name);
        qsizetype pos = 0;
        const QByteArray plain = split(text, &pos);
        QCOMPARE(QuakeCIdentifier::nameTextAt(plain, pos), name);
        // The span must pick out the same bytes as nameTextAt, and an empty slice where no name is
        // found.
        const QuakeCIdentifier::Span span = QuakeCIdentifier::nameAt(plain, pos);
        QCOMPARE(plain.mid(span.start, span.length()), name);
    }

    // Position 3 equals the length of "abc" and counts as just after the name, while -1 and 4 lie
    // outside and give an empty span.
    void nameAtOutOfRange()
    {
        QVERIFY(QuakeCIdentifier::nameAt("abc", -1).isEmpty());
        QVERIFY(QuakeCIdentifier::nameAt("abc", 4).isEmpty());
        QCOMPARE(QuakeCIdentifier::nameTextAt("abc", 3), QByteArray("abc"));
    }

    // Only the bytes of the name before the position count; "heal|th" gives "heal", and digits
    // alone or the start of the text give nothing.
    void prefixBefore_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("typed part") << QByteArray("self.heal|th") << QByteArray("heal");
        QTest::newRow("whole word") << QByteArray("  makev|") << QByteArray("makev");
        QTest::newRow("after space") << QByteArray("x |") << QByteArray();
        QTest::newRow("digits only") << QByteArray("x = 12|") << QByteArray();
        QTest::newRow("start of text") << QByteArray("|abc") << QByteArray();
    }
    void prefixBefore()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, prefix);
        qsizetype pos = 0;
        const QByteArray plain = split(text, &pos);
        const QuakeCIdentifier::Span span = QuakeCIdentifier::prefixBefore(plain, pos);
        // Even an empty prefix is anchored with its end at pos.
        QCOMPARE(span.end, pos);
        QCOMPARE(plain.mid(span.start, span.length()), prefix);
    }

    // True only when a '.' joins a preceding name or ')' to the position, with spaces allowed
    // around it; the '.' in "0.5" and a '.' that opens a line, as in a field declaration, give
    // false.
    void followsDot_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("dot");
        QTest::newRow("field") << QByteArray("self.|health") << true;
        QTest::newRow("field with spaces") << QByteArray("self . |health") << true;
        QTest::newRow("after call") << QByteArray("find(world).|origin") << true;
        QTest::newRow("number") << QByteArray("x = 0.|5") << false;
        QTest::newRow("field declaration") << QByteArray(".|float frags;") << false;
        QTest::newRow("no dot") << QByteArray("x = |health") << false;
        QTest::newRow("dot at start of line") << QByteArray("  .|origin") << false;
    }
    void followsDot()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, dot);
        qsizetype pos = 0;
        const QByteArray plain = split(text, &pos);
        QCOMPARE(QuakeCIdentifier::followsDot(plain, pos), dot);
    }
};

QTEST_GUILESS_MAIN(tst_QuakeCIdentifier)
#include "tst_quakecidentifier.moc"
