// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcLexer.h"
#include "core/QcParser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// Source, the tokens the parser read (pointing into it) and the tree.
struct Parsed
{
    QByteArray source;
    std::vector<QcSourceToken> tokens;
    QcSyntaxTree tree;
};

// The lexer's tokens as the parser reads them. The shipped code bases keep
// their "$frame" and "#" lines, which the preprocessor would take away:
// asked to, this drops each such line whole.
std::vector<QcSourceToken> sourceTokens(const QByteArray &source, bool dropDirectiveLines)
{
    const QcLexer::Result lexed = QcLexer::tokenize(source);
    std::vector<QcSourceToken> tokens;
    tokens.reserve(lexed.tokens.size());
    bool dropping = false;
    for (const QcToken &token : lexed.tokens) {
        if (dropDirectiveLines && token.kind != QcToken::End) {
            if (token.lineStart())
                dropping = token.kind == QcToken::Directive || token.kind == QcToken::Hash;
            if (dropping)
                continue;
        }
        QcSourceToken converted;
        converted.text = token.text(source);
        converted.start = token.start;
        converted.line = token.line;
        converted.column = token.column;
        converted.kind = token.kind;
        converted.flags = token.flags;
        tokens.push_back(converted);
    }
    return tokens;
}

Parsed parsed(const QByteArray &source, bool dropDirectiveLines = false)
{
    Parsed result;
    result.source = source;
    result.tokens = sourceTokens(result.source, dropDirectiveLines);
    result.tree = QcParser::parse(result.tokens);
    return result;
}

QString kindName(QcNode::Kind kind)
{
    using K = QcNode::Kind;
    switch (kind) {
    case K::Error: return QStringLiteral("Error");
    case K::File: return QStringLiteral("File");
    case K::Variable: return QStringLiteral("Variable");
    case K::Function: return QStringLiteral("Function");
    case K::Parameter: return QStringLiteral("Parameter");
    case K::Typedef: return QStringLiteral("Typedef");
    case K::Struct: return QStringLiteral("Struct");
    case K::Union: return QStringLiteral("Union");
    case K::Class: return QStringLiteral("Class");
    case K::Enum: return QStringLiteral("Enum");
    case K::EnumMember: return QStringLiteral("EnumMember");
    case K::FrameState: return QStringLiteral("FrameState");
    case K::TypeName: return QStringLiteral("TypeName");
    case K::FieldType: return QStringLiteral("FieldType");
    case K::FunctionType: return QStringLiteral("FunctionType");
    case K::ArrayType: return QStringLiteral("ArrayType");
    case K::PointerType: return QStringLiteral("PointerType");
    case K::Block: return QStringLiteral("Block");
    case K::If: return QStringLiteral("If");
    case K::While: return QStringLiteral("While");
    case K::DoWhile: return QStringLiteral("DoWhile");
    case K::For: return QStringLiteral("For");
    case K::Switch: return QStringLiteral("Switch");
    case K::Case: return QStringLiteral("Case");
    case K::Default: return QStringLiteral("Default");
    case K::Break: return QStringLiteral("Break");
    case K::Continue: return QStringLiteral("Continue");
    case K::Return: return QStringLiteral("Return");
    case K::Goto: return QStringLiteral("Goto");
    case K::Label: return QStringLiteral("Label");
    case K::ExpressionStatement: return QStringLiteral("ExpressionStatement");
    case K::Empty: return QStringLiteral("Empty");
    case K::Name: return QStringLiteral("Name");
    case K::Number: return QStringLiteral("Number");
    case K::String: return QStringLiteral("String");
    case K::Char: return QStringLiteral("Char");
    case K::Vector: return QStringLiteral("Vector");
    case K::FrameRef: return QStringLiteral("FrameRef");
    case K::Unary: return QStringLiteral("Unary");
    case K::Postfix: return QStringLiteral("Postfix");
    case K::Binary: return QStringLiteral("Binary");
    case K::Assign: return QStringLiteral("Assign");
    case K::Conditional: return QStringLiteral("Conditional");
    case K::Call: return QStringLiteral("Call");
    case K::Member: return QStringLiteral("Member");
    case K::Index: return QStringLiteral("Index");
    case K::Cast: return QStringLiteral("Cast");
    case K::InitList: return QStringLiteral("InitList");
    case K::Builtin: return QStringLiteral("Builtin");
    case K::Sizeof: return QStringLiteral("Sizeof");
    case K::VectorExpression: return QStringLiteral("VectorExpression");
    }
    return QStringLiteral("?");
}

struct FlagName
{
    QcNode::Flag flag;
    const char *name;
};

const FlagName flagNames[] = {
    {QcNode::Const, ":const"},
    {QcNode::Var, ":var"},
    {QcNode::NoSave, ":nosave"},
    {QcNode::Static, ":static"},
    {QcNode::Local, ":local"},
    {QcNode::Inline, ":inline"},
    {QcNode::NoRef, ":noref"},
    {QcNode::Shared, ":shared"},
    {QcNode::Optional, ":optional"},
    {QcNode::Extern, ":extern"},
    {QcNode::Variadic, ":variadic"},
    {QcNode::EnumFlags, ":enumflags"},
    {QcNode::EnumClass, ":enumclass"},
    {QcNode::Virtual, ":virtual"},
    {QcNode::NonVirtual, ":nonvirtual"},
    {QcNode::HasBody, ":body"},
    {QcNode::CStyle, ":cstyle"},
    {QcNode::Arrow, ":arrow"},
    {QcNode::Negated, ":not"},
    {QcNode::Scoped, ":scoped"},
    {QcNode::Out, ":out"},
    {QcNode::Weak, ":weak"},
    {QcNode::Wrap, ":wrap"},
    {QcNode::Accumulate, ":accumulate"},
    {QcNode::Ignore, ":ignore"},
    {QcNode::Used, ":used"},
    {QcNode::Deprecated, ":deprecated"},
};

QString tokenText(const Parsed &p, int token)
{
    return QString::fromLatin1(p.tokens[size_t(token)].text);
}

// Tokens first to last, one blank between each.
QString tokensText(const Parsed &p, int first, int last)
{
    QStringList words;
    for (int token = first; token <= last; ++token)
        words << tokenText(p, token);
    return words.join(QLatin1Char(' '));
}

// The source text a node covers, as written.
QString sourceText(const Parsed &p, int index)
{
    const QcNode &node = p.tree.node(index);
    if (node.lastToken < node.firstToken)
        return QString();
    const QcSourceToken &first = p.tokens[size_t(node.firstToken)];
    const QcSourceToken &last = p.tokens[size_t(node.lastToken)];
    return QString::fromLatin1(p.source.mid(first.start, last.start + last.text.size() - first.start));
}

bool isDefinitionKind(QcNode::Kind kind)
{
    return kind == QcNode::Kind::Struct || kind == QcNode::Kind::Union || kind == QcNode::Kind::Class
        || kind == QcNode::Kind::Enum;
}

