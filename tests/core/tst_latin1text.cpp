// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Latin1Text.h"

#include <QTest>

class tst_Latin1Text : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void tst_Latin1Text::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("leftOut");
    QTest::newRow("ascii") << QStringLiteral("void() x = {};") << QByteArray("void() x = {};") << QString();
    QTest::newRow("latin-1 high half") << QStringLiteral("caf\u00e9 \u00ff\u00a0") << QByteArray("caf\xe9 \xff\xa0")
                                       << QString();
    QTest::newRow("a real question mark stays") << QStringLiteral("a?b") << QByteArray("a?b") << QString();
    QTest::newRow("euro and pi") << QStringLiteral("1\u20ac = \u03c0?") << QByteArray("1 = ?")
                                 << QStringLiteral("\u20ac\u03c0");
    QTest::newRow("cjk only") << QStringLiteral("\u4e2d\u6587") << QByteArray() << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("first above latin-1") << QStringLiteral("\u00ff\u0100") << QByteArray("\xff")
                                         << QStringLiteral("\u0100");
    QTest::newRow("surrogate pair goes whole") << QStringLiteral("a\U0001F600b") << QByteArray("ab")
                                               << QStringLiteral("\U0001F600");
    QTest::newRow("nul kept") << QString(QChar(0)) << QByteArray(1, '\0') << QString();
}

void tst_Latin1Text::split()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, leftOut);
    const Latin1Text::Split result = Latin1Text::split(text);
    QCOMPARE(result.bytes, bytes);
    QCOMPARE(result.leftOut, leftOut);
    QCOMPARE(Latin1Text::fits(text), leftOut.isEmpty());
    QString out;
    QCOMPARE(Latin1Text::kept(text, &out), QString::fromLatin1(bytes));
    QCOMPARE(out, leftOut);
}

QTEST_GUILESS_MAIN(tst_Latin1Text)
#include "tst_latin1text.moc"
