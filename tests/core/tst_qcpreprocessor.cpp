// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcLexer.h"
#include "core/QcPreprocessor.h"

#include <QElapsedTimer>
#include <QTest>

// The preprocessor of the current QuakeC compilers: what each directive
// does to the tokens the parser reads, where every token came from, and that
// broken or hostile input costs a diagnostic, never a crash or a hang.
class tst_QcPreprocessor : public QObject
{
    Q_OBJECT

private slots:
    void expand_data();
    void expand();
    void conditionExpressions_data();
    void conditionExpressions();
    void diagnostics_data();
    void diagnostics();
    void inactiveLines_data();
    void inactiveLines();
    void directives_data();
    void directives();
    void frames_data();
    void frames();
    void dollarLinesLeaveCode();
    void bodyTokensArePlacedInTheDefinition();
    void argumentTokensKeepTheirPlace();
    void nestedExpansionsChain();
    void madeTokensTakeTheCallSite();
    void flagsOfAnExpansion();
    void projectDefines();
    void projectDefinesCarryAcrossRuns();
    void macrosOfAnotherFileAddIt();
    void setMacrosResumes();
    void readAgainTheSame();
    void includes();
    void includeRelativeToTheIncluder();
    void includeProblems_data();
    void includeProblems();
    void includeOnce();
    void includeList();
    void tokensOnly();
    void selfContained();
    void hostile_data();
    void hostile();
    void includeBomb();
    void speed();
};

namespace {

const QString mainFile = QStringLiteral("/p/main.qc");

using Files = QHash<QString, QByteArray>;

QcPreprocessor::IncludeReader readerOf(const Files &files)
{
    return [files](const QString &path) -> std::optional<QByteArray> {
        const auto found = files.constFind(path);
        if (found == files.constEnd())
            return std::nullopt;
        return *found;
    };
}

// The token texts the parser reads, a space between, the End one left out.
QString spelled(const QcPreprocessed &p)
{
    QStringList parts;
    for (const QcSourceToken &t : p.tokens) {
        if (t.kind != QcToken::End)
            parts << QString::fromLatin1(t.text.toByteArray());
    }
    return parts.join(QLatin1Char(' '));
}

// "line:column e|w message" per diagnostic
QStringList diagnosticsOf(const QcPreprocessed &p)
{
    QStringList lines;
    for (const auto &d : p.diagnostics) {
        lines << QStringLiteral("%1:%2 %3 %4")
                     .arg(d.line)
                     .arg(d.column)
                     .arg(d.error ? QLatin1Char('e') : QLatin1Char('w'))
                     .arg(d.message);
    }
    return lines;
}

QcPreprocessed preprocess(const QByteArray &text, const Files &files = {})
{
    QcPreprocessor pp;
    pp.setIncludeReader(readerOf(files));
    return pp.run(mainFile, text);
}

const char *directiveKind(QcPreprocessed::Directive::Kind kind)
{
    switch (kind) {
    case QcPreprocessed::Directive::Define: return "Define";
    case QcPreprocessed::Directive::Undef: return "Undef";
    case QcPreprocessed::Directive::Include: return "Include";
    case QcPreprocessed::Directive::Pragma: return "Pragma";
    case QcPreprocessed::Directive::Message: return "Message";
    case QcPreprocessed::Directive::Warning: return "Warning";
    case QcPreprocessed::Directive::Error: return "Error";
    case QcPreprocessed::Directive::Conditional: return "Conditional";
    case QcPreprocessed::Directive::Dollar: return "Dollar";
    case QcPreprocessed::Directive::Other: return "Other";
    }
    return "?";
}

QString place(const QcSourceToken &t)
{
    return QStringLiteral("%1@%2:%3:%4").arg(t.file).arg(t.line).arg(t.column).arg(t.start);
}

const QcSourceToken *findToken(const QcPreprocessed &p, QByteArrayView text, int nth = 0)
{
    for (const QcSourceToken &t : p.tokens) {
        if (t.text == text && nth-- == 0)
            return &t;
    }
    return nullptr;
}

} // namespace

