// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcLexer.h"

#include <QTest>

// The QuakeC lexer of both dialects: what each piece of text reads as, the
// flags, and where every token and comment lies with each kind of line end.
class tst_QcLexer : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void operators_data();
    void operators();
    void flags_data();
    void flags();
    void positions_data();
    void positions();
    void comments_data();
    void comments();
    void endRepeats();
    void hostileBytes();
};

namespace {

const char *kindName(QcToken::Kind kind)
{
    switch (kind) {
    case QcToken::End: return "End";
    case QcToken::Name: return "Name";
    case QcToken::Number: return "Number";
    case QcToken::String: return "String";
    case QcToken::Char: return "Char";
    case QcToken::Vector: return "Vector";
    case QcToken::Punct: return "Punct";
    case QcToken::FrameMacro: return "FrameMacro";
    case QcToken::Directive: return "Directive";
    case QcToken::Hash: return "Hash";
    case QcToken::Unknown: return "Unknown";
    }
    return "?";
}

// "Kind:text" for every token but the End one, a space between.
QString dump(const QByteArray &text)
{
    const QcLexer::Result result = QcLexer::tokenize(text);
    QStringList parts;
    for (const QcToken &token : result.tokens) {
        if (token.kind == QcToken::End)
            break;
        parts << QString::fromLatin1(kindName(token.kind)) + QLatin1Char(':')
                     + QString::fromLatin1(token.text(text).toByteArray());
    }
    return parts.join(QLatin1Char(' '));
}

QString flagNames(quint8 flags)
{
    QStringList names;
    if (flags & QcToken::LineStart)
        names << QStringLiteral("LineStart");
    if (flags & QcToken::SpaceBefore)
        names << QStringLiteral("SpaceBefore");
    if (flags & QcToken::Unclosed)
        names << QStringLiteral("Unclosed");
    if (flags & QcToken::IntegerForm)
        names << QStringLiteral("IntegerForm");
    return names.join(QLatin1Char('|'));
}

} // namespace