// "(Kind :flags name base=X type children…)": literals show their tokens, an
// Error the tokens it skipped, a type defined elsewhere in the tree "@Kind:name".
QString dump(const Parsed &p, int index)
{
    const QcNode &node = p.tree.node(index);
    QStringList parts{kindName(node.kind)};
    for (const FlagName &flag : flagNames) {
        if (node.has(flag.flag))
            parts << QLatin1String(flag.name);
    }
    switch (node.kind) {
    case QcNode::Kind::Number:
    case QcNode::Kind::String:
    case QcNode::Kind::Char:
    case QcNode::Kind::Vector: parts << tokensText(p, node.firstToken, node.lastToken); break;
    case QcNode::Kind::Error:
        if (node.lastToken >= node.firstToken)
            parts << QLatin1Char('"') + tokensText(p, node.firstToken, node.lastToken) + QLatin1Char('"');
        break;
    default:
        if (node.nameToken >= 0)
            parts << tokenText(p, node.nameToken);
        break;
    }
    if (node.baseToken >= 0)
        parts << QStringLiteral("base=") + tokenText(p, node.baseToken);
    if (node.type >= 0) {
        const QcNode &type = p.tree.node(node.type);
        if (type.parent != index && isDefinitionKind(type.kind))
            parts << QLatin1Char('@') + kindName(type.kind) + QLatin1Char(':')
                    + (type.nameToken >= 0 ? tokenText(p, type.nameToken) : QString());
        else
            parts << dump(p, node.type);
    }
    for (int child = p.tree.firstChild(index); child >= 0; child = p.tree.nextSibling(child))
        parts << dump(p, child);
    return QLatin1Char('(') + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString dumpChildren(const Parsed &p, int index)
{
    QStringList parts;
    for (int child = p.tree.firstChild(index); child >= 0; child = p.tree.nextSibling(child))
        parts << dump(p, child);
    return parts.join(QLatin1Char(' '));
}

int lastChild(const QcSyntaxTree &tree, int index)
{
    int last = -1;
    for (int child = tree.firstChild(index); child >= 0; child = tree.nextSibling(child))
        last = child;
    return last;
}

QStringList errorList(const Parsed &p)
{
    QStringList out;
    for (const QcSyntaxTree::Error &error : p.tree.errors) {
        const QcSourceToken &token = p.tokens[size_t(error.token)];
        out << QStringLiteral("%1:%2 %3").arg(token.line).arg(token.column).arg(error.message);
    }
    return out;
}

// What a tree must hold whatever the input: one parent for every node but
// the root, children in order and inside their parent's tokens, a type owned
// by some node, and every token index inside the tokens read.
QString treeProblem(const QcSyntaxTree &tree, int tokenCount)
{
    if (tree.root < 0 || tree.node(tree.root).kind != QcNode::Kind::File)
        return QStringLiteral("no File root");
    const auto tokenOk = [tokenCount](int token) { return token >= -1 && token < tokenCount; };
    for (int index = 0; index < int(tree.nodes.size()); ++index) {
        const QcNode &node = tree.node(index);
        if (index != tree.root && node.parent < 0)
            return QStringLiteral("node %1 (%2) has no parent").arg(index).arg(kindName(node.kind));
        if (node.firstToken < 0 || node.lastToken < node.firstToken - 1 || !tokenOk(node.lastToken))
            return QStringLiteral("node %1 has tokens %2..%3").arg(index).arg(node.firstToken).arg(node.lastToken);
        if (!tokenOk(node.nameToken) || !tokenOk(node.baseToken))
            return QStringLiteral("node %1 names a token out of range").arg(index);
        if (node.type >= 0 && tree.node(node.type).parent < 0)
            return QStringLiteral("node %1 has a type no node owns").arg(index);
        int previousLast = node.firstToken - 1;
        for (int child = node.firstChild; child >= 0; child = tree.nextSibling(child)) {
            const QcNode &c = tree.node(child);
            if (c.parent != index)
                return QStringLiteral("child %1 of %2 names %3 as parent").arg(child).arg(index).arg(c.parent);
            // The sizes of "a[2][3]" are not in source order; all else is.
            const bool ordered = node.kind != QcNode::Kind::ArrayType;
            if ((ordered && c.firstToken <= previousLast) || c.firstToken < node.firstToken
                || c.lastToken > node.lastToken)
                return QStringLiteral("child %1 (%2, %3..%4) out of place in %5 (%6, %7..%8)")
                    .arg(child)
                    .arg(kindName(c.kind))
                    .arg(c.firstToken)
                    .arg(c.lastToken)
                    .arg(index)
                    .arg(kindName(node.kind))
                    .arg(node.firstToken)
                    .arg(node.lastToken);
            previousLast = std::max(previousLast, c.lastToken);
        }
        int up = index;
        for (int steps = 0; up >= 0 && up != tree.root; ++steps) {
            if (steps > int(tree.nodes.size()))
                return QStringLiteral("node %1 is in a parent cycle").arg(index);
            up = tree.node(up).parent;
        }
    }
    for (const QcSyntaxTree::Error &error : tree.errors) {
        if (error.token < 0 || error.token >= tokenCount)
            return QStringLiteral("an error names token %1").arg(error.token);
    }
    return QString();
}

bool treeIsSound(const Parsed &p)
{
    const QString problem = treeProblem(p.tree, int(p.tokens.size()));
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    return problem.isEmpty();
}

// Statement snippets are read inside a function that follows a few types,
// so locals of declared types can be tried.
const QByteArray statementPrelude = "typedef struct { float a; } pose_t;\nclass Thing { float f; };\nvoid() f =\n{\n";

QByteArray inFunction(const QByteArray &statements)
{
    return statementPrelude + statements + "\n};\n";
}

int functionBody(const Parsed &p)
{
    const int function = lastChild(p.tree, p.tree.root);
    return lastChild(p.tree, function);
}

QString outline(const Parsed &p)
{
    QStringList out;
    for (int child = p.tree.firstChild(p.tree.root); child >= 0; child = p.tree.nextSibling(child)) {
        const QcNode &node = p.tree.node(child);
        out << (node.nameToken >= 0 ? kindName(node.kind) + QLatin1Char(' ') + tokenText(p, node.nameToken)
                                    : kindName(node.kind));
    }
    return out.join(QStringLiteral(", "));
}

QStringList qcFilesIn(const QString &folder)
{
    QStringList files;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.qc")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        files << folder + QLatin1Char('/') + name;
    return files;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class tst_QcParser : public QObject
{
    Q_OBJECT
private slots:
    void classicDeclarations_data();
    void classicDeclarations();
    void currentDeclarations_data();
    void currentDeclarations();
    void statements_data();
    void statements();
    void expressions_data();
    void expressions();
    void operatorTokens_data();
    void operatorTokens();
    void declarationText_data();
    void declarationText();
    void childAccess();
    void brokenCode_data();
    void brokenCode();
    void halfTypedFunctionKeepsTheNext_data();
    void halfTypedFunctionKeepsTheNext();
    void oneSlipAtMostTwoErrors_data();
    void oneSlipAtMostTwoErrors();
    void deepNesting_data();
    void deepNesting();
    void sharedTypeCopiesStayLinear();
    void randomTokens();
    void largeFile();
    void dialectFixtures_data();
    void dialectFixtures();
    void shippedCodeBases_data();
    void shippedCodeBases();
};

// ---------------------------------------------------------------------------
// The 1996 dialect

void tst_QcParser::classicDeclarations_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("prototype") << QByteArray("void(float a, entity b) name;")
                               << "(Function name (FunctionType (TypeName void) (Parameter a (TypeName float)) "
                                  "(Parameter b (TypeName entity))))";
    QTest::newRow("body") << QByteArray("void() name = { };")
                          << "(Function :body name (FunctionType (TypeName void)) (Block))";
    QTest::newRow("body without the last semicolon")
        << QByteArray("void() a = { }\nvoid() b;")
        << "(Function :body a (FunctionType (TypeName void)) (Block)) (Function b (FunctionType (TypeName void)))";
    QTest::newRow("builtin") << QByteArray("float(float v) rint = #36;")
                             << "(Function :body rint (FunctionType (TypeName float) (Parameter v (TypeName float))) "
                                "(Builtin 36))";
    QTest::newRow("variadic builtin") << QByteArray("void(string s, ...) bprint = #23;")
                                      << "(Function :body bprint (FunctionType :variadic (TypeName void) "
                                         "(Parameter s (TypeName string))) (Builtin 23))";
    QTest::newRow("builtin named like a statement") << QByteArray("void() break = #6;")
                                                    << "(Function :body break (FunctionType (TypeName void)) (Builtin 6))";
    QTest::newRow("function given another") << QByteArray("void() th_die = SUB_Null;")
                                            << "(Function :body th_die (FunctionType (TypeName void)) (Name SUB_Null))";
    QTest::newRow("globals, one initialised") << QByteArray("float x, y = 3;")
                                              << "(Variable x (TypeName float)) (Variable y (TypeName float) (Number 3))";
    QTest::newRow("negative constant") << QByteArray("float DEAD = -1;")
                                       << "(Variable DEAD (TypeName float) (Unary - (Number 1)))";
    QTest::newRow("vector") << QByteArray("vector v = '0 0 1';") << "(Variable v (TypeName vector) (Vector '0 0 1'))";
    QTest::newRow("string") << QByteArray("string s = \"a\\n\";") << "(Variable s (TypeName string) (String \"a\\n\"))";
    QTest::newRow("entity") << QByteArray("entity self;") << "(Variable self (TypeName entity))";
    QTest::newRow("field") << QByteArray(".float health;") << "(Variable health (FieldType (TypeName float)))";
    QTest::newRow("field list") << QByteArray(".vector origin, angles;")
                                << "(Variable origin (FieldType (TypeName vector))) "
                                   "(Variable angles (FieldType (TypeName vector)))";
    QTest::newRow("field of function") << QByteArray(".void() th_run;")
                                       << "(Variable th_run (FieldType (FunctionType (TypeName void))))";
    QTest::newRow("field of function with parameters")
        << QByteArray(".void(entity attacker, float damage) th_pain;")
        << "(Variable th_pain (FieldType (FunctionType (TypeName void) (Parameter attacker (TypeName entity)) "
           "(Parameter damage (TypeName float)))))";
    QTest::newRow("field parameter")
        << QByteArray("entity(entity start, .string fld, string match) find = #18;")
        << "(Function :body find (FunctionType (TypeName entity) (Parameter start (TypeName entity)) "
           "(Parameter fld (FieldType (TypeName string))) (Parameter match (TypeName string))) (Builtin 18))";
    QTest::newRow("function returning a field")
        << QByteArray(".float(entity e) fieldof = { return health; };")
        << "(Function :body fieldof (FunctionType (FieldType (TypeName float)) (Parameter e (TypeName entity))) "
           "(Block (Return (Name health))))";
    QTest::newRow("unnamed parameters") << QByteArray("void(float, entity) cb;")
                                        << "(Function cb (FunctionType (TypeName void) (Parameter (TypeName float)) "
                                           "(Parameter (TypeName entity))))";
    QTest::newRow("void parameter list") << QByteArray("float(void) random;")
                                         << "(Function random (FunctionType (TypeName float)))";
    QTest::newRow("function parameter")
        << QByteArray("void(void(float) fn, float x) apply;")
        << "(Function apply (FunctionType (TypeName void) (Parameter fn (FunctionType (TypeName void) "
           "(Parameter (TypeName float)))) (Parameter x (TypeName float))))";
    QTest::newRow("frame function")
        << QByteArray("void() player_run = [$run1, player_run2] { self.frame = $run1; };")
        << "(Function :body player_run (FunctionType (TypeName void)) (FrameState (FrameRef $run1) "
           "(Name player_run2)) (Block (ExpressionStatement (Assign = (Member frame (Name self)) (FrameRef $run1)))))";
    QTest::newRow("frame function over lines")
        << QByteArray("void() stand1 =\n[\t$stand1,\tstand2\t]\n{\n\tai_stand();\n};")
        << "(Function :body stand1 (FunctionType (TypeName void)) (FrameState (FrameRef $stand1) (Name stand2)) "
           "(Block (ExpressionStatement (Call (Name ai_stand)))))";
    QTest::newRow("old names that are newer keywords")
        << QByteArray(".float class;\nfloat shared, var;")
        << "(Variable class (FieldType (TypeName float))) (Variable shared (TypeName float)) "
           "(Variable var (TypeName float))";
    QTest::newRow("stray semicolons") << QByteArray(";;float x;;") << "(Variable x (TypeName float))";
    QTest::newRow("empty file") << QByteArray("  // nothing\n") << "";
}

void tst_QcParser::classicDeclarations()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    const Parsed p = parsed(source);
    QCOMPARE(errorList(p), QStringList());
    QCOMPARE(dumpChildren(p, p.tree.root), expected);
    QVERIFY(treeIsSound(p));
}