void tst_QcPreprocessor::expand_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    // Object-like macros
    QTest::newRow("object") << QByteArray("#define X 1\nX + X") << "1 + 1";
    QTest::newRow("empty body") << QByteArray("#define E\na E b") << "a b";
    QTest::newRow("continuation") << QByteArray("#define M 1 + \\\n  2\nM") << "1 + 2";
    QTest::newRow("continuation CR LF") << QByteArray("#define M 1 + \\\r\n  2\r\nM") << "1 + 2";
    QTest::newRow("comment in body") << QByteArray("#define M 1 /* c */ + 2 // d\nM") << "1 + 2";
    QTest::newRow("undef") << QByteArray("#define X 1\n#undef X\nX") << "X";
    QTest::newRow("redefined") << QByteArray("#define X 1\n#define X 2\nX") << "2";
    QTest::newRow("chain") << QByteArray("#define A B\n#define B C\n#define C 3\nA") << "3";
    QTest::newRow("self reference") << QByteArray("#define foo foo + 1\nfoo") << "foo + 1";
    QTest::newRow("mutual reference") << QByteArray("#define a b\n#define b a\na b") << "a b";
    QTest::newRow("not in strings") << QByteArray("#define X 1\n\"X\" 'X' 'X X X'") << "\"X\" 'X' 'X X X'";
    QTest::newRow("whole names only") << QByteArray("#define X 1\nXY X_ _X a.X") << "XY X_ _X a . 1";
    QTest::newRow("used before defined") << QByteArray("X\n#define X 1\nX") << "X 1";
    QTest::newRow("frame is no name") << QByteArray("#define run1 5\nx = $run1;") << "x = $run1 ;";
    QTest::newRow("indented directive") << QByteArray("  #  define X 1\nX") << "1";

    // Function-like macros
    QTest::newRow("call") << QByteArray("#define ADD(a, b) ((a) + (b))\nADD(1, 2)") << "( ( 1 ) + ( 2 ) )";
    QTest::newRow("name alone") << QByteArray("#define F(x) x\nF + F;") << "F + F ;";
    QTest::newRow("space before ( makes it object-like") << QByteArray("#define F (x) x\nF(1)")
                                                         << "( x ) x ( 1 )";
    QTest::newRow("call across lines") << QByteArray("#define F(x) [x]\nF\n(\n1\n)") << "[ 1 ]";
    QTest::newRow("parenthesised comma") << QByteArray("#define F(a, b) a|b\nF((1, 2), 3)") << "( 1 , 2 ) | 3";
    QTest::newRow("empty arguments") << QByteArray("#define F(a, b) <a|b>\nF(,)") << "< | >";
    QTest::newRow("no parameters") << QByteArray("#define F() 7\nF() F") << "7 F";
    QTest::newRow("one empty argument") << QByteArray("#define F(a) [a]\nF()") << "[ ]";
    QTest::newRow("arguments expanded first") << QByteArray("#define V 42\n#define F(x) x\nF(V)") << "42";
    QTest::newRow("argument used twice") << QByteArray("#define V 4\n#define SQ(x) x*x\nSQ(V)") << "4 * 4";
    QTest::newRow("unused argument") << QByteArray("#define K(x) 0\nK(a b c)") << "0";
    QTest::newRow("nested call in argument") << QByteArray("#define F(x) (x)\nF(F(1))") << "( ( 1 ) )";
    QTest::newRow("macro gives a call") << QByteArray("#define ID(x) x\n#define G ID\nG(5)") << "5";
    QTest::newRow("call completed after the expansion")
        << QByteArray("#define LP (\n#define F(x) <x>\nF LP 1)") << "F ( 1 )";
    QTest::newRow("C's rescan example") << QByteArray("#define f(a) a*g\n#define g(a) f(a)\nf(2)(9)")
                                        << "2 * 9 * g";
    QTest::newRow("recursive call") << QByteArray("#define f(x) f(x + 1)\nf(0)") << "f ( 0 + 1 )";
    QTest::newRow("recursion through an argument")
        << QByteArray("#define f(x) x\n#define g f(g)\ng") << "g";
    QTest::newRow("directive inside the arguments")
        << QByteArray("#define F(x) [x]\nF(1\n#define Y 2\nY)") << "[ 1 2 ]";

    // Variadic macros
    QTest::newRow("variadic") << QByteArray("#define V(f, ...) f(__VA_ARGS__)\nV(g, 1, 2, 3)")
                              << "g ( 1 , 2 , 3 )";
    QTest::newRow("comma before empty variadic")
        << QByteArray("#define V(f, ...) f(0, ## __VA_ARGS__)\nV(g) V(g, 1)") << "g ( 0 ) g ( 0 , 1 )";
    QTest::newRow("only variadic") << QByteArray("#define V(...) [__VA_ARGS__]\nV() V(a, (b, c))")
                                   << "[ ] [ a , ( b , c ) ]";
    QTest::newRow("stringified variadic") << QByteArray("#define S(...) #__VA_ARGS__\nS(a,b)") << "\"a,b\"";

    // "#" and "##"
    QTest::newRow("stringify") << QByteArray("#define S(x) #x\nS(a  +  b) S()") << "\"a + b\" \"\"";
    QTest::newRow("stringify a string") << QByteArray("#define S(x) #x\nS(\"hi\\n\")") << R"("\"hi\\n\"")";
    QTest::newRow("stringify is not expanded")
        << QByteArray("#define V 42\n#define S(x) #x\n#define E(x) S(x)\nS(V) E(V)") << "\"V\" \"42\"";
    QTest::newRow("hash of no parameter") << QByteArray("#define B(x) #12 + x\nB(1)") << "# 12 + 1";
    QTest::newRow("hash in object-like") << QByteArray("#define B #12\nvoid() f = B;") << "void ( ) f = # 12 ;";
    QTest::newRow("paste") << QByteArray("#define P(a, b) a ## b\nP(x, 1) P(foo, bar)") << "x1 foobar";
    QTest::newRow("pasted operands are not expanded") << QByteArray("#define V 42\n#define P(a, b) a ## b\nP(V, 1)")
                                                      << "V1";
    QTest::newRow("pasted name expands") << QByteArray("#define AB 9\n#define P(a, b) a ## b\nP(A, B)") << "9";
    QTest::newRow("paste with empty") << QByteArray("#define P(a, b) [a ## b]\nP(, x) P(y, ) P(,)")
                                      << "[ x ] [ y ] [ ]";
    QTest::newRow("paste in object-like") << QByteArray("#define J a ## b\nJ") << "ab";
    QTest::newRow("paste chain") << QByteArray("#define P3(a, b, c) a ## b ## c\nP3(x, y, z)") << "xyz";
    QTest::newRow("paste operator") << QByteArray("#define P(a, b) a ## b\nP(+, =) P(-, >)") << "+= ->";
    QTest::newRow("paste a frame") << QByteArray("#define FR(n) $ ## n\nFR(run1)") << "$run1";
    QTest::newRow("paste at an edge stays") << QByteArray("#define E ## x\nE") << "## x";
    QTest::newRow("paste of many-token arguments") << QByteArray("#define P(a, b) a ## b\nP(1 2, 3 4)")
                                                   << "1 23 4";

    // FTEQCC's builtin macros
    QTest::newRow("__LINE__") << QByteArray("a\n__LINE__") << "a 2";
    QTest::newRow("__LINE__ in a macro") << QByteArray("#define L __LINE__\n\nL") << "3";
    QTest::newRow("__LINESTR__") << QByteArray("\n__LINESTR__") << "\"2\"";
    QTest::newRow("__FILE__") << QByteArray("__FILE__") << "\"main.qc\"";
    QTest::newRow("__FILE__ defined") << QByteArray("#ifdef __FILE__\nyes\n#endif") << "yes";
    QTest::newRow("a define wins over a builtin") << QByteArray("#define __LINE__ 7\n__LINE__") << "7";

    // "#" that is no directive
    QTest::newRow("builtin numbers") << QByteArray("void() f = #12;\nvoid() g =\n#13;")
                                     << "void ( ) f = # 12 ; void ( ) g = # 13 ;";
    QTest::newRow("named builtin") << QByteArray("float(float) h = #0:h;")
                                   << "float ( float ) h = # 0 : h ;";
    QTest::newRow("## outside a macro") << QByteArray("a ## b") << "a ## b";
    QTest::newRow("# alone") << QByteArray("#\nx") << "x";
    QTest::newRow("unknown directive") << QByteArray("#foo bar\nx") << "x";
    QTest::newRow("ignored FTEQCC directives")
        << QByteArray("#copyright \"me\"\n#datafile \"a\"\n#output \"progs.dat\"\nx") << "x";

    // Conditionals
    QTest::newRow("ifdef taken") << QByteArray("#define X\n#ifdef X\na\n#else\nb\n#endif") << "a";
    QTest::newRow("ifdef untaken") << QByteArray("#ifdef X\na\n#else\nb\n#endif") << "b";
    QTest::newRow("ifndef") << QByteArray("#ifndef X\na\n#endif\nb") << "a b";
    QTest::newRow("if 0") << QByteArray("#if 0\na\n#endif\nb") << "b";
    QTest::newRow("elif chain")
        << QByteArray("#define V 2\n#if V == 1\na\n#elif V == 2\nb\n#elif V == 2\nc\n#else\nd\n#endif") << "b";
    QTest::newRow("else") << QByteArray("#if 0\na\n#elif 0\nb\n#else\nc\n#endif") << "c";
    QTest::newRow("nested") << QByteArray("#if 1\n#if 0\na\n#else\nb\n#endif\n#else\n#if 1\nc\n#endif\n#endif")
                            << "b";
    QTest::newRow("nested in untaken") << QByteArray("#if 0\n#if 1\na\n#else\nb\n#endif\nc\n#endif\nd") << "d";
    QTest::newRow("elifdef and elifndef") << QByteArray("#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#endif")
                                          << "c";
    QTest::newRow("defined forms") << QByteArray("#define X\n#if defined(X) && defined X && !defined(Y)\na\n#endif")
                                   << "a";
    QTest::newRow("defined operand not expanded")
        << QByteArray("#define X Y\n#if defined(X) && !defined(Y)\na\n#endif") << "a";
    QTest::newRow("defined from a macro") << QByteArray("#define HAS_Z defined(Z)\n#define Z\n#if HAS_Z\na\n#endif")
                                          << "a";
    QTest::newRow("macros in #if") << QByteArray("#define V 3\n#define TWICE(x) ((x) * 2)\n#if TWICE(V) == 6\na\n#endif")
                                   << "a";
    QTest::newRow("untaken defines nothing") << QByteArray("#if 0\n#define X 1\n#endif\nX") << "X";
    QTest::newRow("untaken frames and errors")
        << QByteArray("#if 0\n$frame a\n#error no\n#include \"none.qc\"\n#endif\nx") << "x";
    QTest::newRow("strings in untaken lines") << QByteArray("#if 0\ndon't \"\n#endif\nx") << "x";
}

void tst_QcPreprocessor::expand()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), expected);
    QVERIFY(!p.tokens.empty());
    QCOMPARE(p.tokens.back().kind, QcToken::End);
}

