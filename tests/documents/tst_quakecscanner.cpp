// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "core/QuakeCScanner.h"

#include <QTest>

// Each expected style string holds one letter per byte of the text:
// . default, c comment, b block comment, k keyword, w second word list,
// s string, n number, f builtin function.
class tst_QuakeCScanner : public QObject
{
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void blockCommentAcrossPieces();
    void languageDefinition();
    void extraBuiltins();
    void foldLevels_data();
    void foldLevels();
    void foldLevelsAcrossPieces();

private:
    static QString letters(const QByteArray &styles);
};

QString tst_QuakeCScanner::letters(const QByteArray &styles)
{
    static const char names[] = ".cbkwsnf";
    QString result;
    for (char style : styles)
        result += QLatin1Char(style >= 0 && style < QuakeCScanner::StyleCount ? names[int(style)] : '?');
    return result;
}

void tst_QuakeCScanner::styles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("keyword") << QByteArray("void x;") << "kkkk...";
    QTest::newRow("case matters") << QByteArray("VOID Void") << ".........";
    QTest::newRow("keyword inside a word") << QByteArray("voids avoid") << "...........";
    QTest::newRow("dotted keyword") << QByteArray(".float frags;") << "kkkkkk.......";
    QTest::newRow("dotted non-keyword") << QByteArray(".foo float") << ".....kkkkk";
    QTest::newRow("upper constants") << QByteArray("TRUE true") << "kkkk.....";
    QTest::newRow("second words") << QByteArray("$frame $cd $frames") << "wwwwww.www........";
    QTest::newRow("line comment") << QByteArray("x; // void\ny") << "...ccccccc..";
    QTest::newRow("block comment") << QByteArray("a /* if */ if") << "..bbbbbbbb.kk";
    QTest::newRow("block comment lines") << QByteArray("/* a\nb */c") << "bbbbbbbbb.";
    QTest::newRow("unclosed block") << QByteArray("/* a\nb") << "bbbbbb";
    QTest::newRow("string") << QByteArray("\"void\" void") << "ssssss.kkkk";
    QTest::newRow("escaped quote") << QByteArray("\"a\\\"b\" if") << "ssssss.kk";
    QTest::newRow("escaped backslash") << QByteArray("\"a\\\\\" if") << "sssss.kk";
    QTest::newRow("string stops at line end") << QByteArray("\"abc\nif") << "ssss.kk";
    QTest::newRow("comment in string") << QByteArray("\"//\" if") << "ssss.kk";
    QTest::newRow("numbers") << QByteArray("1 2.5 .5 x1") << "n.nnn.nn...";
    QTest::newRow("high bytes") << QByteArray("\xe9if \x80") << ".kk..";
    QTest::newRow("NUL byte") << QByteArray("if\0if", 5) << "kk.kk";
    QTest::newRow("builtin") << QByteArray("sprint(self, x);") << "ffffff..........";
    QTest::newRow("builtin case matters") << QByteArray("writebyte WriteByte") << "..........fffffffff";
    QTest::newRow("builtin inside a word") << QByteArray("my_spawn spawner") << "................";
    QTest::newRow("builtin in a comment") << QByteArray("// random") << "ccccccccc";
}

void tst_QuakeCScanner::styles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    QByteArray styles(text.size(), '\x7f');
    scanner.scan(text.constData(), text.size(), false, styles.data());
    QCOMPARE(letters(styles), expected);
}

void tst_QuakeCScanner::blockCommentAcrossPieces()
{
    const QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray first("if /* open\n");
    QByteArray styles(first.size(), 0);
    QVERIFY(scanner.scan(first.constData(), first.size(), false, styles.data()));

    const QByteArray second("still void */ void\n");
    styles.fill(0, second.size());
    QVERIFY(!scanner.scan(second.constData(), second.size(), true, styles.data()));
    QCOMPARE(letters(styles), QStringLiteral("bbbbbbbbbbbbb.kkkk."));
}

