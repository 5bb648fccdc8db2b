// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "core/QuakeCScanner.h"

#include <QTest>

// Each expected style string holds one letter per byte of the text:
// . default, c comment, b block comment, k keyword, w second word list,
// s string, n number, f builtin function, p preprocessor line, i inactive.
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
    void dialectKeywords();
    void inactiveLines_data();
    void inactiveLines();
    void inactiveLinesKeepFolds();
    void piecesMatchTheWhole_data();
    void piecesMatchTheWhole();

private:
    static QString letters(const QByteArray &styles);
};

QString tst_QuakeCScanner::letters(const QByteArray &styles)
{
    static const char names[] = ".cbkwsnfpi";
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

    // The current compilers' keywords, with the ones the shared list had already.
    static const char *const dialectWords[] = {
        "enum", "enumflags", "class", "typedef", "struct", "union", "switch", "case", "default", "const",
        "var", "nosave", "inline", "static", "noref", "shared", "optional", "local", "extern", "virtual",
        "nonvirtual", "int", "__variant", "unsigned", "sizeof", "for", "goto", "break", "continue",
        "__NULL__", "__FILE__", "__LINE__", "__FUNC__", "this", "super", "thinktime", "until", "state",
    };
    for (const char *word : dialectWords) {
        QTest::addRow("current keyword %s", word)
            << QByteArray(word) + " x;" << QString(qsizetype(qstrlen(word)), QLatin1Char('k')) + "...";
    }
    QTest::newRow("current keyword inside a name") << QByteArray("states enumflag") << "...............";
    QTest::newRow("current keyword case matters") << QByteArray("STATE Enum") << "..........";
    QTest::newRow("current keyword as a field") << QByteArray("self.state = 1;") << ".............n.";
    QTest::newRow("current keyword after a field") << QByteArray("self.x state") << ".......kkkkk";

    QTest::newRow("hex and integer numbers") << QByteArray("0x1F 3i 7u") << "nnnn.nn.nn";
    QTest::newRow("exponents") << QByteArray("1e-3 2.5e+2") << "nnnn.nnnnnn";
    QTest::newRow("NUL after a hex number") << QByteArray("0x1F\0if", 7) << "nnnn.kk";
    QTest::newRow("vector") << QByteArray("'0 0 1'") << ".n.n.n.";
    QTest::newRow("vector signs and fractions") << QByteArray("'-1 .5 2'") << "..n.nn.n.";
    QTest::newRow("vector words") << QByteArray("'x y if'") << "........";
    QTest::newRow("comment marks in a vector") << QByteArray("'1 // 2' x") << ".n....n...";
    QTest::newRow("unclosed vector ends at the line end") << QByteArray("'1 2\nif") << ".n.n.kk";
    QTest::newRow("characters") << QByteArray("'a' '\\n'") << "nnn.nnnn";
    QTest::newRow("frame macro") << QByteArray("[$walk1, x]") << "...........";

    QTest::newRow("define") << QByteArray("#define MAX 10") << "pppppppppppppp";
    QTest::newRow("keywords on a preprocessor line") << QByteArray("#define F float sprint")
                                                     << "pppppppppppppppppppppp";
    QTest::newRow("string on a preprocessor line") << QByteArray("#include \"defs.qc\"")
                                                   << "pppppppppsssssssss";
    QTest::newRow("comment on a preprocessor line") << QByteArray("#ifdef X // why") << "pppppppppcccccc";
    QTest::newRow("block comment on a preprocessor line") << QByteArray("#endif /* X */") << "pppppppbbbbbbb";
    QTest::newRow("indented directive") << QByteArray("  #endif\nx") << "..pppppp..";
    QTest::newRow("indented line after a directive") << QByteArray("#define A\n  x") << "ppppppppp....";
    QTest::newRow("blanks after the hash") << QByteArray("#  if X") << "ppppppp";
    QTest::newRow("continuation line") << QByteArray("#define A 1 \\\n 2\nx") << "pppppppppppppppp..";
    QTest::newRow("continuation after CR LF") << QByteArray("#define A \\\r\n1\r\nx") << "pppppppppppppp...";
    QTest::newRow("backslash in a line comment") << QByteArray("#define A // c \\\nx")
                                                 << "ppppppppppcccccc..";
    QTest::newRow("block comment carries the line on") << QByteArray("#define A /* x\ny */ 1\nz")
                                                       << "ppppppppppbbbbbbbbbpp..";
    QTest::newRow("hash after code and a comment") << QByteArray("x; /* a\n*/ #define\n")
                                                   << "...bbbbbbb.........";
    QTest::newRow("hash after a comment opening the line") << QByteArray("/* c */ #if X") << "bbbbbbb.ppppp";
    QTest::newRow("hash after a splice") << QByteArray("x \\\n#y") << "......";
    QTest::newRow("builtin number") << QByteArray("x = #1;") << ".....n.";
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

    QTest::newRow("ifdef") << QByteArray("#ifdef X\na;\n#endif\n") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("if else") << QByteArray("#if A\na;\n#else\nb;\n#endif") << 0 << "0h/1 1/1 0h/1 1/1 1/0";
    QTest::newRow("elif") << QByteArray("#ifndef A\na;\n#elif B\nb;\n#endif") << 0 << "0h/1 1/1 0h/1 1/1 1/0";
    QTest::newRow("blank after the hash") << QByteArray("# ifdef X\na;\n# endif") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("ifdef around a function")
        << QByteArray("#ifdef X\nvoid() f =\n{\n\tx;\n};\n#endif\n") << 0 << "0h/1 1/1 1h/2 2/2 2/1 1/0";
    QTest::newRow("ifdef inside a function")
        << QByteArray("{\n#ifdef X\n\tx;\n#else\n\ty;\n#endif\n}") << 0 << "0h/1 1h/2 2/2 1h/2 2/2 2/1 1/0";
    QTest::newRow("nested ifs") << QByteArray("#if A\n#if B\nx;\n#endif\n#endif") << 0 << "0h/1 1h/2 2/2 2/1 1/0";
    QTest::newRow("region") << QByteArray("#region Monsters\na;\n#endregion") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("pragma region") << QByteArray("#pragma region X\na;\n#pragma endregion") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("other pragma") << QByteArray("#pragma once\na;") << 0 << "0/0 0/0";
    QTest::newRow("stray endif") << QByteArray("#endif\na;") << 0 << "0/0 0/0";
    QTest::newRow("stray else") << QByteArray("#else\na;") << 0 << "0/0 0/0";
    QTest::newRow("stray endif in a block") << QByteArray("{\n#endif\n}") << 0 << "0h/1 1/1 1/0";
    QTest::newRow("unclosed if") << QByteArray("#if A\na;\n") << 0 << "0h/1 1/1";
    QTest::newRow("if in a comment") << QByteArray("// #if\n/*\n#if\n*/\nx;") << 0 << "0/0 0h/1 1/1 1/0 0/0";
    QTest::newRow("if in a string") << QByteArray("x = \"#if\";\ny;") << 0 << "0/0 0/0";
    QTest::newRow("unclosed string ends at its line") << QByteArray("x = \"\n#if\";\ny;") << 0 << "0/0 0h/1 1/1";
    QTest::newRow("if after code") << QByteArray("x; #if A\ny;") << 0 << "0/0 0/0";
    QTest::newRow("braces on a preprocessor line") << QByteArray("#define OPEN {\nx;") << 0 << "0/0 0/0";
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

void tst_QuakeCScanner::dialectKeywords()
{
    // The current compilers' words come with any shared list, which stays as given.
    const QuakeCLanguage language = QuakeCLanguage::build(QStringLiteral("entity"));
    QCOMPARE(language.keywords, QStringLiteral("entity"));
    const QuakeCScanner scanner(language);
    const QByteArray text("entity enum float");
    QByteArray styles(text.size(), 0);
    scanner.scan(text.constData(), text.size(), false, styles.data());
    QCOMPARE(letters(styles), QStringLiteral("kkkkkk.kkkk......"));
}

using LineRanges = QList<QPair<int, int>>;

void tst_QuakeCScanner::inactiveLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<LineRanges>("inactive");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one line") << QByteArray("a;\nif\nb;\n") << 0 << LineRanges{{1, 1}} << "...iii...";
    QTest::newRow("comments too") << QByteArray("// x\n/* y\nz */ if\n") << 0 << LineRanges{{0, 1}}
                                  << "iiiiiiiiiibbbb.kk.";
    QTest::newRow("preprocessor lines too") << QByteArray("#if 0\n#endif\n#if 0\n") << 0 << LineRanges{{1, 1}}
                                            << "ppppp.iiiiiiippppp.";
    QTest::newRow("piece further down") << QByteArray("if\nif\nif") << 10 << LineRanges{{11, 12}} << "kk.iiiii";
    QTest::newRow("ranges outside the piece") << QByteArray("if\n") << 5 << LineRanges{{0, 4}, {6, 9}} << "kk.";
    QTest::newRow("unsorted and overlapping") << QByteArray("a\nb\nc\nd\ne\n") << 0
                                              << LineRanges{{3, 3}, {1, 2}, {2, 3}} << "..iiiiii..";
    QTest::newRow("reversed range") << QByteArray("if\n") << 0 << LineRanges{{1, 0}} << "kk.";
    QTest::newRow("CR LF breaks") << QByteArray("if\r\nif\r\nif") << 0 << LineRanges{{1, 1}} << "kk..iiiikk";
    QTest::newRow("none") << QByteArray("if\nif") << 0 << LineRanges{} << "kk.kk";
}