void tst_QcPreprocessor::conditionExpressions_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<bool>("taken");

    QTest::newRow("precedence") << QByteArray("1 + 2 * 3 == 7") << true;
    QTest::newRow("parentheses") << QByteArray("(1 + 2) * 3 == 9") << true;
    QTest::newRow("division") << QByteArray("7 / 2 == 3") << true;
    QTest::newRow("remainder") << QByteArray("7 % 3 == 1") << true;
    QTest::newRow("negative division") << QByteArray("-7 / 2 == -3") << true;
    QTest::newRow("shift left") << QByteArray("1 << 4 == 16") << true;
    QTest::newRow("shift right") << QByteArray("256 >> 4 == 16") << true;
    QTest::newRow("less") << QByteArray("-1 < 0") << true;
    QTest::newRow("greater") << QByteArray("2 > 1") << true;
    QTest::newRow("less or equal") << QByteArray("2 <= 2") << true;
    QTest::newRow("greater or equal") << QByteArray("3 >= 4") << false;
    QTest::newRow("not equal") << QByteArray("1 != 1") << false;
    QTest::newRow("and") << QByteArray("1 && 0") << false;
    QTest::newRow("or") << QByteArray("0 || 2") << true;
    QTest::newRow("not") << QByteArray("!0") << true;
    QTest::newRow("not not") << QByteArray("!!5 == 1") << true;
    QTest::newRow("complement") << QByteArray("~0 == -1") << true;
    QTest::newRow("bit and") << QByteArray("(6 & 3) == 2") << true;
    QTest::newRow("bit and not") << QByteArray("(7 &~ 2) == 5") << true;
    QTest::newRow("bit or") << QByteArray("(6 | 1) == 7") << true;
    QTest::newRow("bit xor") << QByteArray("(6 ^ 3) == 5") << true;
    QTest::newRow("conditional") << QByteArray("1 ? 2 : 0") << true;
    QTest::newRow("conditional else") << QByteArray("0 ? 1 : 0") << false;
    QTest::newRow("nested conditional") << QByteArray("0 ? 0 : 1 ? 3 : 0") << true;
    QTest::newRow("unary minus") << QByteArray("-(-3) == 3") << true;
    QTest::newRow("unary plus") << QByteArray("+3 == 3") << true;
    QTest::newRow("hex") << QByteArray("0x10 == 16 && 0XfF == 255") << true;
    QTest::newRow("octal") << QByteArray("010 == 8") << true;
    QTest::newRow("character") << QByteArray("'a' == 97 && '\\n' == 10") << true;
    QTest::newRow("float truncates") << QByteArray("1.9 == 1") << true;
    QTest::newRow("integer suffix") << QByteArray("3i == 3") << true;
    QTest::newRow("unknown name is 0") << QByteArray("UNKNOWN == 0") << true;
    QTest::newRow("short circuit keeps division") << QByteArray("0 && 1 / 0") << false;
    QTest::newRow("short circuit or") << QByteArray("1 || 1 / 0") << true;
    QTest::newRow("unevaluated conditional branch") << QByteArray("1 ? 1 : 1 / 0") << true;
    QTest::newRow("wrapping multiply") << QByteArray("0x7fffffffffffffff * 2 == -2") << true;
    QTest::newRow("huge shift") << QByteArray("(1 << 99) == 0") << true;
    QTest::newRow("minimum divided") << QByteArray("(-0x7fffffffffffffff - 1) / -1 < 0") << true;
}

void tst_QcPreprocessor::conditionExpressions()
{
    QFETCH(QByteArray, expression);
    QFETCH(bool, taken);
    const QcPreprocessed p = preprocess("#if " + expression + "\nyes\n#else\nno\n#endif");
    QCOMPARE(spelled(p), taken ? QStringLiteral("yes") : QStringLiteral("no"));
    QCOMPARE(diagnosticsOf(p), QStringList());
}

void tst_QcPreprocessor::diagnostics_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("diagnostics");

    QTest::newRow("stray endif") << QByteArray("a\n#endif\nb") << "a b" << QStringList{"1:0 e #endif has no #if"};
    QTest::newRow("stray else") << QByteArray("#else\nb") << "b" << QStringList{"0:0 e #else has no #if"};
    QTest::newRow("stray elif") << QByteArray("x\n  #elif 1\nb") << "x b" << QStringList{"1:2 e #elif has no #if"};
    QTest::newRow("unclosed taken if") << QByteArray("#if 1\na") << "a" << QStringList{"0:0 e #if has no #endif"};
    QTest::newRow("unclosed untaken if") << QByteArray("b\n#ifdef X\na") << "b"
                                         << QStringList{"1:0 e #if has no #endif"};
    QTest::newRow("two unclosed") << QByteArray("#if 1\n#if 1\na") << "a"
                                  << QStringList{"1:0 e #if has no #endif", "0:0 e #if has no #endif"};
    QTest::newRow("elif after else") << QByteArray("#if 0\n#else\na\n#elif 1\nb\n#endif") << "a"
                                     << QStringList{"3:0 e #elif after #else"};
    QTest::newRow("else after else") << QByteArray("#if 1\na\n#else\nb\n#else\nc\n#endif") << "a"
                                     << QStringList{"4:0 e #else after #else"};
    QTest::newRow("half-typed define") << QByteArray("#define F(\nF(1) x") << "F ( 1 ) x"
                                       << QStringList{"0:8 e #define F: the parameters have no closing \")\""};
    QTest::newRow("half-typed parameters") << QByteArray("#define F(a,\nx") << "x"
                                           << QStringList{"0:8 e #define F: the parameters have no closing \")\""};
    QTest::newRow("parameter twice") << QByteArray("#define F(a, a) a\nx") << "x"
                                     << QStringList{"0:8 e #define F: the parameter a is named twice"};
    QTest::newRow("variadic not last") << QByteArray("#define F(..., a) a\nx") << "x"
                                       << QStringList{"0:8 e #define F: \"...\" must be the last parameter"};
    QTest::newRow("define without a name") << QByteArray("#define\nx") << "x"
                                           << QStringList{"0:1 e #define needs a macro name"};
    QTest::newRow("define of a number") << QByteArray("#define 1 2\nx") << "x"
                                        << QStringList{"0:8 e #define needs a macro name"};
    QTest::newRow("undef without a name") << QByteArray("#undef\nx") << "x"
                                          << QStringList{"0:1 e #undef needs a macro name"};
    QTest::newRow("unterminated call") << QByteArray("#define F(x) x\nF(1, 2") << "F ( 1 , 2"
                                       << QStringList{"1:0 e F( has no closing \")\""};
    QTest::newRow("too few arguments") << QByteArray("#define F(a, b) a b\nF(1)") << "F ( 1 )"
                                       << QStringList{"1:0 e F takes 2 argument(s), not 1"};
    QTest::newRow("too many arguments") << QByteArray("#define F(a) a\nF(1, 2)") << "F ( 1 , 2 )"
                                        << QStringList{"1:0 e F takes 1 argument(s), not 2"};
    QTest::newRow("arguments to none") << QByteArray("#define F() a\nF(1)") << "F ( 1 )"
                                       << QStringList{"1:0 e F takes 0 argument(s), not 1"};
    QTest::newRow("a bad call inside a macro is told at the outer call")
        << QByteArray("#define F(a, b) a\n#define G F(1)\nx G") << "x F ( 1 )"
        << QStringList{"2:2 e F takes 2 argument(s), not 1"};
    QTest::newRow("error") << QByteArray("#error stop  here\nx") << "x" << QStringList{"0:0 e #error stop  here"};
    QTest::newRow("error without text") << QByteArray("#error\nx") << "x" << QStringList{"0:0 e #error"};
    QTest::newRow("warning") << QByteArray("#warning careful\nx") << "x" << QStringList{"0:0 w #warning careful"};
    QTest::newRow("message") << QByteArray("#message hello\nx") << "x" << QStringList{};
    QTest::newRow("if without an expression") << QByteArray("#if\na\n#endif\nb") << "b"
                                              << QStringList{"0:1 e #if needs an expression"};
    QTest::newRow("bad expression") << QByteArray("#if 1 +\na\n#endif\nb") << "b"
                                    << QStringList{"0:1 e #if: a value is missing"};
    QTest::newRow("unclosed parenthesis") << QByteArray("#if (1\na\n#endif") << ""
                                          << QStringList{"0:1 e #if: a \")\" is missing"};
    QTest::newRow("extra tokens") << QByteArray("#if 1 2\na\n#endif") << ""
                                  << QStringList{"0:1 e #if: unexpected \"2\""};
    QTest::newRow("string in #if") << QByteArray("#if \"a\"\na\n#endif") << ""
                                   << QStringList{"0:1 e #if: unexpected \"\"a\"\""};
    QTest::newRow("division by zero") << QByteArray("#if 1 / 0\na\n#endif") << ""
                                      << QStringList{"0:1 e #if: division by zero"};
    QTest::newRow("remainder by zero") << QByteArray("#if 1 % 0\na\n#endif") << ""
                                       << QStringList{"0:1 e #if: division by zero"};
    QTest::newRow("bad elif in a skipped branch") << QByteArray("#if 0\n#elif (\nb\n#else\nc\n#endif") << "c"
                                                  << QStringList{"1:1 e #elif: a value is missing"};
    QTest::newRow("ifdef without a name") << QByteArray("#ifdef\na\n#endif") << ""
                                          << QStringList{"0:1 e #ifdef needs a macro name"};
    QTest::newRow("redefinition") << QByteArray("#define X 1\n#define X 2\nX") << "2"
                                  << QStringList{"1:8 w X is defined again, differently (it was defined at "
                                                 "/p/main.qc:1)"};
    QTest::newRow("same redefinition") << QByteArray("#define X 1 + 2\n#define X 1  +  2\nX") << "1 + 2"
                                       << QStringList{};
    QTest::newRow("paste giving two tokens") << QByteArray("#define P(a, b) a ## b\nP(+, /)") << "+ /"
                                             << QStringList{"1:0 w \"+\" and \"/\" pasted by ## give no single token"};
    QTest::newRow("paste giving a comment") << QByteArray("#define P(a, b) a ## b\nP(/, /) x") << "/ / x"
                                            << QStringList{"1:0 w \"/\" and \"/\" pasted by ## give no single token"};
    QTest::newRow("include without a name") << QByteArray("#include\nx") << "x"
                                            << QStringList{"0:1 e #include needs a file name in quotes"};
    QTest::newRow("include of a bare word") << QByteArray("#include defs.qc\nx") << "x"
                                            << QStringList{"0:1 e #include needs a file name in quotes"};
}