// ---------------------------------------------------------------------------
// The current dialect

void tst_QcParser::currentDeclarations_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("C-style function with default")
        << QByteArray("float name(float a, optional entity e = world) { return a; }")
        << "(Function :body :cstyle name (FunctionType (TypeName float) (Parameter a (TypeName float)) "
           "(Parameter :optional e (TypeName entity) (Name world))) (Block (Return (Name a))))";
    QTest::newRow("C-style prototype") << QByteArray("float name(float a);")
                                       << "(Function :cstyle name (FunctionType (TypeName float) "
                                          "(Parameter a (TypeName float))))";
    QTest::newRow("C-style void list") << QByteArray("void think(void) { }")
                                       << "(Function :body :cstyle think (FunctionType (TypeName void)) (Block))";
    QTest::newRow("C-style with classic body") << QByteArray("void think() = { };")
                                               << "(Function :body :cstyle think (FunctionType (TypeName void)) (Block))";
    QTest::newRow("builtin by name") << QByteArray("float strlen(string s) = #0:strlen;")
                                     << "(Function :body :cstyle strlen (FunctionType (TypeName float) "
                                        "(Parameter s (TypeName string))) (Builtin 0 base=strlen))";
    QTest::newRow("variadic builtin by name")
        << QByteArray("void printf(string fmt, ...) = #0:printf;")
        << "(Function :body :cstyle printf (FunctionType :variadic (TypeName void) (Parameter fmt (TypeName string))) "
           "(Builtin 0 base=printf))";
    QTest::newRow("var") << QByteArray("var float speed = 3;") << "(Variable :var speed (TypeName float) (Number 3))";
    QTest::newRow("var function") << QByteArray("var void() hook = SUB_Null;")
                                  << "(Function :var :body hook (FunctionType (TypeName void)) (Name SUB_Null))";
    QTest::newRow("const") << QByteArray("const float MAX = 10;") << "(Variable :const MAX (TypeName float) (Number 10))";
    QTest::newRow("nosave") << QByteArray("nosave entity cache;") << "(Variable :nosave cache (TypeName entity))";
    QTest::newRow("static, noref, shared, extern")
        << QByteArray("static float a; noref float b; shared float c; extern float d;")
        << "(Variable :static a (TypeName float)) (Variable :noref b (TypeName float)) "
           "(Variable :shared c (TypeName float)) (Variable :extern d (TypeName float))";
    QTest::newRow("inline") << QByteArray("inline float sq(float x) { return x * x; }")
                            << "(Function :inline :body :cstyle sq (FunctionType (TypeName float) "
                               "(Parameter x (TypeName float))) (Block (Return (Binary * (Name x) (Name x)))))";
    QTest::newRow("several modifiers") << QByteArray("const nosave float x = 1;")
                                       << "(Variable :const :nosave x (TypeName float) (Number 1))";
    QTest::newRow("accumulated and weak functions")
        << QByteArray("__weak __accumulate void init() { }\n__wrap void init() { prior(); }")
        << "(Function :body :cstyle :weak :accumulate init (FunctionType (TypeName void)) (Block)) "
           "(Function :body :cstyle :wrap init (FunctionType (TypeName void)) "
           "(Block (ExpressionStatement (Call (Name prior)))))";
    QTest::newRow("stripped, used, deprecated")
        << QByteArray("strip float gone; __used float kept; __deprecated(\"use y\") float x; __unused float u;")
        << "(Variable :ignore gone (TypeName float)) (Variable :used kept (TypeName float)) "
           "(Variable :deprecated x (TypeName float)) (Variable :noref u (TypeName float))";
    QTest::newRow("out parameters") << QByteArray("void f(__out float r, __inout float q, __in float s);")
                                    << "(Function :cstyle f (FunctionType (TypeName void) (Parameter :out r "
                                       "(TypeName float)) (Parameter :out q (TypeName float)) "
                                       "(Parameter s (TypeName float))))";
    QTest::newRow("enum") << QByteArray("enum { A, B = 4 };")
                          << "(Enum :body (EnumMember A) (EnumMember B (Number 4)))";
    QTest::newRow("enum with trailing comma") << QByteArray("enum { A, B, };")
                                              << "(Enum :body (EnumMember A) (EnumMember B))";
    QTest::newRow("enumflags") << QByteArray("enumflags { F1, F2 };")
                               << "(Enum :enumflags :body (EnumMember F1) (EnumMember F2))";
    QTest::newRow("enum class") << QByteArray("enum class Colour : int { Red, Green = Red + 2 };")
                                << "(Enum :enumclass :body Colour (TypeName int) (EnumMember Red) "
                                   "(EnumMember Green (Binary + (Name Red) (Number 2))))";
    QTest::newRow("enum of a type") << QByteArray("enum string { S1 = \"a\" };")
                                    << "(Enum :body (TypeName string) (EnumMember S1 (String \"a\")))";
    QTest::newRow("named enum used") << QByteArray("enum Mode { On, Off };\nenum Mode m;\nMode n;")
                                     << "(Enum :body Mode (EnumMember On) (EnumMember Off)) "
                                        "(Variable m (TypeName Mode)) (Variable n (TypeName Mode))";
    QTest::newRow("typedef") << QByteArray("typedef float tf;\ntf x;")
                             << "(Typedef tf (TypeName float)) (Variable x (TypeName tf))";
    QTest::newRow("typedef of a function type") << QByteArray("typedef void(float) cb_t;")
                                                << "(Typedef cb_t (FunctionType (TypeName void) "
                                                   "(Parameter (TypeName float))))";
    QTest::newRow("typedef of a field") << QByteArray("typedef .float fld_t;")
                                        << "(Typedef fld_t (FieldType (TypeName float)))";
    QTest::newRow("typedef struct") << QByteArray("typedef struct { float a; entity b; } pose_t;")
                                    << "(Typedef pose_t (Struct :body (Variable a (TypeName float)) "
                                       "(Variable b (TypeName entity))))";
    QTest::newRow("typedef struct and pointer")
        << QByteArray("typedef struct node_s { float v; } node_t, *node_p;")
        << "(Typedef node_t (Struct :body node_s (Variable v (TypeName float)))) "
           "(Typedef node_p (PointerType (TypeName node_s @Struct:node_s)))";
    QTest::newRow("struct") << QByteArray("struct s { float a; vector b; };")
                            << "(Struct :body s (Variable a (TypeName float)) (Variable b (TypeName vector)))";
    QTest::newRow("struct and variable") << QByteArray("struct s { float a; } inst;")
                                         << "(Struct :body s (Variable a (TypeName float))) (Variable inst @Struct:s)";
    QTest::newRow("struct used by keyword") << QByteArray("struct s v;") << "(Variable v (TypeName s))";
    QTest::newRow("union") << QByteArray("union u { float f; int i; };")
                           << "(Union :body u (Variable f (TypeName float)) (Variable i (TypeName int)))";
    QTest::newRow("union in a struct")
        << QByteArray("struct s { union { float f; int i; }; float g; };")
        << "(Struct :body s (Union :body (Variable f (TypeName float)) (Variable i (TypeName int))) "
           "(Variable g (TypeName float)))";
    QTest::newRow("array") << QByteArray("float x[4];") << "(Variable x (ArrayType (TypeName float) (Number 4)))";
    QTest::newRow("array from its initialiser")
        << QByteArray("float x[] = {1, 2};")
        << "(Variable x (ArrayType (TypeName float)) (InitList (Number 1) (Number 2)))";
    QTest::newRow("array of arrays")
        << QByteArray("float m[2][3];")
        << "(Variable m (ArrayType (ArrayType (TypeName float) (Number 3)) (Number 2)))";
    QTest::newRow("field array") << QByteArray(".float slots[4];")
                                 << "(Variable slots (ArrayType (FieldType (TypeName float)) (Number 4)))";
    QTest::newRow("nested initialiser lists")
        << QByteArray("vector pts[2] = {'0 0 0', '1 1 1'}; pose_t p = {{1, 2}, world,};")
        << "(Variable pts (ArrayType (TypeName vector) (Number 2)) (InitList (Vector '0 0 0') (Vector '1 1 1'))) "
           "(Variable p (TypeName pose_t) (InitList (InitList (Number 1) (Number 2)) (Name world)))";
    QTest::newRow("class")
        << QByteArray("class X : Y { float f; void() m; virtual void() think = { }; nonvirtual void n() { } };")
        << "(Class :body X base=Y (Variable f (TypeName float)) (Function m (FunctionType (TypeName void))) "
           "(Function :virtual :body think (FunctionType (TypeName void)) (Block)) "
           "(Function :nonvirtual :body :cstyle n (FunctionType (TypeName void)) (Block)))";
    QTest::newRow("class declared ahead") << QByteArray("class X;\nX a;")
                                          << "(Class X) (Variable a (TypeName X))";
    QTest::newRow("method defined outside") << QByteArray("void X::m() { }\nvoid() X::n = { };")
                                            << "(Function :body :cstyle m base=X (FunctionType (TypeName void)) (Block)) "
                                               "(Function :body n base=X (FunctionType (TypeName void)) (Block))";
    QTest::newRow("int, variant, unsigned")
        << QByteArray("int i = 3i; __variant v; unsigned int u; unsigned w;")
        << "(Variable i (TypeName int) (Number 3i)) (Variable v (TypeName __variant)) "
           "(Variable u (TypeName int)) (Variable w (TypeName unsigned))";
    QTest::newRow("pointer") << QByteArray("float *p;") << "(Variable p (PointerType (TypeName float)))";
    QTest::newRow("pointer beside a plain one")
        << QByteArray("float a, *p, **q;")
        << "(Variable a (TypeName float)) (Variable p (PointerType (TypeName float))) "
           "(Variable q (PointerType (PointerType (TypeName float))))";
    QTest::newRow("pointer to a pointer first") << QByteArray("int *p, n;")
                                                << "(Variable p (PointerType (TypeName int))) (Variable n (TypeName int))";
    QTest::newRow("function returning a field, C-style")
        << QByteArray(".float getfield(entity e);")
        << "(Function :cstyle getfield (FunctionType (FieldType (TypeName float)) (Parameter e (TypeName entity))))";
    QTest::newRow("field of function, written at the name")
        << QByteArray("float .score(entity e);")
        << "(Variable :cstyle score (FieldType (FunctionType (TypeName float) (Parameter e (TypeName entity)))))";
    QTest::newRow("field written at the name") << QByteArray("float .armor;")
                                               << "(Variable armor (FieldType (TypeName float)))";
    QTest::newRow("function types with named and unnamed parameters")
        << QByteArray("void(float, entity) a; void(float t, entity who) b;")
        << "(Function a (FunctionType (TypeName void) (Parameter (TypeName float)) (Parameter (TypeName entity)))) "
           "(Function b (FunctionType (TypeName void) (Parameter t (TypeName float)) "
           "(Parameter who (TypeName entity))))";
    QTest::newRow("field parameter, C-style") << QByteArray("void clear(entity e, .float fld);")
                                              << "(Function :cstyle clear (FunctionType (TypeName void) "
                                                 "(Parameter e (TypeName entity)) "
                                                 "(Parameter fld (FieldType (TypeName float)))))";
    QTest::newRow("parameter of a declared type")
        << QByteArray("void move(pose_t *p, pose_t q);")
        << "(Function :cstyle move (FunctionType (TypeName void) (Parameter p (PointerType (TypeName pose_t))) "
           "(Parameter q (TypeName pose_t))))";
    QTest::newRow("vector made of components") << QByteArray("vector v = [1, 2, 3];")
                                               << "(Variable v (TypeName vector) (VectorExpression (Number 1) "
                                                  "(Number 2) (Number 3)))";
}

