// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcParser.h"

#include <QVarLengthArray>

#include <array>
#include <utility>

namespace {

using Kind = QcNode::Kind;

// Deeper than any real code nests, shallow enough that the recursion stays
// well inside a worker thread's stack, sanitizers included.
constexpr int MaxNesting = 256;
// How far a look for the shape of a function definition reads before it gives up.
constexpr int LookAheadLimit = 256;
// The power operators bind tighter than "*" and group to the right.
constexpr int PowerLevel = 12;

// What a name token is to the parser. Modifiers and the words that open
// declarations are names when they do not open one ("float class;" in an
// old mod), type words never are.
enum Word : quint8 {
    NoWord,
    TypeWord,
    SignWord, // "unsigned", "signed": a type alone, or before int, long or short
    ModifierWord,
    TypedefWord,
    StructWord,
    UnionWord,
    ClassWord,
    EnumWord,
    EnumFlagsWord,
    IfWord,
    ElseWord,
    WhileWord,
    DoWord,
    ForWord,
    SwitchWord,
    CaseWord,
    DefaultWord,
    BreakWord,
    ContinueWord,
    ReturnWord,
    GotoWord,
    SizeofWord,
};

struct Keyword
{
    QByteArrayView text;
    Word word;
    quint32 flag;
};

const Keyword keywords[] = {
    {"void", TypeWord, 0},
    {"float", TypeWord, 0},
    {"vector", TypeWord, 0},
    {"string", TypeWord, 0},
    {"entity", TypeWord, 0},
    {"int", TypeWord, 0},
    {"integer", TypeWord, 0},
    {"__int", TypeWord, 0},
    {"__variant", TypeWord, 0},
    {"long", TypeWord, 0},
    {"short", TypeWord, 0},
    {"double", TypeWord, 0},
    {"unsigned", SignWord, 0},
    {"signed", SignWord, 0},
    {"var", ModifierWord, QcNode::Var},
    {"const", ModifierWord, QcNode::Const},
    {"nosave", ModifierWord, QcNode::NoSave},
    {"static", ModifierWord, QcNode::Static},
    {"nonstatic", ModifierWord, 0},
    {"local", ModifierWord, QcNode::Local},
    {"inline", ModifierWord, QcNode::Inline},
    {"__inline", ModifierWord, QcNode::Inline},
    {"noref", ModifierWord, QcNode::NoRef},
    {"unused", ModifierWord, QcNode::NoRef},
    {"__unused", ModifierWord, QcNode::NoRef},
    {"shared", ModifierWord, QcNode::Shared},
    {"optional", ModifierWord, QcNode::Optional},
    {"extern", ModifierWord, QcNode::Extern},
    {"virtual", ModifierWord, QcNode::Virtual},
    {"nonvirtual", ModifierWord, QcNode::NonVirtual},
    {"__weak", ModifierWord, QcNode::Weak},
    {"__wrap", ModifierWord, QcNode::Wrap},
    {"__accumulate", ModifierWord, QcNode::Accumulate},
    {"strip", ModifierWord, QcNode::Ignore},
    {"ignore", ModifierWord, QcNode::Ignore},
    {"__ignore", ModifierWord, QcNode::Ignore},
    {"__used", ModifierWord, QcNode::Used},
    {"__deprecated", ModifierWord, QcNode::Deprecated},
    {"__out", ModifierWord, QcNode::Out},
    {"__inout", ModifierWord, QcNode::Out},
    {"__in", ModifierWord, 0},
    {"public", ModifierWord, 0},
    {"private", ModifierWord, 0},
    {"protected", ModifierWord, 0},
    {"typedef", TypedefWord, 0},
    {"struct", StructWord, 0},
    {"union", UnionWord, 0},
    {"class", ClassWord, 0},
    {"enum", EnumWord, 0},
    {"enumflags", EnumFlagsWord, 0},
    {"if", IfWord, 0},
    {"else", ElseWord, 0},
    {"while", WhileWord, 0},
    {"do", DoWord, 0},
    {"for", ForWord, 0},
    {"switch", SwitchWord, 0},
    {"case", CaseWord, 0},
    {"default", DefaultWord, 0},
    {"break", BreakWord, 0},
    {"continue", ContinueWord, 0},
    {"return", ReturnWord, 0},
    {"goto", GotoWord, 0},
    {"sizeof", SizeofWord, 0},
};

// Grouped by first letter, a name is compared with two or three keywords at most.
const Keyword *findKeyword(QByteArrayView text)
{
    static const auto byLetter = [] {
        std::array<QVarLengthArray<const Keyword *, 4>, 128> table;
        for (const Keyword &keyword : keywords)
            table[size_t(keyword.text.front())].push_back(&keyword);
        return table;
    }();
    const auto letter = static_cast<unsigned char>(text.front());
    if (letter >= byLetter.size())
        return nullptr;
    for (const Keyword *keyword : byLetter[letter]) {
        if (keyword->text == text)
            return keyword;
    }
    return nullptr;
}

bool isStatementWord(quint8 word)
{
    return word >= IfWord && word <= GotoWord;
}

bool startsLine(const QcSourceToken &token)
{
    return token.flags & QcToken::LineStart;
}

// The first token of a line in its first column: where a top-level
// declaration of code that indents its function bodies begins.
bool startsColumnZero(const QcSourceToken &token)
{
    return token.column == 0 && startsLine(token);
}

Kind aggregateKind(quint8 word)
{
    return word == UnionWord ? Kind::Union : word == ClassWord ? Kind::Class : Kind::Struct;
}

// Loosest first, as C orders them; FTEQCC's "^^" (exclusive or) sits
// between "||" and "&&", "<=>" with the comparisons, "><" (cross product)
// with the products. "&~" is and-not where the lexer reads it as one token.
int binaryLevel(const QcSourceToken &token)
{
    if (token.kind != QcToken::Punct)
        return 0;
    const QByteArrayView op = token.text;
    if (op.size() == 1) {
        switch (op.front()) {
        case '|': return 4;
        case '^': return 5;
        case '&': return 6;
        case '<':
        case '>': return 8;
        case '+':
        case '-': return 10;
        case '*':
        case '/':
        case '%': return 11;
        default: return 0;
        }
    }
    if (op == "||")
        return 1;
    if (op == "^^")
        return 2;
    if (op == "&&")
        return 3;
    if (op == "&~")
        return 6;
    if (op == "==" || op == "!=")
        return 7;
    if (op == "<=" || op == ">=" || op == "<=>")
        return 8;
    if (op == "<<" || op == ">>")
        return 9;
    if (op == "><")
        return 11;
    if (op == "**" || op == "*^")
        return PowerLevel;
    return 0;
}

bool isAssignOperator(const QcSourceToken &token)
{
    if (token.kind != QcToken::Punct)
        return false;
    static const QByteArrayView operators[] = {"=",  "+=",  "-=",  "*=",  "/=",  "%=", "&=",
                                               "|=", "^=", "&~=", "<<=", ">>=", "**="};
    for (QByteArrayView op : operators) {
        if (token.text == op)
            return true;
    }
    return false;
}

bool isUnaryOperator(const QcSourceToken &token)
{
    if (token.kind != QcToken::Punct)
        return false;
    const QByteArrayView op = token.text;
    if (op.size() == 1)
        return op.front() == '!' || op.front() == '-' || op.front() == '+' || op.front() == '~'
            || op.front() == '&' || op.front() == '*';
    return op == "++" || op == "--" || op == "**";
}

bool isIntegerWord(QByteArrayView text)
{
    return text == "int" || text == "long" || text == "short" || text == "integer";
}

struct NestingGuard
{
    explicit NestingGuard(int &depth)
        : depth(depth)
        , entered(depth < MaxNesting)
    {
        if (entered)
            ++depth;
    }
    ~NestingGuard()
    {
        if (entered)
            --depth;
    }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

    int &depth;
    const bool entered;
};

const QString tooDeep = QStringLiteral("nested too deeply");

} // namespace

QcSyntaxTree QcParser::parse(std::span<const QcSourceToken> tokens)
{
    QcParser parser(tokens);
    parser.parseFile();
    return std::move(parser.m_tree);
}