void tst_QcPreprocessor::diagnostics()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, diagnostics);
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), expected);
    QCOMPARE(diagnosticsOf(p), diagnostics);
    for (const auto &d : p.diagnostics)
        QCOMPARE(d.file, 0);
}

void tst_QcPreprocessor::inactiveLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "file first last"

    QTest::newRow("if 0") << QByteArray("#if 0\na\nb\n#endif\nc") << QStringList{"0 1 2"};
    QTest::newRow("else untaken") << QByteArray("#if 1\na\n#else\nb\n\nc\n#endif") << QStringList{"0 3 5"};
    QTest::newRow("elif chain") << QByteArray("#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif")
                                << QStringList{"0 1 1", "0 5 5", "0 7 7"};
    QTest::newRow("nothing between") << QByteArray("#if 0\n#endif") << QStringList{};
    QTest::newRow("unclosed") << QByteArray("#if 0\na\nb") << QStringList{"0 1 2"};
    QTest::newRow("unclosed with final line break") << QByteArray("#if 0\na\n") << QStringList{"0 1 2"};
    QTest::newRow("nested inside untaken") << QByteArray("#if 0\n#if 1\na\n#endif\n#endif") << QStringList{"0 1 3"};
    QTest::newRow("nested untaken inside taken") << QByteArray("#if 1\n#if 0\na\n#endif\n#endif")
                                                 << QStringList{"0 2 2"};
    QTest::newRow("continued #if line") << QByteArray("#if 0 \\\n || 0\na\n#endif") << QStringList{"0 2 2"};
    QTest::newRow("CR LF") << QByteArray("#if 0\r\na\r\n#endif\r\nb") << QStringList{"0 1 1"};
    QTest::newRow("lone CR") << QByteArray("#if 0\ra\r#endif\rb") << QStringList{"0 1 1"};
    QTest::newRow("eof") << QByteArray("a\n#eof\nb\nc") << QStringList{"0 2 3"};
    QTest::newRow("eof closes conditionals") << QByteArray("#if 1\n#eof\n#endif") << QStringList{"0 2 2"};
}

void tst_QcPreprocessor::inactiveLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const QcPreprocessed p = preprocess(text);
    QStringList got;
    for (const auto &range : p.inactive)
        got << QStringLiteral("%1 %2 %3").arg(range.file).arg(range.firstLine).arg(range.lastLine);
    QCOMPARE(got, expected);
}

void tst_QcPreprocessor::directives_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "Kind name|text line-lastLine"

    QTest::newRow("define and undef") << QByteArray("#define F(a) (a + 1) // c\n#undef F junk")
                                      << QStringList{"Define F|(a) (a + 1) 0-0", "Undef F|junk 1-1"};
    QTest::newRow("continued define") << QByteArray("#define M 1 \\\n + 2\nx")
                                      << QStringList{"Define M|1 \\\n + 2 0-1"};
    QTest::newRow("conditionals") << QByteArray("#ifdef X\n#elif 1 + 1\n#else\n#endif")
                                  << QStringList{"Conditional ifdef|X 0-0", "Conditional elif|1 + 1 1-1",
                                                 "Conditional else| 2-2", "Conditional endif| 3-3"};
    QTest::newRow("pragma") << QByteArray("#pragma target FTE\n#pragma once\n#pragma warning(disable: 1)")
                            << QStringList{"Pragma target|FTE 0-0", "Pragma once| 1-1",
                                           "Pragma warning|(disable: 1) 2-2"};
    QTest::newRow("messages") << QByteArray("#error no  way\n#warning \"w\"\n#message m")
                              << QStringList{"Error |no  way 0-0", "Warning |\"w\" 1-1", "Message |m 2-2"};
    QTest::newRow("other") << QByteArray("#line 12 \"x\"\n#copyright me\n#ident") << QStringList{
        "Other line|12 \"x\" 0-0", "Other copyright|me 1-1", "Other ident| 2-2"};
    QTest::newRow("dollar lines") << QByteArray("$cd /raid/quake/id1/models/soldr\n$origin 0 -6 24\n$frame a b")
                                  << QStringList{"Dollar cd|/raid/quake/id1/models/soldr 0-0",
                                                 "Dollar origin|0 -6 24 1-1", "Dollar frame|a b 2-2"};
    QTest::newRow("include missing") << QByteArray("#include \"none.qc\" // c")
                                     << QStringList{"Include none.qc|\"none.qc\" 0-0"};
}

void tst_QcPreprocessor::directives()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const QcPreprocessed p = preprocess(text);
    QStringList got;
    for (const auto &d : p.directives) {
        got << QStringLiteral("%1 %2|%3 %4-%5")
                   .arg(QLatin1String(directiveKind(d.kind)), QString::fromLatin1(d.name),
                        QString::fromLatin1(d.text))
                   .arg(d.line)
                   .arg(d.lastLine);
    }
    QCOMPARE(got, expected);
    for (const auto &d : p.directives)
        QCOMPARE(d.file, 0);
}