void tst_QcParser::currentDeclarations()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    const Parsed p = parsed(source);
    QCOMPARE(errorList(p), QStringList());
    QCOMPARE(dumpChildren(p, p.tree.root), expected);
    QVERIFY(treeIsSound(p));
}

// ---------------------------------------------------------------------------
// Statements, in the body of a function

void tst_QcParser::statements_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("block") << QByteArray("{ }") << "(Block)";
    QTest::newRow("empty") << QByteArray(";") << "(Empty)";
    QTest::newRow("if") << QByteArray("if (a) b();") << "(If (Name a) (ExpressionStatement (Call (Name b))))";
    QTest::newRow("if else") << QByteArray("if (a) b(); else c();")
                             << "(If (Name a) (ExpressionStatement (Call (Name b))) "
                                "(ExpressionStatement (Call (Name c))))";
    QTest::newRow("else if") << QByteArray("if (a) ; else if (b) ; else ;")
                             << "(If (Name a) (Empty) (If (Name b) (Empty) (Empty)))";
    QTest::newRow("if not") << QByteArray("if not (a) return;") << "(If :not (Name a) (Return))";
    QTest::newRow("while") << QByteArray("while (a) a = a - 1;")
                           << "(While (Name a) (ExpressionStatement (Assign = (Name a) (Binary - (Name a) (Number 1)))))";
    QTest::newRow("do while") << QByteArray("do a++; while (a < 3);")
                              << "(DoWhile (ExpressionStatement (Postfix ++ (Name a))) (Binary < (Name a) (Number 3)))";
    QTest::newRow("for with a declaration")
        << QByteArray("for (float i = 0; i < 3; i++) total += i;")
        << "(For (Variable :local i (TypeName float) (Number 0)) (Binary < (Name i) (Number 3)) "
           "(Postfix ++ (Name i)) (ExpressionStatement (Assign += (Name total) (Name i))))";
    QTest::newRow("for with commas")
        << QByteArray("for (i = 0, j = 9; i < j; i++, j--) { }")
        << "(For (Binary , (Assign = (Name i) (Number 0)) (Assign = (Name j) (Number 9))) "
           "(Binary < (Name i) (Name j)) (Binary , (Postfix ++ (Name i)) (Postfix -- (Name j))) (Block))";
    QTest::newRow("for with nothing") << QByteArray("for (;;) break;") << "(For (Empty) (Empty) (Empty) (Break))";
    QTest::newRow("switch")
        << QByteArray("switch (a) { case 1: b(); break; case 2 .. 5: default: c(); }")
        << "(Switch (Name a) (Block (Case (Number 1)) (ExpressionStatement (Call (Name b))) (Break) "
           "(Case (Number 2) (Number 5)) (Default) (ExpressionStatement (Call (Name c)))))";
    QTest::newRow("switch on a string") << QByteArray("switch (s) { case \"x\": continue; }")
                                        << "(Switch (Name s) (Block (Case (String \"x\")) (Continue)))";
    QTest::newRow("return without a value") << QByteArray("return;") << "(Return)";
    QTest::newRow("return a value") << QByteArray("return (a + 1);")
                                    << "(Return (Binary + (Name a) (Number 1)))";
    QTest::newRow("label and goto") << QByteArray("again: a++; goto again;")
                                    << "(Label again) (ExpressionStatement (Postfix ++ (Name a))) (Goto again)";
    QTest::newRow("classic locals") << QByteArray("local float a, b = 2;")
                                    << "(Variable :local a (TypeName float)) (Variable :local b (TypeName float) (Number 2))";
    QTest::newRow("classic local vector") << QByteArray("local vector v = '1 2 3';")
                                          << "(Variable :local v (TypeName vector) (Vector '1 2 3'))";
    QTest::newRow("locals without local")
        << QByteArray("float a = 1; vector v; entity e; string s = \"x\";")
        << "(Variable :local a (TypeName float) (Number 1)) (Variable :local v (TypeName vector)) "
           "(Variable :local e (TypeName entity)) (Variable :local s (TypeName string) (String \"x\"))";
    QTest::newRow("locals mid-block") << QByteArray("a = 1;\nfloat b = a;\nb++;")
                                      << "(ExpressionStatement (Assign = (Name a) (Number 1))) "
                                         "(Variable :local b (TypeName float) (Name a)) "
                                         "(ExpressionStatement (Postfix ++ (Name b)))";
    QTest::newRow("local of a typedef") << QByteArray("pose_t p;\npose_t *pp;")
                                        << "(Variable :local p (TypeName pose_t)) "
                                           "(Variable :local pp (PointerType (TypeName pose_t)))";
    QTest::newRow("local of a class") << QByteArray("Thing t = spawn(Thing);")
                                      << "(Variable :local t (TypeName Thing) (Call (Name spawn) (Name Thing)))";
    QTest::newRow("local of a type declared elsewhere")
        << QByteArray("other_t q;") << "(Variable :local q (TypeName other_t))";
    QTest::newRow("local field and function")
        << QByteArray("local .float fld; local void() fp;")
        << "(Variable :local fld (FieldType (TypeName float))) (Variable :local fp (FunctionType (TypeName void)))";
    QTest::newRow("static local") << QByteArray("static float count;")
                                  << "(Variable :static :local count (TypeName float))";
    QTest::newRow("const local") << QByteArray("const float k = 2;")
                                 << "(Variable :const :local k (TypeName float) (Number 2))";
    QTest::newRow("local array") << QByteArray("float list[3];")
                                 << "(Variable :local list (ArrayType (TypeName float) (Number 3)))";
    QTest::newRow("local typedef") << QByteArray("typedef float secs;\nsecs t;")
                                   << "(Typedef secs (TypeName float)) (Variable :local t (TypeName secs))";
    QTest::newRow("expression statements") << QByteArray("a = b; f(); self.think = SUB_Remove;")
                                           << "(ExpressionStatement (Assign = (Name a) (Name b))) "
                                              "(ExpressionStatement (Call (Name f))) "
                                              "(ExpressionStatement (Assign = (Member think (Name self)) "
                                              "(Name SUB_Remove)))";
    QTest::newRow("conditional is no label") << QByteArray("a ? b() : c();")
                                             << "(ExpressionStatement (Conditional (Name a) (Call (Name b)) "
                                                "(Call (Name c))))";
    QTest::newRow("old name that is a newer keyword") << QByteArray("class = 2;")
                                                      << "(ExpressionStatement (Assign = (Name class) (Number 2)))";
    QTest::newRow("nested blocks") << QByteArray("{ { a(); } }")
                                   << "(Block (Block (ExpressionStatement (Call (Name a)))))";
    QTest::newRow("body not indented")
        << QByteArray("local float a;\nvoid() fp;\nenum { E1 };\nstruct pair { float x, y; } pr;\na = E1;")
        << "(Variable :local a (TypeName float)) (Variable :local fp (FunctionType (TypeName void))) "
           "(Enum :body (EnumMember E1)) (Struct :body pair (Variable x (TypeName float)) "
           "(Variable y (TypeName float))) (Variable :local pr @Struct:pair) "
           "(ExpressionStatement (Assign = (Name a) (Name E1)))";
    QTest::newRow("nested function")
        << QByteArray("\tvoid() inner = { };\n\tinner();")
        << "(Function :local :body inner (FunctionType (TypeName void)) (Block)) "
           "(ExpressionStatement (Call (Name inner)))";
}