void tst_QcLexer::tokens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    // Names and keywords of both dialects
    QTest::newRow("names") << QByteArray("float self_x _a9 ent.origin")
                           << "Name:float Name:self_x Name:_a9 Name:ent Punct:. Name:origin";
    QTest::newRow("high bytes are letters") << QByteArray("caf\xe9 \x80\xff")
                                            << QString::fromLatin1("Name:caf\xe9 Name:\x80\xff");
    QTest::newRow("name then digits") << QByteArray("a1b2 9x") << "Name:a1b2 Number:9 Name:x";

    // Numbers
    QTest::newRow("integer") << QByteArray("12") << "Number:12";
    QTest::newRow("float") << QByteArray("1.5") << "Number:1.5";
    QTest::newRow("leading dot") << QByteArray(".5") << "Number:.5";
    QTest::newRow("trailing dot") << QByteArray("1.;") << "Number:1. Punct:;";
    QTest::newRow("exponent") << QByteArray("1e3 2E+4 3e-2") << "Number:1e3 Number:2E+4 Number:3e-2";
    QTest::newRow("e without digits is a name") << QByteArray("1e") << "Number:1 Name:e";
    QTest::newRow("hex") << QByteArray("0x1F 0X1f 0xff") << "Number:0x1F Number:0X1f Number:0xff";
    QTest::newRow("integer suffix") << QByteArray("3i 0x10i 7u") << "Number:3i Number:0x10i Number:7u";
    QTest::newRow("float suffix") << QByteArray("2f 1.5f") << "Number:2f Number:1.5f";
    QTest::newRow("range is not a number") << QByteArray("1..5") << "Number:1 Punct:.. Number:5";
    QTest::newRow("member after number") << QByteArray("v_x.5") << "Name:v_x Number:.5";
    QTest::newRow("negative is two tokens") << QByteArray("-1") << "Punct:- Number:1";

    // Strings, characters, vectors
    QTest::newRow("string") << QByteArray("\"hello world\"") << "String:\"hello world\"";
    QTest::newRow("string escapes") << QByteArray(R"("a\"b\\" x)") << R"(String:"a\"b\\" Name:x)";
    QTest::newRow("string with newline escape") << QByteArray(R"("line\n")") << R"(String:"line\n")";
    QTest::newRow("empty string") << QByteArray("\"\"") << "String:\"\"";
    QTest::newRow("comment inside string") << QByteArray("\"//x\" y") << "String:\"//x\" Name:y";
    QTest::newRow("char") << QByteArray("'a'") << "Char:'a'";
    QTest::newRow("escaped char") << QByteArray(R"('\n' '\'')") << R"(Char:'\n' Char:'\'')";
    QTest::newRow("blank char") << QByteArray("' '") << "Char:' '";
    QTest::newRow("vector") << QByteArray("'0 0 1'") << "Vector:'0 0 1'";
    QTest::newRow("vector of names") << QByteArray("'x y z'") << "Vector:'x y z'";
    QTest::newRow("negative vector") << QByteArray("'-1 0.5 -.25'") << "Vector:'-1 0.5 -.25'";
    QTest::newRow("empty quotes") << QByteArray("''") << "Vector:''";

    // Frames and $ lines
    QTest::newRow("frame in code") << QByteArray("self.frame = $run1;")
                                   << "Name:self Punct:. Name:frame Punct:= FrameMacro:$run1 Punct:;";
    QTest::newRow("digit frame") << QByteArray("x = $0;") << "Name:x Punct:= FrameMacro:$0 Punct:;";
    QTest::newRow("digit frame at line start") << QByteArray("$0") << "FrameMacro:$0";
    QTest::newRow("frame line") << QByteArray("$frame stand1 stand2")
                                << "Directive:$frame Name:stand1 Name:stand2";
    QTest::newRow("cd line") << QByteArray("$cd id1/models/player_4")
                             << "Directive:$cd Name:id1 Punct:/ Name:models Punct:/ Name:player_4";
    QTest::newRow("indented frame line") << QByteArray("  $frame a") << "Directive:$frame Name:a";
    QTest::newRow("frame state")
        << QByteArray("void() a1 = [$stand1, a2] {};")
        << "Name:void Punct:( Punct:) Name:a1 Punct:= Punct:[ FrameMacro:$stand1 Punct:, Name:a2 Punct:] "
           "Punct:{ Punct:} Punct:;";
    QTest::newRow("lone dollar") << QByteArray("$ x") << "Unknown:$ Name:x";

    // Hashes: directives, builtins
    QTest::newRow("directive") << QByteArray("#define X 1") << "Hash:# Name:define Name:X Number:1";
    QTest::newRow("spaced directive") << QByteArray("#  include \"a.qc\"")
                                      << "Hash:# Name:include String:\"a.qc\"";
    QTest::newRow("builtin") << QByteArray("void() f = #12;")
                             << "Name:void Punct:( Punct:) Name:f Punct:= Hash:# Number:12 Punct:;";
    QTest::newRow("named builtin") << QByteArray("= #0:name;")
                                   << "Punct:= Hash:# Number:0 Punct:: Name:name Punct:;";
    QTest::newRow("paste") << QByteArray("a ## b #x") << "Name:a Hash:## Name:b Hash:# Name:x";

    // Bytes that open no token
    QTest::newRow("unknown bytes") << QByteArray("`@\x01") << "Unknown:` Unknown:@ Unknown:\x01";
    QTest::newRow("stray backslash") << QByteArray("a \\ b") << "Name:a Unknown:\\ Name:b";
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("blanks only") << QByteArray(" \t\f\v\n\r\n") << QString();
}

void tst_QcLexer::tokens()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(dump(text), expected);
}

void tst_QcLexer::operators_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    const char *single[] = {"+", "-", "*", "/", "%", "=", "<", ">", "!", "&", "|", "^", "~",
                            "?", ":", ";", ",", ".", "(", ")", "{", "}", "[", "]"};
    for (const char *op : single)
        QTest::newRow(op) << QByteArray(op) << QStringLiteral("Punct:") + QLatin1String(op);
    const char *longer[] = {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=",
                            "|=", "^=", "<<", ">>", "->", "::", "><", "**", "*^", "^^", "..", "...", "<<=",
                            ">>=", "&~=", "**=", "<=>"};
    for (const char *op : longer)
        QTest::newRow(op) << QByteArray(op) << QStringLiteral("Punct:") + QLatin1String(op);

    QTest::newRow("longest match") << QByteArray("a+++b") << "Name:a Punct:++ Punct:+ Name:b";
    QTest::newRow("shift assign") << QByteArray("x<<=1") << "Name:x Punct:<<= Number:1";
    QTest::newRow("and not is two") << QByteArray("a&~b") << "Name:a Punct:& Punct:~ Name:b";
    QTest::newRow("and not assign") << QByteArray("a&~=b") << "Name:a Punct:&~= Name:b";
    QTest::newRow("conditional") << QByteArray("a?b:c") << "Name:a Punct:? Name:b Punct:: Name:c";
    QTest::newRow("elvis is two") << QByteArray("a?:c") << "Name:a Punct:? Punct:: Name:c";
    QTest::newRow("scope") << QByteArray("a::b") << "Name:a Punct::: Name:b";
    QTest::newRow("arrow") << QByteArray("p->x") << "Name:p Punct:-> Name:x";
    QTest::newRow("cross") << QByteArray("v><w") << "Name:v Punct:>< Name:w";
    QTest::newRow("variadic") << QByteArray("void(...) f") << "Name:void Punct:( Punct:... Punct:) Name:f";
    QTest::newRow("four dots") << QByteArray("....") << "Punct:... Punct:.";
    QTest::newRow("dot before digit is a number") << QByteArray("..5") << "Punct:.. Number:5";
    QTest::newRow("decrement minus") << QByteArray("a---b") << "Name:a Punct:-- Punct:- Name:b";
    QTest::newRow("field") << QByteArray(".float x;") << "Punct:. Name:float Name:x Punct:;";
}