void tst_QcPreprocessor::frames_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "name=value line:column"

    QTest::newRow("numbered from 0") << QByteArray("$frame stand1 stand2\n$frame run1")
                                     << QStringList{"stand1=0 0:7", "stand2=1 0:14", "run1=2 1:7"};
    QTest::newRow("framevalue") << QByteArray("$frame a\n$framevalue 10\n$frame b c")
                                << QStringList{"a=0 0:7", "b=10 2:7", "c=11 2:9"};
    QTest::newRow("flush and reset") << QByteArray("$frame a b\n$flush\n$frame c\n$frame_reset\n$frame d")
                                     << QStringList{"a=0 0:7", "b=1 0:9", "c=0 2:7", "d=0 4:7"};
    QTest::newRow("framerestore") << QByteArray("$frame a b c\n$framerestore b\n$frame d")
                                  << QStringList{"a=0 0:7", "b=1 0:9", "c=2 0:11", "d=1 2:7"};
    QTest::newRow("names of several tokens") << QByteArray("$frame 1stand go-2 x,y")
                                             << QStringList{"1stand=0 0:7", "go-2=1 0:14", "x=2 0:19", "y=3 0:21"};
    QTest::newRow("other commands take no numbers")
        << QByteArray("$cd x\n$origin 0 0 24\n$base base\n$skin skin\n$flags 8\n$scale 2\n$modelname m\n$frame a")
        << QStringList{"a=0 7:7"};
    QTest::newRow("framesave") << QByteArray("$framesave a") << QStringList{"a=0 0:11"};
    QTest::newRow("largest framevalue does not wrap") << QByteArray("$framevalue 2147483647\n$frame a b")
                                                      << QStringList{"a=2147483647 1:7", "b=2147483647 1:9"};
    QTest::newRow("comment ends the names") << QByteArray("$frame a // b c\n$frame d")
                                            << QStringList{"a=0 0:7", "d=1 1:7"};
}

void tst_QcPreprocessor::frames()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const QcPreprocessed p = preprocess(text);
    QStringList got;
    for (const auto &f : p.frames)
        got << QStringLiteral("%1=%2 %3:%4").arg(QString::fromLatin1(f.name)).arg(f.value).arg(f.line).arg(f.column);
    QCOMPARE(got, expected);
    QCOMPARE(spelled(p), QString());
}

// "$" lines never reach the parser; "$name" in code does, as a frame, even
// at a line start when the word is no "$" command.
void tst_QcPreprocessor::dollarLinesLeaveCode()
{
    const QcPreprocessed p = preprocess("$frame a b\nvoid() f = [\n$a, f] {};\n$b;");
    QCOMPARE(spelled(p), QStringLiteral("void ( ) f = [ $a , f ] { } ; $b ;"));
    QCOMPARE(findToken(p, "$a")->kind, QcToken::FrameMacro);
    QCOMPARE(findToken(p, "$b")->kind, QcToken::FrameMacro);
    QCOMPARE(p.directives.size(), size_t(1));
}

void tst_QcPreprocessor::bodyTokensArePlacedInTheDefinition()
{
    //                        0         1         2
    //                        0123456789012345678901234567
    const QByteArray text("#define SUM(a) a +\\\n   2 * a\n\n  x = SUM(y);");
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), QStringLiteral("x = y + 2 * y ;"));
    QCOMPARE(p.expansions.size(), size_t(1));
    const QcPreprocessed::Expansion &e = p.expansions[0];
    QCOMPARE(e.macro->name, QByteArray("SUM"));
    QCOMPARE(e.file, 0);
    QCOMPARE(e.line, 3);
    QCOMPARE(e.column, 6);
    QCOMPARE(e.start, int(text.indexOf("SUM(y)")));
    QCOMPARE(e.length, 6); // "SUM(y)"
    QCOMPARE(e.parent, -1);

    const QcSourceToken *plus = findToken(p, "+");
    QVERIFY(plus);
    QCOMPARE(plus->expansion, 0);
    QCOMPARE(place(*plus), QStringLiteral("0@0:17:%1").arg(text.indexOf('+')));
    const QcSourceToken *two = findToken(p, "2");
    QCOMPARE(two->expansion, 0);
    QCOMPARE(place(*two), QStringLiteral("0@1:3:%1").arg(text.indexOf('2')));
    // The macro: its name's place, its body's place
    const QcMacro &m = *e.macro;
    QCOMPARE(m.file, mainFile);
    QCOMPARE(m.line, 0);
    QCOMPARE(m.column, 8);
    QCOMPARE(m.parameters, QList<QByteArray>{"a"});
    QCOMPARE(m.text, QByteArray("a +\\\n   2 * a"));
    QCOMPARE(m.bodyLine, 0);
    QCOMPARE(m.bodyColumn, 15);
    QCOMPARE(m.bodyStart, 15);
    QCOMPARE(p.definitions.size(), size_t(1));
    QCOMPARE(p.definitions[0].get(), &m);
}

void tst_QcPreprocessor::argumentTokensKeepTheirPlace()
{
    const QByteArray text("#define TWICE(a) a a\nTWICE(y)");
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), QStringLiteral("y y"));
    const int y = int(text.lastIndexOf('y'));
    for (int i = 0; i < 2; ++i) {
        const QcSourceToken &t = p.tokens[size_t(i)];
        QCOMPARE(place(t), QStringLiteral("0@1:6:%1").arg(y));
        QCOMPARE(t.expansion, -1);
    }
}

void tst_QcPreprocessor::nestedExpansionsChain()
{
    const QByteArray text("#define INNER 5\n#define OUTER (INNER)\n#define ID(x) x\nOUTER ID(INNER)");
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), QStringLiteral("( 5 ) 5"));
    QCOMPARE(p.expansions.size(), size_t(4));
    // OUTER at the call site, INNER inside OUTER's text
    QCOMPARE(p.expansions[0].macro->name, QByteArray("OUTER"));
    QCOMPARE(p.expansions[0].parent, -1);
    QCOMPARE(p.expansions[1].macro->name, QByteArray("INNER"));
    QCOMPARE(p.expansions[1].parent, 0);
    QCOMPARE(p.expansions[1].line, 1); // where OUTER's text uses it
    QCOMPARE(p.expansions[1].column, 15);
    QCOMPARE(p.tokens[1].expansion, 1);
    QCOMPARE(place(p.tokens[1]), QStringLiteral("0@0:14:14"));
    QCOMPARE(place(p.tokens[0]), QStringLiteral("0@1:14:%1").arg(text.indexOf("(INNER)")));
    // ID(INNER): INNER is written at the call, so its expansion has no parent
    QCOMPARE(p.expansions[2].macro->name, QByteArray("ID"));
    QCOMPARE(p.expansions[2].length, 9);
    QCOMPARE(p.expansions[3].macro->name, QByteArray("INNER"));
    QCOMPARE(p.expansions[3].parent, -1);
    QCOMPARE(p.expansions[3].start, int(text.lastIndexOf("INNER")));
    QCOMPARE(p.tokens[3].expansion, 3);
}

void tst_QcPreprocessor::madeTokensTakeTheCallSite()
{
    const QByteArray text("#define S(x) #x\n#define P(a, b) a ## b\n  S(q) P(r, s) __LINE__");
    const QcPreprocessed p = preprocess(text);
    QCOMPARE(spelled(p), QStringLiteral("\"q\" rs 3"));
    QCOMPARE(place(p.tokens[0]), QStringLiteral("0@2:2:%1").arg(text.indexOf("S(q)")));
    QCOMPARE(p.tokens[0].kind, QcToken::String);
    QCOMPARE(p.tokens[0].expansion, 0);
    QCOMPARE(place(p.tokens[1]), QStringLiteral("0@2:7:%1").arg(text.indexOf("P(r")));
    QCOMPARE(p.tokens[1].kind, QcToken::Name);
    QCOMPARE(p.tokens[1].expansion, 1);
    QCOMPARE(p.tokens[2].kind, QcToken::Number);
    QVERIFY(p.tokens[2].flags & QcToken::IntegerForm);
    QCOMPARE(p.expansions[2].macro->name, QByteArray("__LINE__"));
    QCOMPARE(place(p.tokens[2]), QStringLiteral("0@2:15:%1").arg(text.indexOf("__LINE__")));
    // Made texts live in texts, beside the source
    bool kept = false;
    for (const QByteArray &t : p.texts)
        kept = kept || (t.constData() <= p.tokens[1].text.data() && p.tokens[1].text.data() < t.constData() + t.size());
    QVERIFY(kept);
}