void tst_QcParser::statements()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    const Parsed p = parsed(inFunction(source));
    QCOMPARE(errorList(p), QStringList());
    QCOMPARE(dumpChildren(p, functionBody(p)), expected);
    QVERIFY(treeIsSound(p));
}

// ---------------------------------------------------------------------------
// Expressions, as expression statements

void tst_QcParser::expressions_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");

    // Precedence, loosest first.
    QTest::newRow("assignment over sum over product")
        << QByteArray("a = b + c * d") << "(Assign = (Name a) (Binary + (Name b) (Binary * (Name c) (Name d))))";
    QTest::newRow("assignment to the right") << QByteArray("a = b = c")
                                             << "(Assign = (Name a) (Assign = (Name b) (Name c)))";
    QTest::newRow("compound assignments")
        << QByteArray("a += b -= c *= d /= e %= f")
        << "(Assign += (Name a) (Assign -= (Name b) (Assign *= (Name c) (Assign /= (Name d) "
           "(Assign %= (Name e) (Name f))))))";
    QTest::newRow("bit assignments")
        << QByteArray("a &= b |= c ^= d &~= e <<= f >>= g")
        << "(Assign &= (Name a) (Assign |= (Name b) (Assign ^= (Name c) (Assign &~= (Name d) "
           "(Assign <<= (Name e) (Assign >>= (Name f) (Name g)))))))";
    QTest::newRow("conditional over or") << QByteArray("a || b ? c : d")
                                         << "(Conditional (Binary || (Name a) (Name b)) (Name c) (Name d))";
    QTest::newRow("conditionals nest to the right")
        << QByteArray("a ? b : c ? d : e")
        << "(Conditional (Name a) (Name b) (Conditional (Name c) (Name d) (Name e)))";
    QTest::newRow("or over and") << QByteArray("a || b && c")
                                 << "(Binary || (Name a) (Binary && (Name b) (Name c)))";
    QTest::newRow("and over bit or") << QByteArray("a && b | c")
                                     << "(Binary && (Name a) (Binary | (Name b) (Name c)))";
    QTest::newRow("bit or, xor, and") << QByteArray("a | b ^ c & d")
                                      << "(Binary | (Name a) (Binary ^ (Name b) (Binary & (Name c) (Name d))))";
    QTest::newRow("and over equality") << QByteArray("a & b == c")
                                       << "(Binary & (Name a) (Binary == (Name b) (Name c)))";
    QTest::newRow("equality over relation") << QByteArray("a != b < c")
                                            << "(Binary != (Name a) (Binary < (Name b) (Name c)))";
    QTest::newRow("relation over shift") << QByteArray("a >= b << c")
                                         << "(Binary >= (Name a) (Binary << (Name b) (Name c)))";
    QTest::newRow("shift over sum") << QByteArray("a >> b - c")
                                    << "(Binary >> (Name a) (Binary - (Name b) (Name c)))";
    QTest::newRow("sums to the left") << QByteArray("a - b + c")
                                      << "(Binary + (Binary - (Name a) (Name b)) (Name c))";
    QTest::newRow("products to the left") << QByteArray("a * b / c % d")
                                          << "(Binary % (Binary / (Binary * (Name a) (Name b)) (Name c)) (Name d))";
    QTest::newRow("cross product with products") << QByteArray("a >< b * c")
                                                 << "(Binary * (Binary >< (Name a) (Name b)) (Name c))";
    QTest::newRow("power to the right") << QByteArray("a ** b ** c")
                                        << "(Binary ** (Name a) (Binary ** (Name b) (Name c)))";
    QTest::newRow("and-not") << QByteArray("flags &~ FL_ONGROUND")
                             << "(Binary & (Name flags) (Unary ~ (Name FL_ONGROUND)))";
    QTest::newRow("and with a complement") << QByteArray("flags & ~FL_ONGROUND")
                                           << "(Binary & (Name flags) (Unary ~ (Name FL_ONGROUND)))";
    QTest::newRow("comma") << QByteArray("a = 1, b = 2")
                           << "(Binary , (Assign = (Name a) (Number 1)) (Assign = (Name b) (Number 2)))";
    // Unary and postfix.
    QTest::newRow("unary binds tighter") << QByteArray("-a * !b")
                                         << "(Binary * (Unary - (Name a)) (Unary ! (Name b)))";
    QTest::newRow("unary chain") << QByteArray("!!~+x") << "(Unary ! (Unary ! (Unary ~ (Unary + (Name x)))))";
    QTest::newRow("prefix increments") << QByteArray("++a + --b")
                                       << "(Binary + (Unary ++ (Name a)) (Unary -- (Name b)))";
    QTest::newRow("postfix increments") << QByteArray("a++ - b--")
                                        << "(Binary - (Postfix ++ (Name a)) (Postfix -- (Name b)))";
    QTest::newRow("address and dereference") << QByteArray("*p = &x")
                                             << "(Assign = (Unary * (Name p)) (Unary & (Name x)))";
    QTest::newRow("cast") << QByteArray("(float)x") << "(Cast (TypeName float) (Name x))";
    QTest::newRow("cast binds tighter") << QByteArray("(int)x + 1")
                                        << "(Binary + (Cast (TypeName int) (Name x)) (Number 1))";
    QTest::newRow("cast to a pointer") << QByteArray("(float *)p")
                                       << "(Cast (PointerType (TypeName float)) (Name p))";
    QTest::newRow("cast to a field") << QByteArray("(.float)f") << "(Cast (FieldType (TypeName float)) (Name f))";
    QTest::newRow("cast to a typedef") << QByteArray("(pose_t)p") << "(Cast (TypeName pose_t) (Name p))";
    QTest::newRow("cast to an undeclared type") << QByteArray("(mystery_t)p") << "(Cast (TypeName mystery_t) (Name p))";
    QTest::newRow("parenthesised name is no cast") << QByteArray("(a) - b")
                                                   << "(Binary - (Name a) (Name b))";
    QTest::newRow("parenthesised call is no cast") << QByteArray("(f)(b)") << "(Call (Name f) (Name b))";
    // Calls, members, indexes.
    QTest::newRow("call") << QByteArray("f(a, b + 1)") << "(Call (Name f) (Name a) (Binary + (Name b) (Number 1)))";
    QTest::newRow("call without arguments") << QByteArray("f()") << "(Call (Name f))";
    QTest::newRow("nested calls") << QByteArray("f(g(x))") << "(Call (Name f) (Call (Name g) (Name x)))";
    QTest::newRow("method call") << QByteArray("self.think()") << "(Call (Member think (Name self)))";
    QTest::newRow("members") << QByteArray("a.b.c") << "(Member c (Member b (Name a)))";
    QTest::newRow("arrow") << QByteArray("p->next") << "(Member :arrow next (Name p))";
    QTest::newRow("field expression") << QByteArray("e.(fld)") << "(Member (Name e) (Name fld))";
    QTest::newRow("index") << QByteArray("a[i + 1]") << "(Index (Name a) (Binary + (Name i) (Number 1)))";
    QTest::newRow("member of an index") << QByteArray("list[0].origin")
                                        << "(Member origin (Index (Name list) (Number 0)))";
    QTest::newRow("component name") << QByteArray("v_x = self.velocity_z")
                                    << "(Assign = (Name v_x) (Member velocity_z (Name self)))";
    QTest::newRow("postfix on a member") << QByteArray("self.count++") << "(Postfix ++ (Member count (Name self)))";
    QTest::newRow("scoped member") << QByteArray("Thing::spawnfunc()")
                                   << "(Call (Member :scoped spawnfunc (Name Thing)))";
    QTest::newRow("global scope") << QByteArray("::g = 1") << "(Assign = (Name :scoped g) (Number 1))";
    // Primaries.
    QTest::newRow("numbers") << QByteArray("f(0x1F, 1.5, .5, 3i)")
                             << "(Call (Name f) (Number 0x1F) (Number 1.5) (Number .5) (Number 3i))";
    QTest::newRow("adjacent strings are one") << QByteArray("s = \"a\" \"b\"\n\"c\"")
                                              << "(Assign = (Name s) (String \"a\" \"b\" \"c\"))";
    QTest::newRow("character") << QByteArray("c = 'a'") << "(Assign = (Name c) (Char 'a'))";
    QTest::newRow("vector literal") << QByteArray("v = '1 -2 3.5'") << "(Assign = (Name v) (Vector '1 -2 3.5'))";
    QTest::newRow("frame") << QByteArray("self.frame = $walk1") << "(Assign = (Member frame (Name self)) (FrameRef $walk1))";
    QTest::newRow("parentheses") << QByteArray("(a + b) * c") << "(Binary * (Binary + (Name a) (Name b)) (Name c))";
    QTest::newRow("sizeof a type") << QByteArray("n = sizeof(float)") << "(Assign = (Name n) (Sizeof (TypeName float)))";
    QTest::newRow("sizeof a value") << QByteArray("n = sizeof(a)") << "(Assign = (Name n) (Sizeof (Name a)))";
    QTest::newRow("vector of components") << QByteArray("v = [1, a, 3]")
                                          << "(Assign = (Name v) (VectorExpression (Number 1) (Name a) (Number 3)))";
}