QcParser::QcParser(std::span<const QcSourceToken> tokens)
    : m_tokens(tokens)
    , m_end(int(tokens.size()))
{
    for (int i = 0; i < m_end; ++i) {
        if (tokens[size_t(i)].kind == QcToken::End) {
            m_end = i;
            m_endToken = tokens[size_t(i)];
            break;
        }
    }
    m_words.resize(size_t(m_end));
    for (int i = 0; i < m_end; ++i) {
        const QcSourceToken &t = tokens[size_t(i)];
        if (t.kind != QcToken::Name)
            continue;
        if (const Keyword *keyword = findKeyword(t.text))
            m_words[size_t(i)] = keyword->word;
    }
    matchBraces();
    m_barrier = m_end;
    // About two nodes for three tokens in real code: one allocation, not a growing copy.
    m_tree.nodes.reserve(size_t(m_end) / 3 * 2 + 16);
}

// ---------------------------------------------------------------------------
// Declarations

void QcParser::parseFile()
{
    const int file = add(Kind::File, 0);
    m_tree.root = file;
    Children declarations{file};
    while (m_at < m_end) {
        const int before = m_at;
        m_barrier = m_end;
        parseTopLevel(declarations);
        if (m_at == before)
            skipOne(declarations);
        m_previousTopLevel = before;
    }
    node(file).lastToken = m_end;
}

void QcParser::parseTopLevel(Children &file)
{
    const QcSourceToken &t = current();
    if (t.isPunct(";")) {
        ++m_at; // harmless after "= { … };" and in old code after any body
        return;
    }
    if (beginsStrayStatement(m_at)) {
        parseStrayStatements(file);
        return;
    }
    if (t.isName() || t.isPunct(".")) {
        parseDeclaration(Scope::File, file);
        return;
    }
    if (t.isPunct("}")) {
        skipOne(file);
        return;
    }
    expected(QStringLiteral("a type"));
    append(file, skipToStatementEnd(Scope::File));
}

// What can only be a statement, outside any function: the rest of a body
// whose "{" is gone, after its "}" closed the function early.
bool QcParser::beginsStrayStatement(int index) const
{
    const QcSourceToken &t = token(index);
    if (isStatementWord(word(index)) || (t.is("local") && word(index) == ModifierWord))
        return true;
    if (!t.isName() || word(index) != NoWord || isKnownType(index))
        return false;
    const QcSourceToken &next = token(index + 1);
    if (next.kind != QcToken::Punct)
        return false;
    static const QByteArrayView continuations[] = {"=", "->", "++", "--", "+=", "-=", "*=", "/=", "|=", "&=", "&~="};
    for (QByteArrayView op : continuations) {
        if (next.text == op)
            return true;
    }
    // "self.x = 1", "foo(2)": a field or call, where no declaration begins;
    // in the first column "name(" may be a type of the 1996 form.
    return next.text == "." || (next.text == "(" && t.column > 0);
}

// One error for the lot: read as statements, they end at the next
// declaration in the first column of a line.
void QcParser::parseStrayStatements(Children &file)
{
    const int first = m_at;
    // Right after a declaration that broke, they are what its slip left.
    if (m_lastError < m_previousTopLevel)
        expected(QStringLiteral("a type"));
    const int stray = add(Kind::Error, first);
    Children statements{stray};
    ++m_quiet;
    while (!atEnd()) {
        const QcSourceToken &t = current();
        if (m_at > first && startsColumnZero(t) && beginsDeclaration(m_at))
            break;
        const int before = m_at;
        if (t.isPunct("}"))
            ++m_at;
        else
            parseStatement(statements);
        if (m_at == before)
            ++m_at;
    }
    --m_quiet;
    close(stray);
    append(file, stray);
}

void QcParser::parseDeclaration(Scope scope, Children &list)
{
    const int first = m_at;
    quint32 flags = parseModifiers();
    if (scope == Scope::Block)
        flags |= QcNode::Local;
    if (word(m_at) == TypedefWord) {
        parseTypedef(scope, list, first);
        return;
    }
    const int base = parseType();
    if (base < 0) {
        append(list, abandon(first, scope, -1));
        return;
    }
    if (isDefinition(base)) {
        append(list, base);
        if (at(";") || startsLine(current()) || at("}")) {
            append(list, expectSemicolon(scope, node(base).firstToken));
            return;
        }
        // "struct s { … } v;": the definition is a node of its own, v the next.
        parseDeclarators(scope, list, m_at, flags, base);
        return;
    }
    parseDeclarators(scope, list, first, flags, base);
}

void QcParser::parseDeclarators(Scope scope, Children &list, int first, quint32 flags, int base)
{
    for (int start = first;; start = m_at) {
        const Declarator declarator = parseDeclarator(base, NameRule::Required);
        if (declarator.name < 0) {
            append(list, abandon(start, scope, declarator.type));
            return;
        }
        const bool bodyAhead = bodyFollows(declarator.cStyle);
        if (bodyAhead && !declarator.cStyle)
            makeFieldReturn(declarator.type);
        const bool function = isFunctionType(declarator.type) && (scope != Scope::Block || bodyAhead);
        const int declaration = add(function ? Kind::Function : Kind::Variable, start);
        node(declaration).flags = flags | (declarator.cStyle ? quint32(QcNode::CStyle) : 0u);
        node(declaration).nameToken = declarator.name;
        node(declaration).baseToken = declarator.scope;
        node(declaration).type = declarator.type;
        own(declarator.type, declaration);
        append(list, declaration);
        if (function) {
            if (parseFunctionRest(declaration, declarator.cStyle)) {
                // A body ends the declaration; the ";" after "= { … }" may be left out.
                accept(";");
                close(declaration);
                return;
            }
        } else {
            parseInitialiser(declaration);
        }
        close(declaration);
        if (accept(","))
            continue;
        appendLast(declaration, expectSemicolon(scope, start));
        close(declaration);
        return;
    }
}

void QcParser::parseTypedef(Scope scope, Children &list, int first)
{
    ++m_at; // "typedef"
    const int base = parseType();
    if (base < 0) {
        append(list, abandon(first, scope, -1));
        return;
    }
    for (int start = first;; start = m_at) {
        const Declarator declarator = parseDeclarator(base, NameRule::Required);
        if (declarator.name < 0) {
            append(list, abandon(start, scope, declarator.type));
            return;
        }
        const int typedefNode = add(Kind::Typedef, start);
        node(typedefNode).nameToken = declarator.name;
        node(typedefNode).type = declarator.type;
        own(declarator.type, typedefNode);
        m_typeNames.insert(token(declarator.name).text);
        append(list, typedefNode);
        close(typedefNode);
        if (accept(","))
            continue;
        appendLast(typedefNode, expectSemicolon(scope, start));
        close(typedefNode);
        return;
    }
}

quint32 QcParser::parseModifiers()
{
    quint32 flags = 0;
    while (word(m_at) == ModifierWord) {
        const quint32 flag = findKeyword(current().text)->flag;
        const QcSourceToken &next = token(m_at + 1);
        if (flag == QcNode::Deprecated && next.isPunct("(")) {
            // __deprecated("why"): the reason is for the compiler's warning.
            m_at += 2;
            while (!atEnd() && !at(")") && !at(";") && !at("{") && !at("}"))
                ++m_at;
            accept(")");
            flags |= flag;
            continue;
        }
        // Followed by anything else, the word is a name of old code: "float shared;".
        if (!next.isName() && !next.isPunct("."))
            break;
        flags |= flag;
        ++m_at;
    }
    return flags;
}

// Pairs every "{" with its "}", once for the file: whether a body is ever
// closed decides how far a half-typed one may reach.
void QcParser::matchBraces()
{
    m_braceClosed.assign(size_t(m_end), false);
    std::vector<int> open;
    for (int i = 0; i < m_end; ++i) {
        const QcSourceToken &t = m_tokens[size_t(i)];
        if (t.kind != QcToken::Punct)
            continue;
        if (t.text == "{") {
            open.push_back(i);
        } else if (t.text == "}" && !open.empty()) {
            m_braceClosed[size_t(open.back())] = true;
            open.pop_back();
        }
    }
}

// At a function's "=" or "{": whether its body's "{" is never closed.
bool QcParser::bodyLeftOpen(int index) const
{
    const int limit = std::min(m_end, index + LookAheadLimit);
    for (int at = index; at < limit; ++at) {
        if (isPunct(at, "{"))
            return !m_braceClosed[size_t(at)];
        if (isPunct(at, ";") || isPunct(at, "}"))
            return false;
    }
    return false;
}

// The first line after index that begins in its first column with a
// declaration, or the end.
int QcParser::nextColumnZeroDeclaration(int index) const
{
    for (int at = index + 1; at < m_end; ++at) {
        if (startsColumnZero(m_tokens[size_t(at)]) && beginsDeclaration(at))
            return at;
    }
    return m_end;
}