// The first token of an expansion stands where the name stood; LineStart
// never comes from a macro's text.
void tst_QcPreprocessor::flagsOfAnExpansion()
{
    const QcPreprocessed p = preprocess("#define X a  b\nX\n  X(X)");
    QCOMPARE(spelled(p), QStringLiteral("a b a b ( a b )"));
    QCOMPARE(p.tokens[0].flags & (QcToken::LineStart | QcToken::SpaceBefore),
             int(QcToken::LineStart | QcToken::SpaceBefore)); // the line break before it
    QCOMPARE(p.tokens[1].flags & (QcToken::LineStart | QcToken::SpaceBefore), int(QcToken::SpaceBefore));
    QCOMPARE(p.tokens[2].flags & (QcToken::LineStart | QcToken::SpaceBefore),
             int(QcToken::LineStart | QcToken::SpaceBefore));
    QCOMPARE(p.tokens[4].flags & (QcToken::LineStart | QcToken::SpaceBefore), 0);
    QCOMPARE(p.tokens[5].flags & (QcToken::LineStart | QcToken::SpaceBefore), 0);
    for (const QcSourceToken &t : p.tokens)
        QCOMPARE(t.flags & ~0x0F, 0);
}

void tst_QcPreprocessor::projectDefines()
{
    QcPreprocessor pp;
    pp.define("FLAG");
    pp.define("VERSION", "3 + 1", QStringLiteral("/p/progs.src"), 4);
    pp.define("SQ(x)", "((x) * (x))");
    pp.define("NOPLACE", "7");
    pp.define("1BAD", "no");
    pp.define("", "no");
    QCOMPARE(pp.macros().size(), 4);
    const QByteArray text("#ifdef FLAG\nVERSION SQ(2) NOPLACE\n#endif");
    const QcPreprocessed p = pp.run(mainFile, text);
    QCOMPARE(spelled(p), QStringLiteral("3 + 1 ( ( 2 ) * ( 2 ) ) 7"));
    // A define with a file: placed on its line there, the file listed
    QCOMPARE(p.files, (QStringList{mainFile, QStringLiteral("/p/progs.src")}));
    QCOMPARE(place(p.tokens[0]), QStringLiteral("1@4:0:0"));
    QCOMPARE(place(p.tokens[2]), QStringLiteral("1@4:4:4"));
    // Without a place: the call site's
    const QcSourceToken *seven = findToken(p, "7");
    QCOMPARE(place(*seven), QStringLiteral("0@1:14:%1").arg(text.indexOf("NOPLACE")));
    QCOMPARE(seven->expansion, 2);
    const QcSourceToken *paren = findToken(p, "(");
    QCOMPARE(paren->file, 0);
    QCOMPARE(paren->start, int(text.indexOf("SQ(2)")));
    QVERIFY(pp.macros().value("SQ")->functionLike);
    QCOMPARE(pp.macros().value("SQ")->parameters, QList<QByteArray>{"x"});

    pp.undefine("FLAG");
    QCOMPARE(spelled(pp.run(mainFile, text)), QString());
}

void tst_QcPreprocessor::projectDefinesCarryAcrossRuns()
{
    QcPreprocessor pp;
    pp.define("BASE", "1");
    const QcPreprocessed first = pp.run(QStringLiteral("/p/defs.qc"), "#define NEXT (BASE + 1)\n#undef GONE\nNEXT");
    QCOMPARE(spelled(first), QStringLiteral("( 1 + 1 )"));
    QVERIFY(pp.macros().contains("NEXT"));
    QVERIFY(pp.macros().contains("BASE"));
    const QcPreprocessed second = pp.run(QStringLiteral("/p/world.qc"), "NEXT BASE\n#undef BASE\nBASE");
    QCOMPARE(spelled(second), QStringLiteral("( 1 + 1 ) 1 BASE"));
    QVERIFY(!pp.macros().contains("BASE"));
    QCOMPARE(second.definitions.size(), size_t(0));
    QCOMPARE(first.definitions.size(), size_t(1));
}

// A macro defined in an earlier source: its tokens are placed in that file,
// which joins this source's file list.
void tst_QcPreprocessor::macrosOfAnotherFileAddIt()
{
    QcPreprocessor pp;
    pp.run(QStringLiteral("/p/defs.qc"), "\n#define RED '1 0 0'");
    const QcPreprocessed p = pp.run(mainFile, "c = RED;");
    QCOMPARE(spelled(p), QStringLiteral("c = '1 0 0' ;"));
    QCOMPARE(p.files, (QStringList{mainFile, QStringLiteral("/p/defs.qc")}));
    QCOMPARE(place(p.tokens[2]), QStringLiteral("1@1:12:13"));
    QCOMPARE(p.tokens[2].kind, QcToken::Vector);
    QCOMPARE(p.expansions[0].file, 0);
    QCOMPARE(p.expansions[0].start, 4);
}

void tst_QcPreprocessor::setMacrosResumes()
{
    QcPreprocessor pp;
    pp.run(QStringLiteral("/p/a.qc"), "#define A 1");
    const QcMacroTable afterA = pp.macros();
    pp.run(QStringLiteral("/p/b.qc"), "#define B 2\n#undef A");
    QVERIFY(!pp.macros().contains("A"));
    pp.setMacros(afterA);
    QCOMPARE(spelled(pp.run(QStringLiteral("/p/b.qc"), "A B")), QStringLiteral("1 B"));
    // The saved table was not changed by the runs
    QCOMPARE(afterA.size(), 1);
}

// A source read again (after an edit) by the same preprocessor: the room
// it had last time is taken at once; the result is the same.
void tst_QcPreprocessor::readAgainTheSame()
{
    const Files files{{QStringLiteral("/p/big.qc"), QByteArray("float a; ").repeated(5000)}};
    QcPreprocessor pp;
    pp.setIncludeReader(readerOf(files));
    const QcMacroTable start = pp.macros();
    const QByteArray text("#define N 1\n#include \"big.qc\"\nN");
    const QcPreprocessed first = pp.run(mainFile, text);
    pp.setMacros(start);
    const QcPreprocessed second = pp.run(mainFile, text);
    QCOMPARE(spelled(second), spelled(first));
    QCOMPARE(second.tokens.size(), size_t(15002));
    QVERIFY(second.tokens.capacity() < 2 * second.tokens.size());
}

void tst_QcPreprocessor::includes()
{
    const Files files{
        {QStringLiteral("/p/defs.qc"), "float x;\n#define ONE 1\n"},
        {QStringLiteral("/p/sub/more.qc"), "$frame m\nmore;\n#include \"../defs.qc\"\n"},
    };
    const QByteArray text("#include \"defs.qc\"\na = ONE;\n#include <sub/more.qc>\nend;");
    const QcPreprocessed p = preprocess(text, files);
    QCOMPARE(spelled(p), QStringLiteral("float x ; a = 1 ; more ; float x ; end ;"));
    QCOMPARE(diagnosticsOf(p), QStringList());
    QCOMPARE(p.files, (QStringList{mainFile, QStringLiteral("/p/defs.qc"), QStringLiteral("/p/sub/more.qc")}));
    QCOMPARE(place(p.tokens[0]), QStringLiteral("1@0:0:0"));
    QCOMPARE(place(p.tokens[3]), QStringLiteral("0@1:0:%1").arg(text.indexOf("a =")));
    QCOMPARE(place(*findToken(p, "more")), QStringLiteral("2@1:0:9"));
    QCOMPARE(place(*findToken(p, "float", 1)), QStringLiteral("1@0:0:0"));
    QCOMPARE(p.frames.size(), size_t(1));
    QCOMPARE(p.frames[0].file, 2);
    // The macro from the include is placed in it
    const QcSourceToken *one = findToken(p, "1");
    QCOMPARE(place(*one), QStringLiteral("1@1:12:21"));
    QCOMPARE(p.expansions[0].file, 0);
    // Directives name their file
    QStringList where;
    for (const auto &d : p.directives)
        where << QStringLiteral("%1 %2 %3").arg(QLatin1String(directiveKind(d.kind))).arg(d.file).arg(d.line);
    QCOMPARE(where, (QStringList{"Include 0 0", "Define 1 1", "Include 0 2", "Dollar 2 0", "Include 2 2",
                                 "Define 1 1"}));
    QCOMPARE(p.directives[2].name, QByteArray("sub/more.qc"));
    // A define read again the same: no warning
    QCOMPARE(p.definitions.size(), size_t(2));
}