void tst_QcParser::expressions()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    const Parsed p = parsed(inFunction(source + ';'));
    QCOMPARE(errorList(p), QStringList());
    const int statement = p.tree.firstChild(functionBody(p));
    QCOMPARE(kindName(p.tree.node(statement).kind), QStringLiteral("ExpressionStatement"));
    QCOMPARE(p.tree.nextSibling(statement), -1);
    QCOMPARE(dumpChildren(p, statement), expected);
    QVERIFY(treeIsSound(p));
}

// Operators a lexer may give as one token: FTEQCC's "^^", "<=>", "*^" and
// "..". The tokens are made here, one per word, on one line.
void tst_QcParser::operatorTokens_data()
{
    QTest::addColumn<QByteArrayList>("words");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exclusive or between or and and")
        << QByteArrayList{"x", "=", "a", "||", "b", "^^", "c", "&&", "d", ";"}
        << "(ExpressionStatement (Assign = (Name x) (Binary || (Name a) (Binary ^^ (Name b) "
           "(Binary && (Name c) (Name d))))))";
    QTest::newRow("three-way comparison") << QByteArrayList{"x", "=", "a", "<=>", "b", "+", "c", "==", "d", ";"}
                                          << "(ExpressionStatement (Assign = (Name x) (Binary == (Binary <=> (Name a) "
                                             "(Binary + (Name b) (Name c))) (Name d))))";
    QTest::newRow("power to the right") << QByteArrayList{"x", "=", "a", "*^", "b", "*^", "c", "*", "d", ";"}
                                        << "(ExpressionStatement (Assign = (Name x) (Binary * (Binary *^ (Name a) "
                                           "(Binary *^ (Name b) (Name c))) (Name d))))";
    QTest::newRow("case range in one token")
        << QByteArrayList{"switch", "(", "a", ")", "{", "case", "1", "..", "5", ":", "break", ";", "}"}
        << "(Switch (Name a) (Block (Case (Number 1) (Number 5)) (Break)))";
}

void tst_QcParser::operatorTokens()
{
    QFETCH(QByteArrayList, words);
    QFETCH(QString, expected);
    const QByteArrayList all = QByteArrayList{"void", "(", ")", "f", "=", "{"} + words + QByteArrayList{"}", ";"};
    Parsed p;
    int column = 0;
    for (const QByteArray &word : all) {
        QcSourceToken token;
        token.text = word;
        token.column = column;
        token.start = column;
        token.flags = column == 0 ? QcToken::LineStart : QcToken::SpaceBefore;
        const char first = word.front();
        token.kind = QcLexer::isNameStart(first) ? QcToken::Name
            : QcLexer::isDigit(first)            ? QcToken::Number
                                                 : QcToken::Punct;
        p.tokens.push_back(token);
        column += int(word.size()) + 1;
    }
    QcSourceToken end;
    end.column = column;
    p.tokens.push_back(end);
    p.source = all.join(' ');
    p.tree = QcParser::parse(p.tokens);
    QCOMPARE(errorList(p), QStringList());
    QCOMPARE(dumpChildren(p, functionBody(p)), expected);
    QVERIFY(treeIsSound(p));
}

// ---------------------------------------------------------------------------
// Where nodes start and end

void tst_QcParser::declarationText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("several names") << QByteArray("float x, y = 3;") << QStringList{"float x", "y = 3;"};
    QTest::newRow("classic function") << QByteArray("void() f =\n{\n};\nfloat g;")
                                      << QStringList{"void() f =\n{\n};", "float g;"};
    QTest::newRow("C-style function") << QByteArray("float f() { return 1; }")
                                      << QStringList{"float f() { return 1; }"};
    QTest::newRow("modifiers and field") << QByteArray("nosave .float a;\nvoid() g;")
                                         << QStringList{"nosave .float a;", "void() g;"};
    QTest::newRow("typedef struct") << QByteArray("typedef struct { float a; } p_t;")
                                    << QStringList{"typedef struct { float a; } p_t;"};
    QTest::newRow("struct and its variable") << QByteArray("struct s { float a; } v;")
                                             << QStringList{"struct s { float a; }", "v;"};
}

void tst_QcParser::declarationText()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);
    const Parsed p = parsed(source);
    QStringList texts;
    for (int child = p.tree.firstChild(p.tree.root); child >= 0; child = p.tree.nextSibling(child))
        texts << sourceText(p, child);
    QCOMPARE(texts, expected);
    QVERIFY(treeIsSound(p));
}

void tst_QcParser::childAccess()
{
    const Parsed p = parsed("float a; float b; float c;");
    const int root = p.tree.root;
    QCOMPARE(p.tree.childCount(root), 3);
    QCOMPARE(tokenText(p, p.tree.node(p.tree.child(root, 0)).nameToken), QStringLiteral("a"));
    QCOMPARE(tokenText(p, p.tree.node(p.tree.child(root, 2)).nameToken), QStringLiteral("c"));
    QCOMPARE(p.tree.child(root, 3), -1);
    QCOMPARE(p.tree.child(root, -1), -1);
    const int variable = p.tree.child(root, 0);
    QCOMPARE(p.tree.childCount(variable), 0);
    QCOMPARE(p.tree.child(variable, 0), -1);
}

// ---------------------------------------------------------------------------
// Broken code: one error for one slip, and the rest of the file kept