// Whether a block was read. What follows the declarator is read up to the
// next function at most: a definition in the first column of a line ends a
// body left open, so a half-typed function does not swallow the rest of the
// file. When the body ends before it, the limit is lifted again.
bool QcParser::parseFunctionRest(int function, bool cStyle)
{
    const bool bodyAhead = bodyFollows(cStyle) && !(at("=") && token(m_at + 1).kind == QcToken::Hash);
    if (!bodyAhead || m_barrier != m_end)
        return parseFunctionBody(function, cStyle);
    m_barrier = nextTopLevel(m_at);
    // A body whose brace is never closed also ends at a global declaration
    // in the first column: bodies are indented, and the rest of the file
    // must not become its locals.
    if (bodyLeftOpen(m_at))
        m_barrier = std::min(m_barrier, nextColumnZeroDeclaration(m_at));
    m_blockClosed = false;
    const bool block = parseFunctionBody(function, cStyle);
    // Stopped by the limit, the body leaves it for the class it may be in.
    if (m_blockClosed || m_at < m_barrier)
        m_barrier = m_end;
    return block;
}

bool QcParser::parseFunctionBody(int function, bool cStyle)
{
    Children children{function};
    if (cStyle && (at("{") || bodyLacksBrace(m_at, false))) {
        node(function).flags |= QcNode::HasBody;
        append(children, at("{") ? parseBlock() : parseBraceLessBody());
        return true;
    }
    if (!accept("="))
        return false; // a prototype
    node(function).flags |= QcNode::HasBody;
    if (bodyLacksBrace(m_at, true)) {
        append(children, parseBraceLessBody());
        return true;
    }
    if (at("[")) {
        parseFrameState(children);
        if (!at("{")) {
            expected(QStringLiteral("\"{\""));
            return false;
        }
        append(children, parseBlock());
        return true;
    }
    if (at("{")) {
        append(children, parseBlock());
        return true;
    }
    if (current().kind == QcToken::Hash)
        append(children, parseBuiltin());
    else
        append(children, parseAssignment());
    return false;
}

void QcParser::parseFrameState(Children &children)
{
    const int state = add(Kind::FrameState, m_at);
    ++m_at; // "["
    Children parts{state};
    append(parts, parseAssignment());
    if (accept(","))
        append(parts, parseAssignment());
    else
        expected(QStringLiteral("\",\""));
    if (!accept("]"))
        expected(QStringLiteral("\"]\""));
    close(state);
    append(children, state);
}

int QcParser::parseBuiltin()
{
    const int builtin = add(Kind::Builtin, m_at);
    ++m_at; // "#"
    if (current().kind == QcToken::Number)
        node(builtin).nameToken = m_at++;
    else
        expected(QStringLiteral("a builtin number"));
    // "#0:name": the engine looks the builtin up by name.
    if (at(":") && token(m_at + 1).isName()) {
        node(builtin).baseToken = m_at + 1;
        m_at += 2;
    }
    close(builtin);
    return builtin;
}

void QcParser::parseInitialiser(int variable)
{
    if (!accept("="))
        return;
    Children children{variable};
    append(children, at("{") ? parseInitList() : parseAssignment());
}

int QcParser::parseAggregate()
{
    const int keyword = m_at;
    const quint8 opener = word(m_at);
    ++m_at;
    int name = -1;
    if (canBeDeclaratorName(m_at) && !membersFollow())
        name = m_at++;
    if (!at("{") && !at(":") && !membersFollow()) {
        if (name < 0) {
            expected(QStringLiteral("a name or \"{\""));
            return -1;
        }
        const int named = add(at(";") ? aggregateKind(opener) : Kind::TypeName, keyword);
        node(named).nameToken = name;
        if (node(named).kind != Kind::TypeName)
            m_typeNames.insert(token(name).text); // "struct s;" declares it for later
        close(named);
        return named;
    }
    const int aggregate = add(aggregateKind(opener), keyword);
    node(aggregate).nameToken = name;
    if (name >= 0)
        m_typeNames.insert(token(name).text);
    if (accept(":")) {
        if (current().isName()) // "class X : entity"
            node(aggregate).baseToken = m_at++;
        else
            expected(QStringLiteral("a class name"));
    }
    const bool braceless = membersFollow();
    if (at("{") || braceless) {
        node(aggregate).flags |= QcNode::HasBody;
        if (braceless)
            expected(QStringLiteral("\"{\"")); // the members follow, indented: read them
        else
            ++m_at;
        parseMembers(aggregate);
    } else {
        expected(QStringLiteral("\"{\""));
    }
    close(aggregate);
    return aggregate;
}

// "struct s" and an indented declaration on the next line: the "{" was forgotten.
bool QcParser::membersFollow() const
{
    const QcSourceToken &t = current();
    return !t.isPunct("{") && startsLine(t) && t.column > 0 && beginsDeclaration(m_at);
}

// The members up to the "}", which is taken; the "{" is behind.
void QcParser::parseMembers(int aggregate)
{
    Children members{aggregate};
    while (!accept("}")) {
        if (atEnd()) {
            if (m_lastError < node(aggregate).firstToken)
                expected(QStringLiteral("\"}\""));
            return;
        }
        if (accept(";"))
            continue;
        const int before = m_at;
        parseDeclaration(Scope::Members, members);
        if (m_at == before)
            skipOne(members);
    }
}

int QcParser::parseEnum()
{
    const int enumNode = add(Kind::Enum, m_at);
    if (word(m_at) == EnumFlagsWord)
        node(enumNode).flags |= QcNode::EnumFlags;
    ++m_at;
    if (word(m_at) == ClassWord) {
        node(enumNode).flags |= QcNode::EnumClass;
        ++m_at;
    }
    const bool firstMember = startsLine(current()) && (isPunct(m_at + 1, ",") || isPunct(m_at + 1, "="));
    if (canBeDeclaratorName(m_at) && !firstMember)
        node(enumNode).nameToken = m_at++;
    if (accept(":") || word(m_at) == TypeWord || word(m_at) == SignWord) {
        const int base = parseType();
        node(enumNode).type = base;
        own(base, enumNode);
    }
    const int name = node(enumNode).nameToken;
    const bool braceless = !at("{") && startsLine(current()) && current().column > 0
        && canBeDeclaratorName(m_at) && (isPunct(m_at + 1, ",") || isPunct(m_at + 1, "="));
    if (at("{") || braceless) {
        node(enumNode).flags |= QcNode::HasBody;
        if (name >= 0)
            m_typeNames.insert(token(name).text);
        if (braceless)
            expected(QStringLiteral("\"{\"")); // the members follow, indented: read them
        else
            ++m_at;
        parseEnumMembers(enumNode);
    } else if (name >= 0) {
        // "enum X e;" names a type defined elsewhere.
        node(enumNode).kind = Kind::TypeName;
        node(enumNode).flags = 0;
        node(enumNode).type = -1;
    } else {
        expected(QStringLiteral("\"{\""));
    }
    close(enumNode);
    return enumNode;
}

// The members up to the "}", which is taken; the "{" is behind.
void QcParser::parseEnumMembers(int enumNode)
{
    const int first = m_at;
    Children members{enumNode};
    while (!at("}") && !atEnd()) {
        if (canBeDeclaratorName(m_at)) {
            const int member = add(Kind::EnumMember, m_at);
            node(member).nameToken = m_at++;
            if (accept("=")) {
                Children value{member};
                append(value, parseAssignment());
            }
            close(member);
            append(members, member);
        } else {
            expected(QStringLiteral("a name"));
            skipInList("}", true);
        }
        if (accept(","))
            continue;
        if (at("}"))
            break;
        if (canBeDeclaratorName(m_at) && startsLine(current())) {
            const QcSourceToken &next = token(m_at + 1);
            if (next.isPunct(",") || next.isPunct("=") || next.isPunct("}")) {
                expected(QStringLiteral("\",\"")); // one forgotten at the line's end
                continue;
            }
            expected(QStringLiteral("\"}\"")); // "… C\n} name;" lost its "}"
            return;
        }
        expected(QStringLiteral("\"}\""));
        skipInList("}", true);
        if (!accept(","))
            break;
    }
    if (!accept("}") && m_lastError < first)
        expected(QStringLiteral("\"}\""));
}

// ---------------------------------------------------------------------------
// Types