void tst_QcPreprocessor::includeRelativeToTheIncluder()
{
    const Files files{
        {QStringLiteral("/p/sub/a.qc"), "#include \"b.qc\"\n#include \"..\\top.qc\"\n"},
        {QStringLiteral("/p/sub/b.qc"), "b"},
        {QStringLiteral("/p/top.qc"), "top"},
        {QStringLiteral("/abs/c.qc"), "c"},
    };
    const QcPreprocessed p = preprocess("#include \"sub/a.qc\"\n#include \"/abs/c.qc\"\n#include \"./sub/b.qc\"", files);
    QCOMPARE(spelled(p), QStringLiteral("b top c b"));
    QCOMPARE(diagnosticsOf(p), QStringList());
    QCOMPARE(p.files, (QStringList{mainFile, QStringLiteral("/p/sub/a.qc"), QStringLiteral("/p/sub/b.qc"),
                                   QStringLiteral("/p/top.qc"), QStringLiteral("/abs/c.qc")}));
    // b.qc read twice: one file entry, its text kept twice
    QCOMPARE(p.tokens[0].file, 2);
    QCOMPARE(p.tokens[3].file, 2);
}

void tst_QcPreprocessor::includeProblems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("diagnostics");

    QTest::newRow("missing") << QByteArray("a\n#include \"none.qc\"\nb") << "a b"
                             << QStringList{"1:9 e Cannot read /p/none.qc to include it"};
    QTest::newRow("includes itself") << QByteArray("#include \"self.qc\"") << "s1 s2"
                                     << QStringList{"1:9 e self.qc is not read again: it includes itself"};
    QTest::newRow("includes the source") << QByteArray("m\n#include \"back.qc\"") << "m k"
                                         << QStringList{"0:9 e main.qc is not read again: it includes itself"};
    QTest::newRow("unclosed #if in an include is its own")
        << QByteArray("#if 1\n#include \"open.qc\"\nx\n#endif") << "o x" << QStringList{"0:0 e #if has no #endif"};
    QTest::newRow("#endif in an include does not close the includer's")
        << QByteArray("#if 1\n#include \"close.qc\"\nx\n#endif") << "c x" << QStringList{"1:0 e #endif has no #if"};
    QTest::newRow("a call does not run past an include's end")
        << QByteArray("#define F(x) x\n#include \"call.qc\"\n1)") << "F ( 1 )"
        << QStringList{"0:0 e F( has no closing \")\""};
    QTest::newRow("macro names the file") << QByteArray("#define FILE \"defs.qc\"\n#include FILE") << "d"
                                          << QStringList{};
    // A list line is one token: the problem is told at it (the fuzzer's first find)
    QTest::newRow("missing in an include list") << QByteArray("#includelist\nnone.qc\n#endlist\nx") << "x"
                                                << QStringList{"1:0 e Cannot read /p/none.qc to include it"};
}

void tst_QcPreprocessor::includeProblems()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, diagnostics);
    const Files files{
        {QStringLiteral("/p/self.qc"), "s1\n#include \"self.qc\"\ns2"},
        {QStringLiteral("/p/back.qc"), "#include \"main.qc\"\nk"},
        {QStringLiteral("/p/open.qc"), "#if 1\no"},
        {QStringLiteral("/p/close.qc"), "c\n#endif"},
        {QStringLiteral("/p/call.qc"), "F("},
        {QStringLiteral("/p/defs.qc"), "d"},
    };
    const QcPreprocessed p = preprocess(text, files);
    QCOMPARE(spelled(p), expected);
    QStringList got = diagnosticsOf(p);
    // The message names files by their text; only the line matters here
    for (QString &line : got)
        line.replace(QLatin1String("\"/p/"), QLatin1String("\""));
    QCOMPARE(got, diagnostics);
}

void tst_QcPreprocessor::includeOnce()
{
    const Files files{
        {QStringLiteral("/p/once.qc"), "#pragma once\nonce"},
        {QStringLiteral("/p/twice.qc"), "twice"},
    };
    const QcPreprocessed p = preprocess(
        "#include \"once.qc\"\n#include \"once.qc\"\n#include \"twice.qc\"\n#include \"twice.qc\"", files);
    QCOMPARE(spelled(p), QStringLiteral("once twice twice"));
    QCOMPARE(diagnosticsOf(p), QStringList());
}

void tst_QcPreprocessor::includeList()
{
    const Files files{
        {QStringLiteral("/p/a.qc"), "a"},
        {QStringLiteral("/p/b.qc"), "b"},
    };
    const QcPreprocessed p = preprocess("#includelist\na.qc\n  b.qc // second\n#endlist\nend", files);
    QCOMPARE(spelled(p), QStringLiteral("a b end"));
    QCOMPARE(diagnosticsOf(p), QStringList());
    QStringList got;
    for (const auto &d : p.directives)
        got << QStringLiteral("%1 %2").arg(QLatin1String(directiveKind(d.kind)), QString::fromLatin1(d.name));
    QCOMPARE(got, (QStringList{"Other includelist", "Include a.qc", "Include b.qc", "Other endlist"}));
}

// One file alone: directives recorded, none acted on, nothing expanded.
void tst_QcPreprocessor::tokensOnly()
{
    const QByteArray text("#define X 1\n#if 0\nX a\n#else\nb\n#endif\n#include \"x.qc\"\n$frame f g\n"
                          "void() h = #12;\n$f\n#error e\n#define F(");
    const QcPreprocessed p = QcPreprocessor::tokensOnly(mainFile, text);
    QCOMPARE(spelled(p), QStringLiteral("X a b void ( ) h = # 12 ; $f"));
    QCOMPARE(p.tokens.back().kind, QcToken::End);
    QCOMPARE(p.files, QStringList{mainFile});
    QVERIFY(p.expansions.empty());
    QVERIFY(p.inactive.empty());
    QVERIFY(p.diagnostics.empty());
    QCOMPARE(p.definitions.size(), size_t(1));
    QCOMPARE(p.definitions[0]->name, QByteArray("X"));
    QCOMPARE(p.frames.size(), size_t(2));
    QCOMPARE(p.frames[1].value, 1);
    QStringList kinds;
    for (const auto &d : p.directives)
        kinds << QLatin1String(directiveKind(d.kind));
    QCOMPARE(kinds, (QStringList{"Define", "Conditional", "Conditional", "Conditional", "Include", "Dollar",
                                 "Error", "Define"}));
    QCOMPARE(findToken(p, "$f")->kind, QcToken::FrameMacro);
    QCOMPARE(place(*findToken(p, "a")), QStringLiteral("0@2:2:%1").arg(text.indexOf("X a") + 2));
}

// The result outlives the text given, the preprocessor and its macros.
void tst_QcPreprocessor::selfContained()
{
    QcPreprocessed p;
    {
        QcPreprocessor pp;
        pp.define("PROJ", "proj_value");
        QByteArray text("#define S(x) #x\n#define L local_value\nS(a) L PROJ plain");
        p = pp.run(mainFile, text);
        text.fill('?');
    }
    QCOMPARE(spelled(p), QStringLiteral("\"a\" local_value proj_value plain"));
}