void tst_QcParser::brokenCode_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("errors"); // "line:column message"
    QTest::addColumn<QString>("outline");    // the top-level nodes
    QTest::addColumn<QString>("last");       // the last top-level node whole, when given

    const QString good = QStringLiteral(
        "(Function :body good (FunctionType (TypeName void)) (Block (ExpressionStatement (Call (Name dprint) "
        "(String \"ok\")))))");

    QTest::newRow("half-typed statement in a closed function")
        << QByteArray("void() broken =\n{\n\tself.health =\n};\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"3:0 expected an expression but found \"}\""} << "Function broken, Function good" << good;
    QTest::newRow("half-typed function, classic")
        << QByteArray("void() broken =\n{\n\tlocal float x;\n\tx = self.\nvoid() good =\n{\n\tdprint(\"ok\");\n};")
        << QStringList{"4:0 expected a name but found \"void\""} << "Function broken, Function good" << good;
    QTest::newRow("half-typed function, C-style")
        << QByteArray("float half(float a) {\n\treturn a +\nfloat good(float b) {\n\treturn b;\n}\n")
        << QStringList{"2:0 expected an expression but found \"float\""} << "Function half, Function good"
        << "(Function :body :cstyle good (FunctionType (TypeName float) (Parameter b (TypeName float))) "
           "(Block (Return (Name b))))";
    QTest::newRow("half-typed declaration line")
        << QByteArray("player_run\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"1:0 expected a name but found \"void\""} << "Error, Function good" << good;
    QTest::newRow("function left open before a field")
        << QByteArray("void() open = {\n\tif (a) {\n\t\tb();\n\t}\n.float armor;\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"4:0 expected \"}\" but found \".\""} << "Function open, Variable armor, Function good" << good;
    QTest::newRow("unclosed block at the end")
        << QByteArray("void() f = {\n\tif (x) {\n\t\tfoo();\n")
        << QStringList{"3:0 expected \"}\" but found end of file"} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (If (Name x) (Block (ExpressionStatement "
           "(Call (Name foo)))))))";
    QTest::newRow("method left open in a class")
        << QByteArray("class Box : entity {\n\tfloat size;\n\tvirtual void() touch = {\n\t\tremove(\n"
                      "void() good = { dprint(\"ok\"); };")
        << QStringList{"4:0 expected an expression but found \"void\""} << "Class Box, Function good" << good;
    QTest::newRow("stray closing brace")
        << QByteArray("void() f = { };\n}\nfloat x;") << QStringList{"1:0 unexpected \"}\""}
        << "Function f, Error, Variable x" << "(Variable x (TypeName float))";
    QTest::newRow("missing semicolon between globals")
        << QByteArray("float x\nfloat y;") << QStringList{"1:0 expected \";\" but found \"float\""}
        << "Variable x, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("missing semicolon between statements")
        << QByteArray("void() f = {\n\ta = 1\n\tb = 2;\n};")
        << QStringList{"2:1 expected \";\" but found \"b\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (ExpressionStatement (Assign = (Name a) "
           "(Number 1))) (ExpressionStatement (Assign = (Name b) (Number 2)))))";
    QTest::newRow("bad tokens in a statement")
        << QByteArray("void() f = {\n\ta = 1 2 3;\n\tb = 2;\n};")
        << QStringList{"1:7 expected \";\" but found \"2\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (ExpressionStatement (Assign = (Name a) "
           "(Number 1)) (Error \"2 3 ;\")) (ExpressionStatement (Assign = (Name b) (Number 2)))))";
    QTest::newRow("bad token in a nested block")
        << QByteArray("void() f = {\n\tif (a) { b = ) ; }\n\tc();\n};")
        << QStringList{"1:14 expected an expression but found \")\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (If (Name a) (Block (ExpressionStatement "
           "(Assign = (Name b) (Error)) (Error \") ;\")))) (ExpressionStatement (Call (Name c)))))";
    QTest::newRow("call left open at a line's end")
        << QByteArray("void() f = {\n\tfoo(1, 2\n\tbar();\n};")
        << QStringList{"2:1 expected \")\" but found \"bar\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (ExpressionStatement (Call (Name foo) "
           "(Number 1) (Number 2))) (ExpressionStatement (Call (Name bar)))))";
    QTest::newRow("condition with a stray word")
        << QByteArray("void() f = {\n\tif (a b) c();\n\td();\n};")
        << QStringList{"1:7 expected \")\" but found \"b\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (If (Name a) (ExpressionStatement "
           "(Call (Name c)))) (ExpressionStatement (Call (Name d)))))";
    QTest::newRow("broken top-level declaration")
        << QByteArray("float 5;\nfloat y;") << QStringList{"0:6 expected a name but found \"5\""}
        << "Error, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("junk at the top") << QByteArray(") ) )\nfloat y;")
                                     << QStringList{"0:0 expected a type but found \")\""} << "Error, Variable y"
                                     << "(Variable y (TypeName float))";
    QTest::newRow("preprocessor line left in")
        << QByteArray("#define X 1\nfloat y;") << QStringList{"0:0 expected a type but found \"#\""}
        << "Error, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("member without a name")
        << QByteArray("class C { float ; float ok; };") << QStringList{"0:16 expected a name but found \";\""}
        << "Class C" << "(Class :body C (Error \"float ;\") (Variable ok (TypeName float)))";
    QTest::newRow("parameter without a type")
        << QByteArray("void(float a, ) f;\nfloat y;") << QStringList{"0:14 expected a type but found \")\""}
        << "Function f, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("else alone") << QByteArray("void() f = {\n\telse a();\n};")
                                << QStringList{"1:1 unexpected \"else\""} << "Function f"
                                << "(Function :body f (FunctionType (TypeName void)) (Block (Error \"else\") "
                                   "(ExpressionStatement (Call (Name a)))))";
    QTest::newRow("frame state left open")
        << QByteArray("void() f = [$a, b { c(); };\nfloat y;") << QStringList{"0:18 expected \"]\" but found \"{\""}
        << "Function f, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("struct left open") << QByteArray("struct s { float a;")
                                      << QStringList{"0:19 expected \"}\" but found end of file"} << "Struct s"
                                      << "(Struct :body s (Variable a (TypeName float)))";
    QTest::newRow("definition without its semicolon before junk")
        << QByteArray("struct s { float a; }\n5 6;\nfloat y;") << QStringList{"1:0 expected \";\" but found \"5\""}
        << "Struct s, Error, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("definition without its semicolon after an earlier slip")
        << QByteArray("string s = \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\";\nfloat 5;\n"
                      "struct t { float a; }\n5 6;\nfloat y;")
        << QStringList{"1:6 expected a name but found \"5\"", "3:0 expected \";\" but found \"5\""}
        << "Variable s, Error, Struct t, Error, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("enum with a stray token")
        << QByteArray("enum { A, 5, B };\nfloat y;") << QStringList{"0:10 expected a name but found \"5\""}
        << "Enum, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("classic body without its brace")
        << QByteArray("void() f =\n\tlocal float x;\n\tx = 1;\n};\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"1:1 expected \"{\" but found \"local\""} << "Function f, Function good" << good;
    QTest::newRow("C-style body without its brace")
        << QByteArray("float f()\n\tdprint(\"x\");\n\treturn 1;\n}\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"1:1 expected \"{\" but found \"dprint\""} << "Function f, Function good" << good;
    QTest::newRow("classic body on one line without its brace")
        << QByteArray("float() f = return 1; };\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"0:12 expected \"{\" but found \"return\""} << "Function f, Function good" << good;
    QTest::newRow("inner block without its brace")
        << QByteArray("void() f = {\n\tif (a)\n\t\tb();\n\t\tc();\n\t}\n\td();\n};\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"5:1 expected a type but found \"d\""} << "Function f, Error, Function good" << good;
    QTest::newRow("brace forgotten before else")
        << QByteArray("void() f = {\n\tif (a) {\n\t\tb();\n\telse {\n\t\tc();\n\t}\n};\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"3:1 expected \"}\" but found \"else\""} << "Function f, Function good" << good;
    QTest::newRow("if broken before its else")
        << QByteArray("void() f = {\n\t(a)\n\t\tb();\n\telse\n\t\tc();\n};\nvoid() good = { dprint(\"ok\"); };")
        << QStringList{"2:2 expected \";\" but found \"b\""} << "Function f, Function good" << good;
    QTest::newRow("comma forgotten in an enum")
        << QByteArray("enum {\n\tA\n\tB,\n\tC\n};") << QStringList{"2:1 expected \",\" but found \"B\""} << "Enum"
        << "(Enum :body (EnumMember A) (EnumMember B) (EnumMember C))";
    QTest::newRow("enum brace forgotten before its name")
        << QByteArray("typedef enum {\n\tA,\n\tB\n team_t;\nfloat y;")
        << QStringList{"3:1 expected \"}\" but found \"team_t\""} << "Typedef team_t, Variable y"
        << "(Variable y (TypeName float))";
    QTest::newRow("class without its brace")
        << QByteArray("class C : entity\n\tfloat a;\n\tvoid() m;\n};\nfloat y;")
        << QStringList{"1:1 expected \"{\" but found \"float\""} << "Class C, Variable y" << "(Variable y (TypeName float))";
    QTest::newRow("condition without its opening parenthesis")
        << QByteArray("void() f = {\n\tif a == 1) b();\n};")
        << QStringList{"1:4 expected \"(\" but found \"a\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (If (Binary == (Name a) (Number 1)) "
           "(ExpressionStatement (Call (Name b))))))";
    QTest::newRow("condition that lost an inner parenthesis")
        << QByteArray("void() f = {\n\tif (vlen flat) > 30)\n\t\tb();\n};")
        << QStringList{"1:10 expected \")\" but found \"flat\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (If (Name vlen) "
           "(ExpressionStatement (Call (Name b))))))";
    QTest::newRow("for header with a slip")
        << QByteArray("void() f = {\n\tfor (i = 0 i < 3; i++)\n\t\tb();\n\tc();\n};")
        << QStringList{"1:12 expected \";\" but found \"i\""} << "Function f"
        << "(Function :body f (FunctionType (TypeName void)) (Block (For (Assign = (Name i) (Number 0)) (Empty) "
           "(Empty) (ExpressionStatement (Call (Name b)))) (ExpressionStatement (Call (Name c)))))";
    QTest::newRow("parameter list left open before the name")
        << QByteArray("entity(string kind RandomSpot = { return world; };\nfloat y;")
        << QStringList{"0:19 expected \")\" but found \"RandomSpot\""} << "Function RandomSpot, Variable y"
        << "(Variable y (TypeName float))";
    QTest::newRow("two slips, two errors")
        << QByteArray("void() f = {\n\ta = ;\n\tb = ;\n};")
        << QStringList{"1:5 expected an expression but found \";\"", "2:5 expected an expression but found \";\""}
        << "Function f" << QString();
}

void tst_QcParser::brokenCode()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, errors);
    QFETCH(QString, outline);
    QFETCH(QString, last);
    const Parsed p = parsed(source);
    QCOMPARE(errorList(p), errors);
    QCOMPARE(::outline(p), outline);
    if (!last.isEmpty())
        QCOMPARE(dump(p, lastChild(p.tree, p.tree.root)), last);
    QVERIFY(treeIsSound(p));
}

// A function cut short after any of its tokens costs one error at most, and
// the function after it comes out as it does alone.
void tst_QcParser::halfTypedFunctionKeepsTheNext_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QByteArray>("next");

    QTest::newRow("classic") << QByteArray("void(entity who, float dmg) hurt =\n{\n\tlocal float left;\n"
                                           "\tif (who.health > dmg)\n\t\tleft = who.health - dmg;\n"
                                           "\telse {\n\t\tleft = 0;\n\t\twho.think = SUB_Remove;\n\t}\n"
                                           "\twho.health = left;\n};")
                             << QByteArray("void() good =\n{\n\tdprint(\"ok\");\n};\n");
    QTest::newRow("frame function") << QByteArray("void() run1 = [$run1, run2]\n{\n\tai_run(10);\n};")
                                    << QByteArray("void() run2 = [$run2, run1] { ai_run(12); };\n");
    QTest::newRow("C-style") << QByteArray("float sum(float *list, float n)\n{\n\tfloat total = 0;\n"
                                           "\tfor (float i = 0; i < n; i++)\n\t\ttotal += list[i];\n"
                                           "\tswitch (n) {\n\tcase 0: return -1;\n\tdefault: break;\n\t}\n"
                                           "\treturn total;\n}")
                             << QByteArray("float good(float b)\n{\n\treturn b * 2;\n}\n");
    QTest::newRow("current dialect") << QByteArray("float area(pose_t p)\n{\n\tpose_t copy = p;\n"
                                                   "\tenum { W, H };\n\tcopy.a = [1, 2, 3];\n"
                                                   "\treturn copy.a * 2;\n}")
                                     << QByteArray("void(string s, ...) print = #0:print;\n");
}

void tst_QcParser::halfTypedFunctionKeepsTheNext()
{
    QFETCH(QByteArray, broken);
    QFETCH(QByteArray, next);
    const Parsed alone = parsed(next);
    QCOMPARE(errorList(alone), QStringList());
    const QString expected = dump(alone, lastChild(alone.tree, alone.tree.root));
    const QcLexer::Result cuts = QcLexer::tokenize(broken);
    for (const QcToken &cut : cuts.tokens) {
        if (cut.kind == QcToken::End)
            break;
        const QByteArray source = broken.left(cut.start + cut.length) + '\n' + next;
        const Parsed p = parsed(source);
        const QByteArray where = "cut after \"" + broken.left(cut.start + cut.length).right(30) + '"';
        QVERIFY2(p.tree.errors.size() <= 1, (where + ": " + errorList(p).join(" | ").toLatin1()).constData());
        QVERIFY2(dump(p, lastChild(p.tree, p.tree.root)) == expected,
                 (where + ": " + dump(p, lastChild(p.tree, p.tree.root)).toLatin1()).constData());
        QVERIFY2(treeIsSound(p), where.constData());
    }
}

// Each token of a real source taken out in turn: the slip costs two errors
// at most (nearly always one), never a cascade down the file.
void tst_QcParser::oneSlipAtMostTwoErrors_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : qcFilesIn(QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src")))
        QTest::newRow(qPrintable(QStringLiteral("src/") + QFileInfo(path).fileName())) << path;
    for (const QString &path : qcFilesIn(QStringLiteral(TALVIK_SOURCE_DIR "/tests/data/dialect")))
        QTest::newRow(qPrintable(QStringLiteral("dialect/") + QFileInfo(path).fileName())) << path;
}

void tst_QcParser::oneSlipAtMostTwoErrors()
{
    QFETCH(QString, path);
    QByteArray source;
    for (const QByteArray &line : readFile(path).split('\n')) {
        // The "$frame" and "#" lines are the preprocessor's.
        if (!line.startsWith('$') && !line.startsWith('#'))
            source += line + '\n';
    }
    QVERIFY(!source.isEmpty());
    QCOMPARE(parsed(source).tree.errors.size(), size_t(0));
    const QcLexer::Result lexed = QcLexer::tokenize(source);
    for (const QcToken &taken : lexed.tokens) {
        if (taken.kind == QcToken::End)
            break;
        const Parsed p = parsed(source.left(taken.start) + source.mid(taken.start + taken.length));
        const QByteArray where = QByteArray::number(taken.line) + ':' + QByteArray::number(taken.column) + " \""
            + taken.text(source).toByteArray() + "\" taken out: ";
        QVERIFY2(p.tree.errors.size() <= 2, (where + errorList(p).join(QStringLiteral(" | ")).toLatin1()).constData());
        QVERIFY2(treeIsSound(p), where.constData());
    }
}

// ---------------------------------------------------------------------------
// Never a crash, a hang or a stack overflow

void tst_QcParser::deepNesting_data()
{
    QTest::addColumn<QByteArray>("source");

    const int depth = 100000;
    const QByteArray next = "\nvoid() good = { dprint(\"ok\"); };\n";
    QTest::newRow("parentheses") << "void() f = {\n\tx = " + QByteArray(depth, '(') + "1" + QByteArray(depth, ')')
            + ";\n};" + next;
    QTest::newRow("blocks") << "void() f = {\n" + QByteArray(depth, '{') + QByteArray(depth, '}') + "\n};" + next;
    QTest::newRow("unary") << "void() f = {\n\tx = " + QByteArray(depth, '-') + "1;\n};" + next;
    QTest::newRow("assignments") << "void() f = {\n\t" + QByteArray("a = ").repeated(depth) + "1;\n};" + next;
    QTest::newRow("conditionals") << "void() f = {\n\tx = " + QByteArray("a ? b : ").repeated(depth) + "c;\n};"
            + next;
    QTest::newRow("ifs") << "void() f = {\n\t" + QByteArray("if (a) ").repeated(depth) + "b();\n};" + next;
    QTest::newRow("field types") << QByteArray(". ").repeated(depth) + "float x;" + next;
    QTest::newRow("function types") << "float" + QByteArray("(float").repeated(depth) + QByteArray(depth, ')')
            + " f;" + next;
    QTest::newRow("initialiser lists") << "float x[] = " + QByteArray(depth, '{') + "1" + QByteArray(depth, '}')
            + ";" + next;
    QTest::newRow("structs") << QByteArray("struct { ").repeated(depth) + QByteArray("} x; ").repeated(depth) + next;
    QTest::newRow("casts") << "void() f = {\n\tx = " + QByteArray("(float)").repeated(depth) + "1;\n};" + next;
    QTest::newRow("unclosed parentheses") << "void() f = {\n\tx = " + QByteArray(depth, '(') + "\n};" + next;
}

void tst_QcParser::deepNesting()
{
    QFETCH(QByteArray, source);
    const Parsed p = parsed(source);
    QVERIFY(!p.tree.errors.empty());
    QVERIFY2(p.tree.errors.size() <= 3, qPrintable(errorList(p).join(QStringLiteral(" | "))));
    QCOMPARE(outline(p).section(QStringLiteral(", "), -1), QStringLiteral("Function good"));
    QVERIFY(treeIsSound(p));
}

// "void(float, … 3000 times) *a, *b, … 3000 times": copying the type for
// each name would make millions of nodes.
void tst_QcParser::sharedTypeCopiesStayLinear()
{
    const int count = 3000;
    QByteArray source = "void(float" + QByteArray(", float").repeated(count - 1) + ") first";
    for (int i = 0; i < count; ++i)
        source += ", *p" + QByteArray::number(i);
    source += ";\nfloat after;";
    const Parsed p = parsed(source);
    QCOMPARE(errorList(p), QStringList());
    QCOMPARE(outline(p).count(QStringLiteral("Variable p")), count);
    QVERIFY2(p.tree.nodes.size() < 4 * p.tokens.size(), qPrintable(QString::number(p.tree.nodes.size())));
    QVERIFY(treeIsSound(p));
    // Small shared types are still copied whole.
    const Parsed small = parsed("float a, *p;");
    QCOMPARE(dump(small, lastChild(small.tree, small.tree.root)), QStringLiteral("(Variable p (PointerType (TypeName float)))"));
}

// Token soup from the language's own words: whatever comes, the tree holds.
void tst_QcParser::randomTokens()
{
    static const char *const words[] = {
        "void", "float", "vector", "entity", "string", "int", "local", "var", "const", "class", "struct",
        "enum", "enumflags", "typedef", "union", "if", "else", "while", "do", "for", "switch", "case",
        "default", "break", "continue", "return", "goto", "sizeof", "not", "a", "b", "self", "x_y",
        "1", "2.5", "\"s\"", "'1 2 3'", "'c'", "$frame", "#", "#0:f", "(", ")", "{", "}", "[", "]", ";",
        ",", ".", "...", "::", "->", "=", "+=", "&~=", "?", ":", "+", "-", "*", "/", "&", "|", "!", "~",
        "++", "--", "<", ">", "==", "><", "&~", "**", "@", "\n", "\n", "\n", "\t",
    };
    QRandomGenerator random(20240613);
    for (int round = 0; round < 300; ++round) {
        QByteArray source;
        const int length = int(random.bounded(1, 600));
        for (int i = 0; i < length; ++i) {
            source += words[random.bounded(int(std::size(words)))];
            source += ' ';
        }
        const Parsed p = parsed(source);
        QVERIFY2(treeIsSound(p), source.constData());
    }
}

// Linear in the size of the source: 200,000 lines of the classic and the
// current dialect. The bound is loose; a quadratic slip would take minutes.
void tst_QcParser::largeFile()
{
    const QByteArray unit =
        "void(entity targ, float damage) T_Damage =\n{\n\tlocal float take;\n\tif (targ.health <= 0)\n"
        "\t\treturn;\n\ttake = damage * 0.5 + (targ.armor > 0 ? 1 : 0);\n\ttarg.health = targ.health - take;\n"
        "\tif (targ.health <= 0)\n\t{\n\t\ttarg.think = SUB_Remove;\n\t\ttarg.nextthink = time + 0.1;\n\t}\n};\n"
        "float clampf(float v, float lo, float hi)\n{\n\tfor (float i = 0; i < 2; i++)\n\t\tv = v < lo ? lo : v;\n"
        "\tswitch (v) { case 1: return hi; default: break; }\n\treturn min(v, hi);\n}\n";
    const int unitLines = int(unit.count('\n'));
    const QByteArray source = unit.repeated(200000 / unitLines + 1);
    const std::vector<QcSourceToken> tokens = sourceTokens(source, false);
    QElapsedTimer timer;
    timer.start();
    const QcSyntaxTree tree = QcParser::parse(tokens);
    const qint64 elapsed = timer.elapsed();
    QVERIFY(tree.errors.empty());
    QCOMPARE(tree.childCount(tree.root), 2 * (200000 / unitLines + 1));
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

// ---------------------------------------------------------------------------
// Whole sources

void tst_QcParser::dialectFixtures_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = qcFilesIn(QStringLiteral(TALVIK_SOURCE_DIR "/tests/data/dialect"));
    QVERIFY(!files.isEmpty());
    for (const QString &path : files)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void tst_QcParser::dialectFixtures()
{
    QFETCH(QString, path);
    const QByteArray source = readFile(path);
    QVERIFY(!source.isEmpty());
    const Parsed p = parsed(source);
    QCOMPARE(errorList(p), QStringList());
    QVERIFY(p.tree.childCount(p.tree.root) > 0);
    QVERIFY(treeIsSound(p));
}

void tst_QcParser::shippedCodeBases_data()
{
    QTest::addColumn<QString>("path");
    for (const char *base : {"src", "qwsrc"}) {
        const QStringList files = qcFilesIn(QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/") + QLatin1String(base));
        QVERIFY(!files.isEmpty());
        for (const QString &path : files)
            QTest::newRow(qPrintable(QLatin1String(base) + QLatin1Char('/') + QFileInfo(path).fileName())) << path;
    }
}

void tst_QcParser::shippedCodeBases()
{
    QFETCH(QString, path);
    const QByteArray source = readFile(path);
    QVERIFY(!source.isEmpty());
    const Parsed p = parsed(source, true);
    QCOMPARE(errorList(p), QStringList());
    QVERIFY(p.tree.childCount(p.tree.root) > 0);
    QVERIFY(treeIsSound(p));
}

QTEST_GUILESS_MAIN(tst_QcParser)
#include "tst_qcparser.moc"