// A name where a type must stand is one, declared in this file or not.
int QcParser::parseType()
{
    const NestingGuard guard(m_depth);
    if (!guard.entered) {
        error(m_at, tooDeep);
        return -1;
    }
    const int first = m_at;
    if (accept(".")) {
        // ".void()" is a field of function type: the "(…)" belongs to the inner type.
        const int inner = parseType();
        if (inner < 0)
            return -1;
        const int field = add(Kind::FieldType, first);
        Children children{field};
        append(children, inner);
        close(field);
        return field;
    }
    int type = -1;
    switch (word(m_at)) {
    case StructWord:
    case UnionWord:
    case ClassWord:
        type = parseAggregate();
        break;
    case EnumWord:
    case EnumFlagsWord:
        type = parseEnum();
        break;
    case TypeWord:
    case SignWord:
        type = parseTypeName();
        break;
    default:
        if (canBeName(m_at))
            type = parseTypeName();
        else
            expected(QStringLiteral("a type"));
        break;
    }
    // The 1996 form: "float(float a)" is the type of a function.
    while (type >= 0 && at("(") && !isDefinition(type)) {
        const int function = add(Kind::FunctionType, first);
        Children children{function};
        append(children, type);
        parseParameters(function, children);
        close(function);
        type = function;
    }
    return type;
}

int QcParser::parseTypeName()
{
    const int name = add(Kind::TypeName, m_at);
    if (word(m_at) == SignWord && isIntegerWord(token(m_at + 1).text))
        ++m_at;
    node(name).nameToken = m_at++;
    close(name);
    return name;
}

void QcParser::parseParameters(int functionType, Children &children)
{
    const int open = m_at;
    // A list never closed ends at a declaration in the first column.
    const bool leftOpen = skipParentheses(open, m_end) < 0;
    ++m_at; // "("
    if (accept(")"))
        return;
    if (current().is("void") && isPunct(m_at + 1, ")")) {
        m_at += 2;
        return;
    }
    for (;;) {
        if (accept("...")) {
            node(functionType).flags |= QcNode::Variadic;
            break;
        }
        if (startsColumnZero(current()) && (beginsTopLevel(m_at) || (leftOpen && beginsDeclaration(m_at))))
            break; // the list was left open: this is the next declaration
        if (endsOpenList())
            break;
        append(children, parseParameter());
        if (!accept(","))
            break;
    }
    if (accept(")"))
        return;
    if (m_lastError < open)
        expected(QStringLiteral("\")\""));
    if (endsOpenList() || (leftOpen && startsColumnZero(current()) && beginsDeclaration(m_at)))
        return;
    skipInList(")", false);
    accept(")");
}

// "float(float a f = …", "float( f = #7;": a list left open ends where the
// declared name begins.
bool QcParser::endsOpenList() const
{
    // No parameter starts with a statement word, a name may: "void() break".
    if (!canBeDeclaratorName(m_at) || (word(m_at) != NoWord && !isStatementWord(word(m_at))))
        return false;
    const int after = isPunct(m_at + 1, "::") && canBeDeclaratorName(m_at + 2) ? m_at + 3 : m_at + 1;
    return isPunct(after, "=") || isPunct(after, ";");
}

int QcParser::parseParameter()
{
    const int first = m_at;
    const quint32 flags = parseModifiers();
    const int type = parseType();
    if (type < 0) {
        skipInList(")", true);
        return errorNode(first, m_at - 1);
    }
    const Declarator declarator = parseDeclarator(type, NameRule::Optional);
    const int parameter = add(Kind::Parameter, first);
    node(parameter).flags = flags;
    node(parameter).nameToken = declarator.name;
    node(parameter).type = declarator.type;
    own(declarator.type, parameter);
    if (accept("=")) {
        Children value{parameter};
        append(value, parseAssignment());
    }
    close(parameter);
    return parameter;
}

// The part of a declaration that belongs to one name: "*p", "f(float a)",
// "a[4]", the current dialect's "float .f" for a field. The type it makes
// wraps the base type from the inside out, as C reads it.
QcParser::Declarator QcParser::parseDeclarator(int base, NameRule rule)
{
    Declarator declarator;
    declarator.type = base;
    const int first = node(base).firstToken;
    QVarLengthArray<int, 2> stars;
    while (at("*") || at("**")) {
        if (at("**"))
            stars.push_back(m_at); // read as one token, the power operator
        stars.push_back(m_at++);
    }
    const bool field = rule != NameRule::None && at(".") && canBeDeclaratorName(m_at + 1);
    if (field)
        ++m_at;
    if (rule != NameRule::None && canBeDeclaratorName(m_at)) {
        declarator.name = m_at++;
        if (at("::") && canBeDeclaratorName(m_at + 1)) {
            declarator.scope = declarator.name;
            declarator.name = m_at + 1;
            m_at += 2;
        }
    } else if (rule == NameRule::Required) {
        expected(QStringLiteral("a name"));
        return declarator;
    }
    int type = base;
    for (int star : stars) {
        type = wrapType(Kind::PointerType, type, first);
        node(type).lastToken = star;
    }
    if (declarator.name >= 0 && at("(")) {
        const int function = add(Kind::FunctionType, first);
        Children children{function};
        append(children, useType(type));
        parseParameters(function, children);
        close(function);
        type = function;
        declarator.cStyle = true;
    }
    QVarLengthArray<int, 2> sizes;
    while (at("[")) {
        ++m_at;
        sizes.push_back(at("]") ? -1 : parseExpression());
        expectClose("]");
    }
    // "a[2][3]" is two arrays of three: the last size is the innermost, and
    // each array covers all the brackets.
    for (qsizetype i = sizes.size() - 1; i >= 0; --i) {
        type = wrapType(Kind::ArrayType, type, first);
        Children children{type, node(type).firstChild};
        append(children, sizes[i]);
    }
    if (field)
        type = wrapType(Kind::FieldType, type, first);
    declarator.type = type;
    return declarator;
}

int QcParser::wrapType(QcNode::Kind kind, int inner, int first)
{
    const int inside = useType(inner);
    const int wrapper = add(kind, first);
    Children children{wrapper};
    append(children, inside);
    close(wrapper);
    return wrapper;
}

// A type node has one parent: a second declarator that wraps the type its
// list shares ("float a, *p;") wraps a copy, or a reference to a struct or
// enum defined in the declaration. Copies cost no more nodes in all than
// the file has tokens; a declaration that would need more (a long type
// shared by thousands of names) gets references instead.
int QcParser::useType(int type)
{
    if (node(type).parent < 0)
        return type;
    if (isDefinition(type) || m_copiedNodes > m_end) {
        const int reference = add(Kind::TypeName, node(type).firstToken);
        node(reference).nameToken = node(type).nameToken;
        node(reference).type = type;
        node(reference).lastToken = node(type).nameToken >= 0 ? node(type).nameToken : node(type).firstToken;
        return reference;
    }
    return cloneTree(type);
}

int QcParser::cloneTree(int original)
{
    ++m_copiedNodes;
    const int copy = add(node(original).kind, node(original).firstToken);
    QcNode copied = node(original);
    copied.parent = -1;
    copied.firstChild = -1;
    copied.nextSibling = -1;
    node(copy) = copied;
    if (copied.type >= 0 && node(copied.type).parent == original) {
        const int type = cloneTree(copied.type);
        node(copy).type = type;
        node(type).parent = copy;
    }
    Children children{copy};
    for (int child = node(original).firstChild; child >= 0; child = node(child).nextSibling)
        append(children, cloneTree(child));
    return copy;
}

void QcParser::own(int type, int owner)
{
    if (type >= 0 && node(type).parent < 0)
        node(type).parent = owner;
}

// ".float(entity e) getter = { … }": a field has no body, so what has one
// is a function that returns a field. The field type node and the function
// type node inside it trade places.
void QcParser::makeFieldReturn(int fieldType)
{
    if (fieldType < 0 || node(fieldType).kind != Kind::FieldType || node(fieldType).parent >= 0)
        return;
    const int function = node(fieldType).firstChild;
    if (function < 0 || node(function).kind != Kind::FunctionType)
        return;
    const int returned = node(function).firstChild;
    if (returned < 0)
        return;
    const int parameters = node(returned).nextSibling;
    node(fieldType).kind = Kind::FunctionType;
    node(fieldType).flags = node(function).flags;
    node(function).kind = Kind::FieldType;
    node(function).flags = 0;
    node(function).firstToken = node(fieldType).firstToken;
    node(function).lastToken = node(returned).lastToken;
    node(function).nextSibling = parameters;
    node(returned).nextSibling = -1;
    for (int parameter = parameters; parameter >= 0; parameter = node(parameter).nextSibling)
        node(parameter).parent = fieldType;
}