void tst_QuakeCScanner::languageDefinition()
{
    const QuakeCLanguage language = QuakeCLanguage::build(TlvFuncs::quakeCKeywords());
    QVERIFY(language.caseSensitive);
    QCOMPARE(language.secondWords, QStringLiteral("$frame\n$cd\n$model\n$origin\n$base\n$skin"));
    QCOMPARE(language.lineComment, QStringLiteral("//"));
    QCOMPARE(language.blockCommentOpen, QStringLiteral("/*"));
    QCOMPARE(language.blockCommentClose, QStringLiteral("*/"));
    QCOMPARE(language.stringDelimiter, QLatin1Char('"'));
    QCOMPARE(language.escapeCharacter, QLatin1Char('\\'));
    QCOMPARE(language.statementTerminator, QStringLiteral(";"));
    QCOMPARE(language.kind, 0);
    QVERIFY(language == QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
}

void tst_QuakeCScanner::extraBuiltins()
{
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray text("mybuiltin(1);");
    QByteArray styles(text.size(), 0);
    scanner.scan(text.constData(), text.size(), false, styles.data());
    QCOMPARE(letters(styles), QStringLiteral("..........n.."));
    scanner.setExtraBuiltins({"mybuiltin"});
    scanner.scan(text.constData(), text.size(), false, styles.data());
    QCOMPARE(letters(styles), QStringLiteral("fffffffff.n.."));
}

// One entry per line: the fold level, "h" for a line that opens a block,
// then "/" and the depth at the line's end.
static QString foldText(const QList<QuakeCScanner::LineFold> &folds)
{
    QStringList lines;
    for (const QuakeCScanner::LineFold &fold : folds)
        lines << QStringLiteral("%1%2/%3").arg(fold.level).arg(fold.header ? "h" : "").arg(fold.endDepth);
    return lines.join(QLatin1Char(' '));
}

void tst_QuakeCScanner::foldLevels_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("expected");

    QTest::newRow("flat") << QByteArray("a;\nb;\n") << 0 << "0/0 0/0";
    QTest::newRow("block") << QByteArray("void() f =\n{\n\tx;\n};\n") << 0 << "0/0 0h/1 1/1 1/0";
    QTest::newRow("brace on the header line") << QByteArray("if (a) {\n\tb;\n}\n") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("nested") << QByteArray("{\n{\nx;\n}\n}") << 0 << "0h/1 1h/2 2/2 2/1 1/0";
    QTest::newRow("else between blocks") << QByteArray("if (a) {\nb;\n} else {\nc;\n}") << 0
                                         << "0h/1 1/1 0h/1 1/1 1/0";
    QTest::newRow("one-line block") << QByteArray("{ x; }\ny;") << 0 << "0/0 0/0";
    QTest::newRow("braces in a string") << QByteArray("s = \"{\";\nt;") << 0 << "0/0 0/0";
    QTest::newRow("braces in comments") << QByteArray("// {\n/* } */\nx;") << 0 << "0/0 0/0 0/0";
    QTest::newRow("block comment") << QByteArray("/* a\nb\n*/\nx;") << 0 << "0h/1 1/1 1/0 0/0";
    QTest::newRow("brace in a block comment") << QByteArray("/*\n{\n*/") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("unclosed block") << QByteArray("{\nx;\n") << 0 << "0h/1 1/1";
    QTest::newRow("unclosed comment") << QByteArray("/*\nx") << 0 << "0h/1 1/1";
    QTest::newRow("extra closing") << QByteArray("}\n}\n{\nx") << 0 << "0/0 0/0 0h/1 1/1";
    QTest::newRow("CR LF and CR breaks") << QByteArray("{\r\nx;\r}\r\n") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("starting inside a block") << QByteArray("x;\n}\n") << 2 << "2/2 2/1";
    QTest::newRow("last line without a break") << QByteArray("{") << 0 << "0h/1";
}

void tst_QuakeCScanner::foldLevels()
{
    QFETCH(QByteArray, text);
    QFETCH(int, depth);
    QFETCH(QString, expected);
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    QByteArray styles(text.size(), 0);
    QList<QuakeCScanner::LineFold> folds;
    scanner.scan(text.constData(), text.size(), false, styles.data(), depth, &folds);
    QCOMPARE(foldText(folds), expected);
}

void tst_QuakeCScanner::foldLevelsAcrossPieces()
{
    // An editor folds a piece at a time, each from the end of the line before.
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray first("void() f =\n{\n\t/* a\n");
    const QByteArray second("\tb */\n\tif (x) {\n\t}\n}\n");
    const QByteArray whole = first + second;
    QByteArray styles(whole.size(), 0);
    QList<QuakeCScanner::LineFold> all;
    scanner.scan(whole.constData(), whole.size(), false, styles.data(), 0, &all);
    QList<QuakeCScanner::LineFold> pieces;
    const bool open = scanner.scan(first.constData(), first.size(), false, styles.data(), 0, &pieces);
    QVERIFY(open);
    scanner.scan(second.constData(), second.size(), open, styles.data(), pieces.last().endDepth, &pieces);
    QCOMPARE(foldText(pieces), foldText(all));
    QCOMPARE(foldText(all), QStringLiteral("0/0 0h/1 1h/2 2/1 1h/2 2/1 1/0"));
}

QTEST_GUILESS_MAIN(tst_QuakeCScanner)
#include "tst_quakecscanner.moc"