void tst_QuakeCScanner::inactiveLines()
{
    QFETCH(QByteArray, text);
    QFETCH(int, firstLine);
    QFETCH(LineRanges, inactive);
    QFETCH(QString, expected);
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    scanner.setInactiveLines(inactive);
    QByteArray styles(text.size(), '\x7f');
    scanner.scan(text.constData(), text.size(), firstLine, QuakeCScanner::Carry(), styles.data(), nullptr);
    QCOMPARE(letters(styles), expected);
}

void tst_QuakeCScanner::inactiveLinesKeepFolds()
{
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray text("#if 0\nvoid() f =\n{\n\tx;\n};\n#endif\n");
    QByteArray styles(text.size(), 0);
    QList<QuakeCScanner::LineFold> active;
    scanner.scan(text.constData(), text.size(), 0, QuakeCScanner::Carry(), styles.data(), &active);
    scanner.setInactiveLines({{1, 4}});
    QList<QuakeCScanner::LineFold> inactive;
    scanner.scan(text.constData(), text.size(), 0, QuakeCScanner::Carry(), styles.data(), &inactive);
    QCOMPARE(letters(styles.left(16)), QStringLiteral("ppppp.iiiiiiiiii"));
    QCOMPARE(foldText(inactive), QStringLiteral("0h/1 1/1 1h/2 2/2 2/1 1/0"));
    QVERIFY(inactive == active);
}