bool QcParser::isFunctionType(int type) const
{
    return type >= 0 && node(type).kind == Kind::FunctionType;
}

bool QcParser::isDefinition(int index) const
{
    const Kind kind = node(index).kind;
    return kind == Kind::Struct || kind == Kind::Union || kind == Kind::Class || kind == Kind::Enum;
}

// ---------------------------------------------------------------------------
// Statements

int QcParser::parseBlock()
{
    const int block = add(Kind::Block, m_at);
    ++m_at; // "{"
    parseStatements(block);
    return block;
}

// The statements of a block up to its "}", which is taken.
void QcParser::parseStatements(int block)
{
    Children statements{block};
    int previous = m_at;
    int beforePrevious = m_at;
    int column = -1; // of the block's first statement
    for (;;) {
        if (accept("}")) {
            m_blockClosed = true;
            break;
        }
        if (atEnd()) {
            // A slip inside may have taken its "}": then it said so already.
            if (m_lastError < node(block).firstToken)
                expected(QStringLiteral("\"}\""));
            m_blockClosed = false;
            break;
        }
        const int before = m_at;
        if (word(m_at) == ElseWord && m_lastError >= beforePrevious) {
            // A statement just before broke, its "if" perhaps: no second error.
            append(statements, errorNode(m_at, m_at));
            ++m_at;
            continue;
        }
        if (word(m_at) == ElseWord && node(block).firstToken == m_thenBrace && current().column < column) {
            // "if (a) {" … "else", the else left of the block's statements:
            // the "}" before it was forgotten.
            expected(QStringLiteral("\"}\""));
            m_blockClosed = false;
            break;
        }
        if (column < 0)
            column = current().column;
        beforePrevious = previous;
        previous = m_at;
        parseStatement(statements);
        if (m_at == before)
            skipOne(statements);
    }
    close(block);
}

// Whether a body, builtin or frame state follows a function's declarator.
bool QcParser::bodyFollows(bool cStyle) const
{
    if (cStyle)
        return at("{") || bodyLacksBrace(m_at, false);
    if (!at("="))
        return false;
    const int next = m_at + 1;
    return isPunct(next, "{") || isPunct(next, "[") || token(next).kind == QcToken::Hash
        || bodyLacksBrace(next, true);
}

// A body whose "{" was forgotten, read without it: it still ends at its
// "}". After "=" only a name can be a value, so a statement word or an
// indented line of anything else is the body; after a C-style declarator,
// an indented line that can only be a statement.
bool QcParser::bodyLacksBrace(int index, bool afterEquals) const
{
    const QcSourceToken &t = token(index);
    const bool statement = isStatementWord(word(index)) || (t.is("local") && word(index) == ModifierWord);
    if (afterEquals && statement)
        return true;
    if (!startsLine(t) || t.column == 0)
        return false;
    if (!afterEquals) // a prototype without its ";" is followed by a declaration in the first column
        return statement || beginsDeclaration(index) || beginsStrayStatement(index);
    const bool value = canBeName(index) && (isPunct(index + 1, ";") || isPunct(index + 1, ","));
    return !value && !isPunct(index, "{") && !isPunct(index, "[") && t.kind != QcToken::Hash && t.kind != QcToken::End;
}

int QcParser::parseBraceLessBody()
{
    expected(QStringLiteral("\"{\""));
    const int block = add(Kind::Block, m_at);
    parseStatements(block);
    return block;
}

void QcParser::parseStatement(Children &list)
{
    const NestingGuard guard(m_depth);
    if (!guard.entered) {
        error(m_at, tooDeep);
        append(list, skipToStatementEnd(Scope::Block));
        return;
    }
    const QcSourceToken &t = current();
    if (t.isPunct("{")) {
        append(list, parseBlock());
        return;
    }
    if (t.isPunct(";")) {
        append(list, add(Kind::Empty, m_at++));
        return;
    }
    switch (word(m_at)) {
    case IfWord: append(list, parseIf()); return;
    case WhileWord: append(list, parseWhile()); return;
    case DoWord: append(list, parseDoWhile()); return;
    case ForWord: append(list, parseFor()); return;
    case SwitchWord: append(list, parseSwitch()); return;
    case CaseWord:
    case DefaultWord: append(list, parseCase()); return;
    case BreakWord: append(list, parseJump(Kind::Break)); return;
    case ContinueWord: append(list, parseJump(Kind::Continue)); return;
    case GotoWord: append(list, parseJump(Kind::Goto)); return;
    case ReturnWord: append(list, parseReturn()); return;
    case ElseWord: skipOne(list); return;
    default: break;
    }
    if (canBeName(m_at) && isPunct(m_at + 1, ":")) {
        const int label = add(Kind::Label, m_at);
        node(label).nameToken = m_at;
        m_at += 2;
        close(label);
        append(list, label);
        return;
    }
    if (beginsDeclaration(m_at)) {
        parseDeclaration(Scope::Block, list);
        return;
    }
    append(list, parseExpressionStatement());
}

void QcParser::parseSubStatement(Children &children)
{
    if (atEnd() || at("}")) {
        append(children, missing("a statement"));
        return;
    }
    parseStatement(children);
}

int QcParser::parseIf()
{
    const int ifNode = add(Kind::If, m_at);
    ++m_at;
    if (current().is("not") && (isPunct(m_at + 1, "(") || startsOperand(m_at + 1))) {
        node(ifNode).flags |= QcNode::Negated;
        ++m_at;
    }
    Children children{ifNode};
    parseCondition(children);
    const int outerThen = m_thenBrace;
    m_thenBrace = at("{") ? m_at : -1;
    parseSubStatement(children);
    m_thenBrace = outerThen;
    if (word(m_at) == ElseWord) {
        ++m_at;
        parseSubStatement(children);
    }
    close(ifNode);
    return ifNode;
}

int QcParser::parseWhile()
{
    const int loop = add(Kind::While, m_at);
    ++m_at;
    Children children{loop};
    parseCondition(children);
    parseSubStatement(children);
    close(loop);
    return loop;
}

int QcParser::parseDoWhile()
{
    const int loop = add(Kind::DoWhile, m_at);
    ++m_at;
    Children children{loop};
    parseSubStatement(children);
    if (word(m_at) == WhileWord) {
        ++m_at;
        parseCondition(children);
        endStatement(loop);
    } else {
        expected(QStringLiteral("\"while\""));
        close(loop);
    }
    return loop;
}

// "for (init; condition; step) body". A slip inside the parentheses gives
// one error: the rest of them is passed over, and the parts not read are
// Empty nodes, so the last three children stay condition, step and body.
int QcParser::parseFor()
{
    const int loop = add(Kind::For, m_at);
    ++m_at;
    Children children{loop};
    int parts = 0;
    if (accept("(")) {
        const int open = m_at - 1;
        parseForInit(children);
        parts = 1;
        if (m_lastError < open) {
            if (at(";")) {
                append(children, add(Kind::Empty, m_at++));
            } else {
                append(children, parseExpression());
                if (!accept(";"))
                    expected(QStringLiteral("\";\""));
            }
            ++parts;
        }
        if (m_lastError < open) {
            append(children, at(")") ? gap(Kind::Empty) : parseExpression());
            ++parts;
            if (!accept(")"))
                expected(QStringLiteral("\")\""));
        }
        if (m_lastError >= open)
            skipForHeader();
    } else {
        expected(QStringLiteral("\"(\""));
        skipForHeader();
    }
    for (; parts < 3; ++parts)
        append(children, gap(Kind::Empty));
    parseSubStatement(children);
    close(loop);
    return loop;
}

void QcParser::parseForInit(Children &children)
{
    if (at(";")) {
        append(children, add(Kind::Empty, m_at++));
        return;
    }
    if (beginsDeclaration(m_at)) {
        parseDeclaration(Scope::Block, children);
        return;
    }
    append(children, parseExpression());
    if (!accept(";"))
        expected(QStringLiteral("\";\""));
}

// Passes over the rest of a broken "for (…)": to its ")", which is taken,
// or to a brace or the next line.
void QcParser::skipForHeader()
{
    const int first = m_at;
    int depth = 0;
    while (!atEnd() && !at("{") && !at("}") && !(m_at > first && startsLine(current()))) {
        if (at("(")) {
            ++depth;
        } else if (at(")") && depth-- == 0) {
            ++m_at;
            return;
        }
        ++m_at;
    }
}

