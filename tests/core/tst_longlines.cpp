// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LongLines.h"

#include <QTest>

// Long lines cut for display: the shown text, and lines and columns
// carried between it and the file.
class tst_LongLines : public QObject
{
    Q_OBJECT

private slots:
    void longest_data();
    void longest();
    void cut_data();
    void cut();
    void lineMap_data();
    void lineMap();
};

void tst_LongLines::longest_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qint64>("line");
    QTest::newRow("empty") << QByteArray() << qsizetype(0) << qint64(0);
    QTest::newRow("one line, no break") << QByteArray("abcdef") << qsizetype(6) << qint64(0);
    QTest::newRow("LF") << QByteArray("ab\nabcd\nabc\n") << qsizetype(4) << qint64(1);
    QTest::newRow("CR LF is one break") << QByteArray("ab\r\nabc\r\na") << qsizetype(3) << qint64(1);
    QTest::newRow("lone CR ends a line") << QByteArray("a\rabcde\rab") << qsizetype(5) << qint64(1);
    QTest::newRow("CR then CR LF") << QByteArray("x\r\r\nabcd") << qsizetype(4) << qint64(2);
    QTest::newRow("first of equals") << QByteArray("abc\nxyz") << qsizetype(3) << qint64(0);
}

void tst_LongLines::longest()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, length);
    QFETCH(qint64, line);
    const LongLines::Longest result = LongLines::longest(text);
    QCOMPARE(result.length, length);
    QCOMPARE(result.line, line);
}

void tst_LongLines::cut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("nothing long") << QByteArray("abc\ndef\n") << QByteArray("\n") << QByteArray("abc\ndef\n");
    QTest::newRow("exactly a piece stays") << QByteArray("abcd\r\nx") << QByteArray("\r\n") << QByteArray("abcd\r\nx");
    QTest::newRow("one line, no break") << QByteArray("abcdefghij") << QByteArray("\r\n")
                                        << QByteArray("abcd\r\nefgh\r\nij");
    QTest::newRow("long line between others, CR LF kept") << QByteArray("a\r\nabcdefgh\r\nb\r\n") << QByteArray("\r\n")
                                                          << QByteArray("a\r\nabcd\r\nefgh\r\nb\r\n");
    QTest::newRow("two long lines, lone CR") << QByteArray("abcde\rxy\rabcdefghi") << QByteArray("\r")
                                             << QByteArray("abcd\re\rxy\rabcd\refgh\ri");
}

void tst_LongLines::cut()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, lineBreak);
    QFETCH(QByteArray, shown);
    const LongLines lines(text, lineBreak, 4);
    QCOMPARE(lines.shown(), shown);
}

// The file "a", "abcdefghij" (three pieces of 4), "b", "abcde" (two), "c":
// shown as a | abcd efgh ij | b | abcd e | c.
void tst_LongLines::lineMap_data()
{
    QTest::addColumn<qint64>("shownLine");
    QTest::addColumn<qsizetype>("shownColumn");
    QTest::addColumn<qint64>("fileLine");
    QTest::addColumn<qsizetype>("fileColumn");
    QTest::newRow("before any cut") << qint64(0) << qsizetype(0) << qint64(0) << qsizetype(0);
    QTest::newRow("first piece") << qint64(1) << qsizetype(2) << qint64(1) << qsizetype(2);
    QTest::newRow("second piece") << qint64(2) << qsizetype(1) << qint64(1) << qsizetype(5);
    QTest::newRow("last piece") << qint64(3) << qsizetype(1) << qint64(1) << qsizetype(9);
    QTest::newRow("between cuts") << qint64(4) << qsizetype(0) << qint64(2) << qsizetype(0);
    QTest::newRow("second cut, second piece") << qint64(6) << qsizetype(0) << qint64(3) << qsizetype(4);
    QTest::newRow("after both") << qint64(7) << qsizetype(1) << qint64(4) << qsizetype(1);
    QTest::newRow("end of a cut line") << qint64(3) << qsizetype(2) << qint64(1) << qsizetype(10);
}

void tst_LongLines::lineMap()
{
    QFETCH(qint64, shownLine);
    QFETCH(qsizetype, shownColumn);
    QFETCH(qint64, fileLine);
    QFETCH(qsizetype, fileColumn);
    const LongLines lines(QByteArray("a\nabcdefghij\nb\nabcde\nc"), "\n", 4);
    QCOMPARE(lines.shown(), QByteArray("a\nabcd\nefgh\nij\nb\nabcd\ne\nc"));
    qint64 line = -1;
    qsizetype column = -1;
    lines.toFile(shownLine, shownColumn, &line, &column);
    QCOMPARE(line, fileLine);
    QCOMPARE(column, fileColumn);
    // A file line maps to the shown line of its first piece.
    if (fileColumn < 4)
        QCOMPARE(lines.shownLine(fileLine), shownLine);
    // And back: a file place is shown in the piece that holds it.
    lines.toShown(fileLine, fileColumn, &line, &column);
    QCOMPARE(line, shownLine);
    QCOMPARE(column, shownColumn);
}

QTEST_GUILESS_MAIN(tst_LongLines)
#include "tst_longlines.moc"