// What each line leaves open: the fold depth, the open "#if"s and the
// scanner's flags.
static QString carryText(const QList<QuakeCScanner::LineFold> &folds)
{
    QStringList lines;
    for (const QuakeCScanner::LineFold &fold : folds)
        lines << QStringLiteral("%1%2/%3#%4f%5")
                     .arg(fold.level)
                     .arg(fold.header ? "h" : "")
                     .arg(fold.endDepth)
                     .arg(fold.endConditionals)
                     .arg(fold.endFlags);
    return lines.join(QLatin1Char(' '));
}

void tst_QuakeCScanner::piecesMatchTheWhole_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<LineRanges>("inactive");
    QTest::addColumn<QString>("expectedSecond");

    QTest::newRow("continuation line") << QByteArray("#define A \\\n") << QByteArray("  1 + 2\nx;\n") << LineRanges{}
                                       << "ppppppp....";
    QTest::newRow("continuation after CR LF") << QByteArray("#define A \\\r\n") << QByteArray("1\r\nx\r\n")
                                              << LineRanges{} << "p.....";
    QTest::newRow("block comment on a preprocessor line")
        << QByteArray("#define A /* a\n") << QByteArray(" b */ 1\nx;\n") << LineRanges{} << "bbbbbpp....";
    QTest::newRow("hash after code and a comment") << QByteArray("x; /* a\n") << QByteArray("*/ #if\ny;\n")
                                                   << LineRanges{} << "bb..kk....";
    QTest::newRow("hash after a comment opening the line") << QByteArray("/* a\n") << QByteArray("*/ #if X\ny;\n")
                                                           << LineRanges{} << "bb.ppppp....";
    QTest::newRow("hash after a splice") << QByteArray("x = 1 \\\n") << QByteArray("#y;\n") << LineRanges{}
                                         << "....";
    QTest::newRow("open ifs") << QByteArray("#if A\n{\n") << QByteArray("#else\n}\n#endif\n#endif\n")
                              << LineRanges{} << "ppppp..." "pppppp." "pppppp.";
    QTest::newRow("inactive lines") << QByteArray("#if 0\nif\n") << QByteArray("if\n#endif\nif\n")
                                    << LineRanges{{1, 2}} << "iii" "pppppp." "kk.";
}

void tst_QuakeCScanner::piecesMatchTheWhole()
{
    // An editor colours a piece at a time, each from what the line before left open.
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(LineRanges, inactive);
    QFETCH(QString, expectedSecond);
    QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    scanner.setInactiveLines(inactive);
    const QByteArray whole = first + second;
    QByteArray wholeStyles(whole.size(), 0);
    QList<QuakeCScanner::LineFold> wholeFolds;
    scanner.scan(whole.constData(), whole.size(), 0, QuakeCScanner::Carry(), wholeStyles.data(), &wholeFolds);

    QByteArray firstStyles(first.size(), 0);
    QList<QuakeCScanner::LineFold> folds;
    const QuakeCScanner::Carry carry =
        scanner.scan(first.constData(), first.size(), 0, QuakeCScanner::Carry(), firstStyles.data(), &folds);
    QCOMPARE(carry, folds.last().end());
    QByteArray secondStyles(second.size(), 0);
    scanner.scan(second.constData(), second.size(), int(folds.size()), carry, secondStyles.data(), &folds);

    QCOMPARE(letters(secondStyles), expectedSecond);
    QCOMPARE(letters(firstStyles + secondStyles), letters(wholeStyles));
    QCOMPARE(carryText(folds), carryText(wholeFolds));
}

QTEST_GUILESS_MAIN(tst_QuakeCScanner)
#include "tst_quakecscanner.moc"