int QcParser::parseSwitch()
{
    const int switchNode = add(Kind::Switch, m_at);
    ++m_at;
    Children children{switchNode};
    parseCondition(children);
    parseSubStatement(children);
    close(switchNode);
    return switchNode;
}

int QcParser::parseCase()
{
    const bool isCase = word(m_at) == CaseWord;
    const int label = add(isCase ? Kind::Case : Kind::Default, m_at);
    ++m_at;
    if (isCase) {
        Children children{label};
        append(children, parseConditional());
        // "case 1 .. 5:" of the current dialect, ".." one token or two.
        if (at("..") || (at(".") && isPunct(m_at + 1, "."))) {
            m_at += at("..") ? 1 : 2;
            append(children, parseConditional());
        }
    }
    if (!accept(":")) {
        expected(QStringLiteral("\":\""));
        skipInList(":", false);
        accept(":");
    }
    close(label);
    return label;
}

int QcParser::parseJump(QcNode::Kind kind)
{
    const int jump = add(kind, m_at);
    ++m_at;
    if (kind == Kind::Goto) {
        if (canBeName(m_at))
            node(jump).nameToken = m_at++;
        else
            expected(QStringLiteral("a label"));
    }
    endStatement(jump);
    return jump;
}

int QcParser::parseReturn()
{
    const int returnNode = add(Kind::Return, m_at);
    ++m_at;
    if (!at(";") && !at("}")) {
        Children children{returnNode};
        append(children, parseExpression());
    }
    endStatement(returnNode);
    return returnNode;
}

int QcParser::parseExpressionStatement()
{
    const int statement = add(Kind::ExpressionStatement, m_at);
    Children children{statement};
    append(children, parseExpression());
    endStatement(statement);
    return statement;
}

void QcParser::parseCondition(Children &children)
{
    if (!accept("(")) {
        expected(QStringLiteral("\"(\""));
        append(children, parseExpression());
        accept(")"); // "if x == 1)": the "(" alone was forgotten
        return;
    }
    append(children, parseExpression());
    expectClose(")");
}

void QcParser::endStatement(int statement)
{
    appendLast(statement, expectSemicolon(Scope::Block, node(statement).firstToken));
    close(statement);
}

// ---------------------------------------------------------------------------
// Expressions

int QcParser::parseExpression()
{
    const int first = m_at;
    int left = parseAssignment();
    while (at(",")) {
        const int op = m_at++;
        const int right = parseAssignment();
        left = operatorNode(Kind::Binary, op, left, right, first);
    }
    return left;
}

int QcParser::parseAssignment()
{
    const NestingGuard guard(m_depth);
    if (!guard.entered) {
        error(m_at, tooDeep);
        return skipNested(false);
    }
    const int first = m_at;
    const int target = parseConditional();
    if (!isAssignOperator(current()))
        return target;
    const int op = m_at++;
    const int value = parseAssignment();
    return operatorNode(Kind::Assign, op, target, value, first);
}

int QcParser::parseConditional()
{
    const int first = m_at;
    const int condition = parseBinary(1);
    if (!at("?"))
        return condition;
    ++m_at;
    const int conditional = add(Kind::Conditional, first);
    Children children{conditional};
    append(children, condition);
    append(children, parseAssignment());
    if (!accept(":"))
        expected(QStringLiteral("\":\""));
    append(children, parseAssignment());
    close(conditional);
    return conditional;
}

// Precedence climbing: each level's right side reads only tighter levels,
// so the recursion is as deep as the number of levels, not the expression.
int QcParser::parseBinary(int minLevel)
{
    const int first = m_at;
    int left = parseUnary();
    for (;;) {
        const int level = binaryLevel(current());
        if (level < minLevel)
            break;
        const int op = m_at++;
        const int right = parseBinary(level == PowerLevel ? level : level + 1);
        left = operatorNode(Kind::Binary, op, left, right, first);
    }
    return left;
}

int QcParser::parseUnary()
{
    const NestingGuard guard(m_depth);
    if (!guard.entered) {
        error(m_at, tooDeep);
        return skipNested(false);
    }
    if (isUnaryOperator(current())) {
        const int op = m_at;
        const int unary = add(Kind::Unary, op);
        node(unary).nameToken = op;
        // "**p" is read as one token, the power operator: two dereferences.
        const bool twice = current().text == "**";
        const int inner = twice ? add(Kind::Unary, op) : -1;
        if (twice)
            node(inner).nameToken = op;
        ++m_at;
        const int operand = parseUnary();
        Children children{unary};
        if (twice) {
            Children innerChildren{inner};
            append(innerChildren, operand);
            close(inner);
            append(children, inner);
        } else {
            append(children, operand);
        }
        close(unary);
        return unary;
    }
    if (at("(") && looksLikeCast())
        return parseCast();
    if (word(m_at) == SizeofWord)
        return parseSizeof();
    return parsePostfix();
}

int QcParser::parseCast()
{
    const int cast = add(Kind::Cast, m_at);
    ++m_at; // "("
    const int base = parseType();
    if (base >= 0) {
        const Declarator declarator = parseDeclarator(base, NameRule::None);
        node(cast).type = declarator.type;
        own(declarator.type, cast);
    }
    if (!accept(")"))
        expected(QStringLiteral("\")\""));
    const int value = parseUnary();
    Children children{cast};
    append(children, value);
    close(cast);
    return cast;
}

int QcParser::parseSizeof()
{
    const int size = add(Kind::Sizeof, m_at);
    ++m_at;
    if (at("(") && startsType(m_at + 1)) {
        ++m_at;
        const int base = parseType();
        if (base >= 0) {
            const Declarator declarator = parseDeclarator(base, NameRule::None);
            node(size).type = declarator.type;
            own(declarator.type, size);
        }
        if (!accept(")"))
            expected(QStringLiteral("\")\""));
    } else {
        const int value = parseUnary();
        Children children{size};
        append(children, value);
    }
    close(size);
    return size;
}

int QcParser::parsePostfix()
{
    const int first = m_at;
    int expression = parsePrimary();
    for (;;) {
        const QcSourceToken &t = current();
        if (t.kind != QcToken::Punct)
            break;
        if (t.text == "(") {
            expression = parseCall(expression, first);
        } else if (t.text == "[") {
            const int index = add(Kind::Index, first);
            ++m_at;
            Children children{index};
            append(children, expression);
            append(children, parseExpression());
            if (!accept("]"))
                expected(QStringLiteral("\"]\""));
            close(index);
            expression = index;
        } else if ((t.text == "." && !isPunct(m_at + 1, ".")) || t.text == "->" || t.text == "::") {
            expression = parseMember(expression, first);
        } else if (t.text == "++" || t.text == "--") {
            const int postfix = add(Kind::Postfix, first);
            node(postfix).nameToken = m_at++;
            Children children{postfix};
            append(children, expression);
            close(postfix);
            expression = postfix;
        } else {
            break;
        }
    }
    return expression;
}

int QcParser::parseCall(int callee, int first)
{
    const int call = add(Kind::Call, first);
    ++m_at; // "("
    Children children{call};
    append(children, callee);
    if (!at(")")) {
        for (;;) {
            append(children, parseAssignment());
            if (!accept(","))
                break;
        }
    }
    // No skipping here: a statement that lost its ")" at a line's end leaves
    // the next line to be read as the next statement.
    if (!accept(")"))
        expected(QStringLiteral("\")\""));
    close(call);
    return call;
}

int QcParser::parseMember(int object, int first)
{
    const int member = add(Kind::Member, first);
    const QcSourceToken &op = current();
    if (op.text == "->")
        node(member).flags |= QcNode::Arrow;
    else if (op.text == "::")
        node(member).flags |= QcNode::Scoped;
    const bool dot = op.text == ".";
    ++m_at;
    Children children{member};
    append(children, object);
    if (dot && at("(")) {
        ++m_at;
        append(children, parseExpression());
        if (!accept(")"))
            expected(QStringLiteral("\")\""));
    } else if (canBeDeclaratorName(m_at)) {
        node(member).nameToken = m_at++;
    } else {
        expected(QStringLiteral("a name"));
    }
    close(member);
    return member;
}