void tst_QcLexer::operators()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(dump(text), expected);
}

void tst_QcLexer::flags_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // per token, the End one left out

    QTest::newRow("line starts and spaces")
        << QByteArray("a b\n  c(d)") << QStringList{"LineStart", "SpaceBefore", "LineStart|SpaceBefore", "", "", ""};
    QTest::newRow("first token after a comment") << QByteArray("/* x */a") << QStringList{"LineStart|SpaceBefore"};
    QTest::newRow("splice is no line start")
        << QByteArray("#define X 1 \\\n  + 2\nY")
        << QStringList{"LineStart", "", "SpaceBefore", "SpaceBefore|IntegerForm", "SpaceBefore",
                       "SpaceBefore|IntegerForm", "LineStart|SpaceBefore"};
    QTest::newRow("splice with CR LF") << QByteArray("a\\\r\nb\r\nc")
                                       << QStringList{"LineStart", "SpaceBefore", "LineStart|SpaceBefore"};
    QTest::newRow("block comment across lines keeps the line")
        << QByteArray("a /*\n*/ b\nc") << QStringList{"LineStart", "SpaceBefore", "LineStart|SpaceBefore"};
    QTest::newRow("comment at line start") << QByteArray("a\n/*\n*/ b")
                                           << QStringList{"LineStart", "LineStart|SpaceBefore"};
    QTest::newRow("integer forms") << QByteArray("12 0x1F 3i 1.5 1e3 2f .5")
                                   << QStringList{"LineStart|IntegerForm", "SpaceBefore|IntegerForm",
                                                  "SpaceBefore|IntegerForm", "SpaceBefore", "SpaceBefore",
                                                  "SpaceBefore", "SpaceBefore"};
    QTest::newRow("unclosed string") << QByteArray("\"abc\nd") << QStringList{"LineStart|Unclosed",
                                                                             "LineStart|SpaceBefore"};
    QTest::newRow("unclosed string at the end") << QByteArray("x \"ab\\\"") << QStringList{"LineStart",
                                                                                         "SpaceBefore|Unclosed"};
    QTest::newRow("unclosed char") << QByteArray("'a") << QStringList{"LineStart|Unclosed"};
    QTest::newRow("unclosed vector") << QByteArray("'1 2 3\n;") << QStringList{"LineStart|Unclosed",
                                                                               "LineStart|SpaceBefore"};
    QTest::newRow("backslash before line end in string")
        << QByteArray("\"a\\\nb") << QStringList{"LineStart|Unclosed", "LineStart|SpaceBefore"};
    QTest::newRow("space before the end") << QByteArray("a ") << QStringList{"LineStart"};
}

void tst_QcLexer::flags()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const QcLexer::Result result = QcLexer::tokenize(text);
    QStringList got;
    for (const QcToken &token : result.tokens) {
        if (token.kind != QcToken::End)
            got << flagNames(token.flags);
    }
    QCOMPARE(got, expected);
}

void tst_QcLexer::positions_data()
{
    QTest::addColumn<QByteArray>("text");
    // "start line column length" per token, End included
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("LF") << QByteArray("ab c\n\tdef\n") << QStringList{"0 0 0 2", "3 0 3 1", "6 1 1 3", "10 2 0 0"}
                        << 3;
    QTest::newRow("CR LF") << QByteArray("ab c\r\n\tdef\r\n")
                           << QStringList{"0 0 0 2", "3 0 3 1", "7 1 1 3", "12 2 0 0"} << 3;
    QTest::newRow("lone CR") << QByteArray("ab c\r\tdef\rx") << QStringList{"0 0 0 2", "3 0 3 1", "6 1 1 3",
                                                                          "10 2 0 1", "11 2 1 0"}
                             << 3;
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{"0 0 0 1", "4 2 0 1", "5 2 1 0"} << 3;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"0 0 0 1", "3 2 0 1", "4 2 1 0"}
                                         << 3;
    QTest::newRow("splice counts a line") << QByteArray("a \\\n b\nc")
                                          << QStringList{"0 0 0 1", "5 1 1 1", "7 2 0 1", "8 2 1 0"} << 3;
    QTest::newRow("block comment lines") << QByteArray("/* 1\n2\r\n3 */ x") << QStringList{"13 2 5 1", "14 2 6 0"}
                                         << 3;
    QTest::newRow("line comment then code") << QByteArray("// a b\r\nx") << QStringList{"8 1 0 1", "9 1 1 0"} << 2;
    QTest::newRow("unclosed comment") << QByteArray("x /* y\nz") << QStringList{"0 0 0 1", "8 1 1 0"} << 2;
    QTest::newRow("string and vector") << QByteArray("s = \"a b\"; v = '1 2 3';")
                                       << QStringList{"0 0 0 1", "2 0 2 1", "4 0 4 5", "9 0 9 1", "11 0 11 1",
                                                      "13 0 13 1", "15 0 15 7", "22 0 22 1", "23 0 23 0"}
                                       << 1;
    QTest::newRow("empty") << QByteArray() << QStringList{"0 0 0 0"} << 1;
}