void tst_QcPreprocessor::hostile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");   // the first diagnostic's "line:column" starts so
    QTest::addColumn<QString>("message"); // and its message holds this; both empty for none

    QByteArray bomb;
    bomb += "#define a0 x x\n";
    for (int i = 1; i <= 40; ++i)
        bomb += "#define a" + QByteArray::number(i) + " a" + QByteArray::number(i - 1) + " a"
              + QByteArray::number(i - 1) + "\n";
    bomb += "a40";
    QTest::newRow("doubling object macros") << bomb << "41:0" << "Macros stop expanding";

    QByteArray argumentBomb("#define F(x) x x\n");
    argumentBomb += QByteArray("F(").repeated(40) + "1" + QByteArray(")").repeated(40);
    QTest::newRow("doubling arguments") << argumentBomb << "1:" << "Macros stop expanding";

    QByteArray emptyBomb("#define e0\n");
    for (int i = 1; i <= 40; ++i)
        emptyBomb += "#define e" + QByteArray::number(i) + " e" + QByteArray::number(i - 1) + " e"
                   + QByteArray::number(i - 1) + "\n";
    emptyBomb += "e40";
    QTest::newRow("doubling empty macros") << emptyBomb << "41:0" << "Macros stop expanding";

    QTest::newRow("deep calls") << "#define F(x) (x)\n" + QByteArray("F(").repeated(3000) + "1"
                                       + QByteArray(")").repeated(3000)
                                << "1:" << "nest over 256";

    QByteArray chain;
    for (int i = 0; i < 2000; ++i)
        chain += "#define c" + QByteArray::number(i) + " c" + QByteArray::number(i + 1) + "\n";
    chain += "c0";
    QTest::newRow("long chain") << chain << "2000:0" << "nest over 256";

    QTest::newRow("unclosed calls") << "#define F(x) x\n" + QByteArray("F(").repeated(20000) << "1:0"
                                    << "F( has no closing";
    QTest::newRow("deep parentheses in #if")
        << "#if " + QByteArray("(").repeated(100000) + "1" + QByteArray(")").repeated(100000) + "\n#endif" << "0:1"
        << "the expression nests too deep";
    QTest::newRow("many nots in #if") << "#if " + QByteArray("!").repeated(100000) + "1\n#endif" << "0:1"
                                      << "the expression nests too deep";
    QTest::newRow("deep conditionals") << "#if 1 ? " + QByteArray("1 ? ").repeated(50000) + "1"
                                              + QByteArray(" : 0").repeated(50001) + "\n#endif"
                                       << "0:1" << "the expression nests too deep";
    QTest::newRow("many #ifs") << QByteArray("#if 1\n").repeated(50000) + QByteArray("#endif\n").repeated(50000)
                               << QString() << QString();
    QTest::newRow("many unclosed #ifs") << QByteArray("#if 0\n").repeated(50000) << "0:0" << "#if has no #endif";
    QByteArray parameters;
    for (int i = 0; i < 5000; ++i)
        parameters += "p" + QByteArray::number(i) + ",";
    QTest::newRow("many parameters") << "#define F(" + parameters + "z) z\nF(" + QByteArray("1,").repeated(5000) + "2)"
                                     << QString() << QString();
    QTest::newRow("pastes doubling a name")
        << "#define P(a, b) a ## b\n#define Q(x) P(x, x)\n" + QByteArray("Q(").repeated(200) + "x"
               + QByteArray(")").repeated(200)
        << "2:" << "## would make a token over 4096 bytes";
    QTest::newRow("strings doubling") << "#define S(x) #x\n#define E(x) S(x)\n" + QByteArray("E(").repeated(200) + "a"
                                             + QByteArray(")").repeated(200)
                                      << "2:" << "Macros stop expanding";
    static const char junk[] = "#define \x01\x02(\xff\n#if \x80 \x7f\n#\x00\n$\xff\n";
    QTest::newRow("binary junk") << QByteArray(junk, sizeof(junk) - 1) << "0:8" << "#define needs a macro name";
}

void tst_QcPreprocessor::hostile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    QFETCH(QString, message);
    QElapsedTimer timer;
    timer.start();
    const QcPreprocessed p = preprocess(text);
    const qint64 ms = timer.elapsed();
    QVERIFY2(ms < 10000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY(!p.tokens.empty());
    QCOMPARE(p.tokens.back().kind, QcToken::End);
    QVERIFY(p.tokens.size() < 3'000'000);
    if (message.isEmpty()) {
        QCOMPARE(diagnosticsOf(p), QStringList());
        return;
    }
    QVERIFY(!p.diagnostics.empty());
    const QString first = diagnosticsOf(p).constFirst();
    QVERIFY2(first.startsWith(where) && first.contains(message), qPrintable(first));
}

// Files that include each other every way: the count of includes is bounded.
void tst_QcPreprocessor::includeBomb()
{
    Files files;
    QByteArray all;
    for (int i = 0; i < 12; ++i)
        all += "#include \"f" + QByteArray::number(i) + ".qc\"\n";
    for (int i = 0; i < 12; ++i)
        files.insert(QStringLiteral("/p/f%1.qc").arg(i), "x\n" + all);
    QByteArray deep;
    QElapsedTimer timer;
    timer.start();
    const QcPreprocessed p = preprocess(all, files);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!p.diagnostics.empty());
    bool bounded = false;
    for (const auto &d : p.diagnostics)
        bounded = bounded || d.message.contains(QLatin1String("includes too much"));
    QVERIFY(bounded);

    // A chain of 100 files, each including the next
    Files chain;
    for (int i = 0; i < 100; ++i)
        chain.insert(QStringLiteral("/p/c%1.qc").arg(i), "#include \"c" + QByteArray::number(i + 1) + ".qc\"\n");
    const QcPreprocessed q = preprocess("#include \"c0.qc\"", chain);
    QCOMPARE(q.diagnostics.size(), size_t(1));
    QVERIFY(q.diagnostics[0].message.contains(QLatin1String("nest over 64 deep")));
}

// A project of 200,000 lines read and preprocessed: well under half a
// second on a developer's machine; the bound here only catches a blow-up.
void tst_QcPreprocessor::speed()
{
    QByteArray unit("#define HEALTH(e) ((e).health)\n#define MAX_HP 100\n#ifdef DEBUG\nvoid() debug;\n#endif\n"
                    "void(entity e, float amount) heal_%1 =\n{\n\tlocal float h;\n\th = HEALTH(e) + amount;\n"
                    "\tif (h > MAX_HP)\n\t\th = MAX_HP;\n\te.health = h; // clamp\n"
                    "\tsprint(e, \"healed\\n\");\n\tself.frame = $stand1;\n};\n$frame stand1 stand2\n"
                    "float x_%1 = 0x1F, y_%1 = 1.5, z_%1 = 3i;\nvector v_%1 = '0 0 1';\n");
    QByteArray text;
    int lines = 0;
    for (int i = 0; lines < 200000; ++i) {
        QByteArray u = unit;
        u.replace("%1", QByteArray::number(i));
        text += u;
        lines += int(u.count('\n'));
    }
    QElapsedTimer timer;
    timer.start();
    QcPreprocessor pp;
    const QcPreprocessed p = pp.run(mainFile, text);
    const qint64 ms = timer.elapsed();
    qInfo("%d lines, %zu tokens: %lld ms", lines, p.tokens.size(), ms);
    QVERIFY(p.tokens.size() > 800'000);
    QCOMPARE(diagnosticsOf(p), QStringList()); // the same definition again: no warning
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
}

QTEST_GUILESS_MAIN(tst_QcPreprocessor)
#include "tst_qcpreprocessor.moc"