int QcParser::parsePrimary()
{
    const QcSourceToken &t = current();
    Kind kind = Kind::Error;
    switch (t.kind) {
    case QcToken::Name:
        if (canBeName(m_at))
            kind = Kind::Name;
        break;
    case QcToken::Number: kind = Kind::Number; break;
    case QcToken::Char: kind = Kind::Char; break;
    case QcToken::Vector: kind = Kind::Vector; break;
    case QcToken::FrameMacro: kind = Kind::FrameRef; break;
    case QcToken::String: {
        // "a" "b" is one string, as in C.
        const int string = add(Kind::String, m_at);
        while (current().kind == QcToken::String)
            ++m_at;
        close(string);
        return string;
    }
    case QcToken::Punct:
        if (t.text == "(") {
            ++m_at;
            const int inner = parseExpression();
            if (!accept(")"))
                expected(QStringLiteral("\")\""));
            return inner;
        }
        if (t.text == "[")
            return parseVectorExpression();
        if (t.text == "::" && canBeName(m_at + 1)) {
            const int name = add(Kind::Name, m_at);
            node(name).flags |= QcNode::Scoped;
            node(name).nameToken = m_at + 1;
            m_at += 2;
            close(name);
            return name;
        }
        break;
    default: break;
    }
    if (kind == Kind::Error)
        return missing("an expression");
    const int primary = add(kind, m_at);
    if (kind == Kind::Name || kind == Kind::FrameRef)
        node(primary).nameToken = m_at;
    ++m_at;
    close(primary);
    return primary;
}

int QcParser::parseInitList()
{
    const NestingGuard guard(m_depth);
    if (!guard.entered) {
        error(m_at, tooDeep);
        return skipNested(true);
    }
    const int list = add(Kind::InitList, m_at);
    ++m_at; // "{"
    Children items{list};
    while (!at("}") && !atEnd()) {
        append(items, at("{") ? parseInitList() : parseAssignment());
        if (!accept(","))
            break;
    }
    if (!accept("}"))
        expected(QStringLiteral("\"}\""));
    close(list);
    return list;
}

int QcParser::parseVectorExpression()
{
    const int vector = add(Kind::VectorExpression, m_at);
    ++m_at; // "["
    Children components{vector};
    if (!at("]")) {
        for (;;) {
            append(components, parseAssignment());
            if (!accept(","))
                break;
        }
    }
    if (!accept("]"))
        expected(QStringLiteral("\"]\""));
    close(vector);
    return vector;
}

int QcParser::missing(const char *what)
{
    expected(QString::fromLatin1(what));
    return gap(Kind::Error);
}

int QcParser::operatorNode(QcNode::Kind kind, int op, int left, int right, int first)
{
    const int result = add(kind, first);
    node(result).nameToken = op;
    Children children{result};
    append(children, left);
    append(children, right);
    close(result);
    return result;
}

// A node for something absent: it covers no token.
int QcParser::gap(QcNode::Kind kind)
{
    const int gap = add(kind, m_at);
    node(gap).lastToken = m_at - 1;
    return gap;
}

// ---------------------------------------------------------------------------
// Recovery

// Passes over what a broken statement or declaration left: up to and with
// the ";" that ends it, up to the "}" that closes its block, or up to a line
// that starts something new. Braces in between are passed over whole. Gives
// the Error node of what was passed over, or -1.
int QcParser::skipToStatementEnd(Scope scope)
{
    const int first = m_at;
    skipPastStatement(scope);
    return m_at > first ? errorNode(first, m_at - 1) : -1;
}

void QcParser::skipPastStatement(Scope scope)
{
    int depth = 0;
    while (!atEnd()) {
        const QcSourceToken &t = current();
        if (startsLine(t)) {
            if (depth == 0 ? resumesAt(m_at, scope) : startsColumnZero(t) && beginsTopLevel(m_at))
                break;
        }
        if (t.kind == QcToken::Punct) {
            if (t.text == "{") {
                ++depth;
            } else if (t.text == "}") {
                if (depth == 0) {
                    if (scope == Scope::File)
                        ++m_at; // a stray "}" at the top ends the broken declaration
                    break;
                }
                --depth;
            } else if (t.text == ";" && depth == 0) {
                ++m_at;
                break;
            }
        }
        ++m_at;
    }
}