void tst_QcLexer::positions()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QFETCH(int, lineCount);
    const QcLexer::Result result = QcLexer::tokenize(text);
    QStringList got;
    for (const QcToken &token : result.tokens)
        got << QStringLiteral("%1 %2 %3 %4").arg(token.start).arg(token.line).arg(token.column).arg(token.length);
    QCOMPARE(got, expected);
    QCOMPARE(result.lineCount, lineCount);
    QCOMPARE(result.tokens.back().kind, QcToken::End);
}

void tst_QcLexer::comments_data()
{
    QTest::addColumn<QByteArray>("text");
    // "start length firstLine lastLine" plus "own", "block", "unclosed" as they hold
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("line comment") << QByteArray("x // note\ny") << QStringList{"2 7 0 0"};
    QTest::newRow("own line comment") << QByteArray("  // note\r\ny") << QStringList{"2 7 0 0 own"};
    QTest::newRow("block comment") << QByteArray("x /* a\nb */ y") << QStringList{"2 9 0 1 block"};
    // Only blanks and comments before it: on its own line still.
    QTest::newRow("two comments") << QByteArray("/*a*/ //b") << QStringList{"0 5 0 0 own block", "6 3 0 0 own"};
    QTest::newRow("comment after code") << QByteArray("x; /*a*/") << QStringList{"3 5 0 0 block"};
    QTest::newRow("unclosed block") << QByteArray("x /* a\r\nb") << QStringList{"2 7 0 1 block unclosed"};
    QTest::newRow("comment marks in a string") << QByteArray("\"/* x */\"") << QStringList{};
    QTest::newRow("block comment ends a line comment's look")
        << QByteArray("/* // */ x") << QStringList{"0 8 0 0 own block"};
}

void tst_QcLexer::comments()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const QcLexer::Result result = QcLexer::tokenize(text, true);
    QStringList got;
    for (const QcLexer::Comment &comment : result.comments) {
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(comment.start)
                           .arg(comment.length)
                           .arg(comment.firstLine)
                           .arg(comment.lastLine);
        if (comment.ownLine)
            line += QStringLiteral(" own");
        if (comment.block)
            line += QStringLiteral(" block");
        if (comment.unclosed)
            line += QStringLiteral(" unclosed");
        got << line;
    }
    QCOMPARE(got, expected);
    QVERIFY(QcLexer::tokenize(text, false).comments.empty());
}

void tst_QcLexer::endRepeats()
{
    const QByteArray text("a");
    QcLexer lexer(text);
    QCOMPARE(lexer.next().kind, QcToken::Name);
    for (int i = 0; i < 3; ++i) {
        const QcToken end = lexer.next();
        QCOMPARE(end.kind, QcToken::End);
        QCOMPARE(end.start, 1);
        QCOMPARE(end.length, 0);
    }
}

// Every byte value, and pieces that stop at the text's end, read without
// fault: the tokens cover the text in order and never overlap.
void tst_QcLexer::hostileBytes()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const QByteArray pieces[] = {all, "\"", "'", "/*", "$", "#", "0x", "1e", "1e+", "\\", "\\\r", "'\\", "\"\\",
                                 "..", "<=", "&~"};
    for (const QByteArray &text : pieces) {
        const QcLexer::Result result = QcLexer::tokenize(text, true);
        int at = 0;
        for (const QcToken &token : result.tokens) {
            QVERIFY(token.start >= at);
            QVERIFY(token.start + token.length <= text.size());
            QVERIFY(token.kind == QcToken::End || token.length > 0);
            at = token.start + token.length;
        }
        QCOMPARE(result.tokens.back().kind, QcToken::End);
    }
}

QTEST_GUILESS_MAIN(tst_QcLexer)
#include "tst_qclexer.moc"