// Passes over what is nested too deeply to read: the rest of the bracketed
// part the reading stopped in, up to its closing bracket (not taken) or the
// ";" that ends the statement. An initialiser list counts braces, an
// expression parentheses and brackets, and stops at any brace.
int QcParser::skipNested(bool braces)
{
    const int first = m_at;
    int depth = 0;
    while (!atEnd()) {
        const QcSourceToken &t = current();
        if (t.kind == QcToken::Punct) {
            const QByteArrayView op = t.text;
            if (op == ";")
                break;
            const bool opens = braces ? op == "{" : op == "(" || op == "[";
            const bool closes = braces ? op == "}" : op == ")" || op == "]";
            if (!braces && (op == "{" || op == "}"))
                break;
            if (opens) {
                ++depth;
            } else if (closes) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        ++m_at;
    }
    return errorNode(first, m_at - 1);
}

// Passes over a broken part of a bracketed list, to the next "," (when
// asked) or the closing bracket, neither taken. It stops at what cannot be in
// the list: a ";", a brace, the next function.
void QcParser::skipInList(const char *close, bool stopAtComma)
{
    const QByteArrayView closing(close);
    int depth = 0;
    while (!atEnd()) {
        const QcSourceToken &t = current();
        if (startsColumnZero(t) && beginsTopLevel(m_at))
            return;
        if (t.kind == QcToken::Punct) {
            const QByteArrayView op = t.text;
            if (depth == 0 && (op == closing || (stopAtComma && op == ",")))
                return;
            if (op == ";" || op == "{" || op == "}")
                return;
            if (op == "(" || op == "[")
                ++depth;
            else if ((op == ")" || op == "]") && depth > 0)
                --depth;
        }
        ++m_at;
    }
}

void QcParser::skipOne(Children &list)
{
    error(m_at, QStringLiteral("unexpected %1").arg(describe(m_at)));
    append(list, errorNode(m_at, m_at));
    ++m_at;
}

int QcParser::abandon(int first, Scope scope, int orphan)
{
    skipPastStatement(scope);
    if (m_at <= first) {
        // Nothing was taken: the caller's loop steps over the token.
        return -1;
    }
    // A node was made for the tokens passed over first; this one covers them all.
    const int broken = errorNode(first, m_at - 1);
    own(orphan, broken);
    return broken;
}

// Takes the ";" that ends a declaration or statement. Without it, gives the
// Error node of what had to be passed over to go on, or -1.
int QcParser::expectSemicolon(Scope scope, int since)
{
    if (accept(";"))
        return -1;
    if (m_lastError < since) // a part that broke already said so
        expected(QStringLiteral("\";\""));
    // A ";" forgotten at a line's end: the next line is read as what it is.
    const QcSourceToken &t = current();
    if (startsLine(t) && (scope == Scope::Block ? startsStatement(m_at) : resumesAt(m_at, scope)))
        return -1;
    if (scope != Scope::File && t.isPunct("}"))
        return -1;
    return skipToStatementEnd(scope);
}

bool QcParser::expectClose(const char *close)
{
    if (accept(close))
        return true;
    expected(QStringLiteral("\"%1\"").arg(QString::fromLatin1(close)));
    skipInList(close, false);
    if (!accept(close))
        return false;
    // "if (!(a b))", "if (vlen flat) > 30)": the ")" taken closed an inner
    // part; the one that closes the condition comes later on the line.
    const int line = token(m_at - 1).line;
    while (current().line == line && !atEnd()) {
        if (accept(close))
            continue;
        if (binaryLevel(current()) == 0)
            break;
        const int from = m_at;
        skipInList(close, false);
        if (!accept(close)) {
            m_at = from;
            break;
        }
    }
    return true;
}

bool QcParser::resumesAt(int index, Scope scope) const
{
    if (scope == Scope::Block && isStatementWord(word(index)))
        return true;
    return beginsDeclaration(index);
}

// Whether a declaration, not an expression, starts here. A name the file
// made a type, or a name followed by a name, is a type: no expression has
// two names side by side.
bool QcParser::beginsDeclaration(int index) const
{
    const QcSourceToken &t = token(index);
    const QcSourceToken &next = token(index + 1);
    if (t.isPunct("."))
        return next.isName();
    if (!t.isName())
        return false;
    switch (word(index)) {
    case TypeWord:
    case SignWord:
    case TypedefWord: return true;
    case ModifierWord: return next.isName() || next.isPunct(".");
    case StructWord:
    case UnionWord:
    case ClassWord:
    case EnumWord:
    case EnumFlagsWord: return next.isName() || next.isPunct("{") || next.isPunct(":");
    case NoWord:
        if (next.isName())
            return word(index + 1) == NoWord;
        return next.isPunct("*") && isKnownType(index);
    default: return false;
    }
}

// What only stands outside functions: seen in the first column inside a
// block, it means the block was not closed. Typedefs, enums and structs may
// be local, so code that does not indent its bodies keeps them.
bool QcParser::beginsTopLevel(int index) const
{
    if (isPunct(index, "."))
        return isKnownType(index + 1);
    if (word(index) == ClassWord)
        return token(index + 1).isName() && (isPunct(index + 2, "{") || isPunct(index + 2, ":"));
    return looksLikeFunctionDefinition(index);
}

// The first token after index that starts a line in its first column with
// what only stands outside functions, or the end. Bodies are read in order,
// so the last answer holds for any index before it and the file is looked
// through once, not once per function.
int QcParser::nextTopLevel(int index)
{
    if (index >= m_topLevelFrom && index < m_nextTopLevel)
        return m_nextTopLevel;
    m_topLevelFrom = index;
    m_nextTopLevel = m_end;
    for (int at = index + 1; at < m_end; ++at) {
        if (startsColumnZero(m_tokens[size_t(at)]) && beginsTopLevel(at)) {
            m_nextTopLevel = at;
            break;
        }
    }
    return m_nextTopLevel;
}

// "void() f = {", "void() f = [", "float(float) f = #", "float f(float a) {":
// a function type and a body, builtin or frame state ahead.
bool QcParser::looksLikeFunctionDefinition(int index) const
{
    const int limit = index + LookAheadLimit;
    int at = index;
    while (word(at) == ModifierWord) {
        if (token(at).is("local"))
            return false;
        ++at;
    }
    while (isPunct(at, "."))
        ++at;
    switch (word(at)) {
    case SignWord:
        ++at;
        if (word(at) == TypeWord)
            ++at;
        break;
    case TypeWord: ++at; break;
    case StructWord:
    case UnionWord:
    case ClassWord:
    case EnumWord:
    case EnumFlagsWord: at += 2; break;
    case NoWord:
        if (!token(at).isName())
            return false;
        ++at;
        break;
    default: return false;
    }
    bool parameters = false;
    if (isPunct(at, "(")) {
        at = skipParentheses(at, limit);
        if (at < 0)
            return false;
        parameters = true;
    }
    while (isPunct(at, "*"))
        ++at;
    if (isPunct(at, "."))
        ++at;
    if (!canBeDeclaratorName(at))
        return false;
    ++at;
    if (isPunct(at, "::") && canBeDeclaratorName(at + 1))
        at += 2;
    const auto opensBody = [this](int i) {
        return isPunct(i, "{") || isPunct(i, "[") || token(i).kind == QcToken::Hash;
    };
    if (isPunct(at, "(")) {
        at = skipParentheses(at, limit);
        return at >= 0 && (isPunct(at, "{") || (isPunct(at, "=") && opensBody(at + 1)));
    }
    return parameters && isPunct(at, "=") && opensBody(at + 1);
}

// The token after the ")" that closes the "(" at index, or -1 when a brace,
// a ";", the end or the limit comes first.
int QcParser::skipParentheses(int index, int limit) const
{
    int depth = 0;
    for (int at = index; at < limit && at < m_end; ++at) {
        const QcSourceToken &t = token(at);
        if (t.kind != QcToken::Punct)
            continue;
        if (t.text == "(") {
            ++depth;
        } else if (t.text == ")") {
            if (--depth == 0)
                return at + 1;
        } else if (t.text == ";" || t.text == "{" || t.text == "}") {
            return -1;
        }
    }
    return -1;
}

// At "(": "(float)x", "(.float)f", "(pose_t)p", or "(name)x" with a name the
// file did not declare, which as an expression could not be followed by x.
bool QcParser::looksLikeCast() const
{
    const int inside = m_at + 1;
    if (startsType(inside)) {
        if (!token(inside).isName() || word(inside) != NoWord)
            return true;
        // A declared type name: "(pose_t)p", "(pose_t *)p".
        return isPunct(inside + 1, ")") || isPunct(inside + 1, "*");
    }
    // An undeclared name is a type only before an operand on the same line:
    // "(a)" alone on a line is more likely an "if" that lost its word.
    return token(inside).isName() && word(inside) == NoWord && isPunct(inside + 1, ")") && startsOperand(inside + 2)
        && token(inside + 2).line == token(inside + 1).line;
}

bool QcParser::startsType(int index) const
{
    switch (word(index)) {
    case TypeWord:
    case SignWord:
    case StructWord:
    case UnionWord:
    case ClassWord:
    case EnumWord:
    case EnumFlagsWord: return true;
    default: break;
    }
    if (isPunct(index, "."))
        return isKnownType(index + 1);
    return isKnownType(index);
}

bool QcParser::startsOperand(int index) const
{
    switch (token(index).kind) {
    case QcToken::Name: return canBeName(index);
    case QcToken::Number:
    case QcToken::String:
    case QcToken::Char:
    case QcToken::Vector:
    case QcToken::FrameMacro: return true;
    default: return false;
    }
}

bool QcParser::startsStatement(int index) const
{
    const QcSourceToken &t = token(index);
    switch (t.kind) {
    case QcToken::Name:
    case QcToken::Number:
    case QcToken::String:
    case QcToken::Char:
    case QcToken::Vector:
    case QcToken::FrameMacro: return true;
    case QcToken::Punct: {
        static const QByteArrayView openers[] = {"(", "{", "[", ";", "++", "--", "!", "-", "~", "*", "&", "::", "."};
        for (QByteArrayView op : openers) {
            if (t.text == op)
                return true;
        }
        return false;
    }
    default: return false;
    }
}

bool QcParser::isKnownType(int index) const
{
    if (word(index) == TypeWord || word(index) == SignWord)
        return true;
    const QcSourceToken &t = token(index);
    return t.isName() && !m_typeNames.isEmpty() && m_typeNames.contains(t.text);
}

// A name in an expression: keywords that open statements or name types are not.
bool QcParser::canBeName(int index) const
{
    if (!token(index).isName())
        return false;
    const quint8 w = word(index);
    return w == NoWord || w == ModifierWord || w == ClassWord || w == StructWord || w == UnionWord
        || w == EnumWord || w == EnumFlagsWord;
}

// The name a declaration gives: anything but a type word, so the classic
// "void() break = #6;" still declares its builtin.
bool QcParser::canBeDeclaratorName(int index) const
{
    if (!token(index).isName())
        return false;
    const quint8 w = word(index);
    return w != TypeWord && w != SignWord;
}

// ---------------------------------------------------------------------------
// Nodes and tokens

int QcParser::add(QcNode::Kind kind, int first)
{
    QcNode created;
    created.kind = kind;
    created.firstToken = first;
    created.lastToken = first;
    m_tree.nodes.push_back(created);
    return int(m_tree.nodes.size()) - 1;
}

void QcParser::append(Children &list, int child)
{
    if (child < 0)
        return;
    node(child).parent = list.parent;
    if (list.last < 0)
        node(list.parent).firstChild = child;
    else
        node(list.last).nextSibling = child;
    list.last = child;
}

void QcParser::appendLast(int parent, int child)
{
    if (child < 0)
        return;
    Children list{parent};
    for (int c = node(parent).firstChild; c >= 0; c = node(c).nextSibling)
        list.last = c;
    append(list, child);
}

int QcParser::errorNode(int first, int last)
{
    const int broken = add(Kind::Error, first);
    node(broken).lastToken = last;
    return broken;
}

bool QcParser::accept(QByteArrayView op)
{
    if (!current().isPunct(op))
        return false;
    ++m_at;
    return true;
}

// One slip, one error: what breaks after it at the same place or before is
// its consequence.
void QcParser::error(int index, const QString &message)
{
    if (index <= m_lastError || m_quiet > 0)
        return;
    m_lastError = index;
    m_tree.errors.push_back({index, message});
}

void QcParser::expected(const QString &what)
{
    error(m_at, QStringLiteral("expected %1 but found %2").arg(what, describe(m_at)));
}

QString QcParser::describe(int index) const
{
    // The real token, also where a body's reading stopped before the next function.
    const QcSourceToken &t = index < m_end ? m_tokens[size_t(index)] : m_endToken;
    if (t.kind == QcToken::End)
        return QStringLiteral("end of file");
    constexpr qsizetype longest = 32;
    if (t.text.size() > longest)
        return QStringLiteral("\"%1…\"").arg(QString::fromLatin1(t.text.first(longest)));
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(t.text));
}
