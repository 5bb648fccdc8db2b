// SPDX-License-Identifier: GPL-3.0-or-later
// The declaration scanner the IDE read code with before the language model:
// kept here only as the reference the model's benchmark is measured against.
#include "support/DeclarationScanner.h"

#include "support/QuakeCTokenizer.h"

#include <QHash>

#include <algorithm>

namespace {

using Token = QuakeCTokenizer::Token;
using Kind = QuakeCSymbol::Kind;

enum WordClass : quint8 { TypeWord = 1, ModifierWord = 2, StatementWord = 4, OpeningWord = 8 };

// What a word is to the declaration reader, looked up once per word asked about.
int wordClass(QByteArrayView word)
{
    static const QHash<QByteArray, int> classes = []() {
        QHash<QByteArray, int> table;
        for (const char *type : {"void", "float", "string", "vector", "entity", "int", "integer", "__variant", "variant"})
            table[type] |= TypeWord;
        // Words that may stand before a type without changing what is declared.
        for (const char *modifier : {"local", "var", "const", "nosave", "noref", "shared", "static", "extern",
                                     "inline", "__inline", "__const", "__var", "__unused", "__used", "__weak",
                                     "__accumulate", "__wrap", "nonstatic"})
            table[modifier] |= ModifierWord;
        for (const char *statement : {"if", "else", "do", "while", "for", "return", "goto", "break", "continue",
                                      "switch", "case", "default", "local", "state", "typedef", "enum", "enumflags",
                                      "class"})
            table[statement] |= StatementWord;
        for (const char *opening : {"else", "do"})
            table[opening] |= OpeningWord;
        return table;
    }();
    if (word.size() > 12)
        return 0;
    return classes.value(QByteArray::fromRawData(word.data(), word.size()), 0);
}

bool isTypeWord(QByteArrayView word)
{
    return wordClass(word) & TypeWord;
}

bool isModifierWord(QByteArrayView word)
{
    return wordClass(word) & ModifierWord;
}

struct Parameter
{
    QByteArray text;
    int nameToken = -1;
};

class Parser
{
public:
    Parser(const QByteArray &text, const QString &file)
        : m_text(text)
        , m_file(file)
        , m_scan(QuakeCTokenizer::tokenize(text))
    {
        for (int c = 0; c < m_scan.comments.size(); ++c) {
            const QuakeCTokenizer::Comment &comment = m_scan.comments.at(c);
            if (comment.ownLine)
                m_commentEndingOn.insert(comment.lastLine, c);
            else
                m_commentBehind.insert(comment.firstLine, c);
        }
    }

    QList<QuakeCSymbol> run()
    {
        const int count = int(m_scan.tokens.size());
        m_symbols.reserve(count / 16);
        while (m_at < count) {
            const Token &token = tok(m_at);
            if (token.kind == Token::Directive)
                directive();
            else if (token.context != Token::Code || isPunct(m_at, ';') || isPunct(m_at, '}'))
                ++m_at;
            else if (!globalDeclaration())
                skipStatement(m_at);
        }
        return std::move(m_symbols);
    }

private:
    struct Type
    {
        int first = 0; // after any modifiers
        int end = 0;   // one past the type (and its parameter list)
        bool field = false;
        bool function = false;
        bool constant = false;
        bool variable = false;
        QList<Parameter> parameters;
    };

    int tokenCount() const { return int(m_scan.tokens.size()); }
    const Token &tok(int at) const { return m_scan.tokens[size_t(at)]; }
    // Token tests; an index past the end is never anything.
    const Token *token(int at) const { return size_t(at) < m_scan.tokens.size() ? &m_scan.tokens[size_t(at)] : nullptr; }
    QByteArrayView text(int at) const
    {
        const Token &t = tok(at);
        return QByteArrayView(m_text.constData() + t.start, t.length);
    }
    bool isPunct(int at, char c) const
    {
        const Token *t = token(at);
        return t && t->kind == Token::Punct && t->length == 1 && m_text.at(t->start) == c;
    }
    bool isWord(int at) const
    {
        const Token *t = token(at);
        return t && t->kind == Token::Word && t->context == Token::Code;
    }
    bool isType(int at) const { return isWord(at) && isTypeWord(text(at)); }
    bool isModifier(int at) const { return isWord(at) && isModifierWord(text(at)); }
    bool isName(int at) const
    {
        if (!isWord(at))
            return false;
        return (wordClass(text(at)) & (TypeWord | ModifierWord | StatementWord)) == 0;
    }
    bool isFieldType(int at) const { return isPunct(at, '.') && (isType(at + 1) || isFieldType(at + 1)); }

    // A line beginning like this cannot continue a statement: a new
    // declaration has begun, whatever was left unfinished before it.
    bool opensDeclaration(int at) const
    {
        const Token *t = token(at);
        if (!t || !t->lineStart)
            return false;
        return t->kind == Token::Directive || t->context == Token::PreprocessorLine || isType(at)
               || isModifier(at) || isFieldType(at);
    }
    // The same, but also inside a function body: a $ line, or a type at the
    // line's very start. Bodies are indented; a body left open by a
    // half-typed line would otherwise swallow every global after it.
    bool opensGlobalDeclaration(int at) const
    {
        const Token *t = token(at);
        if (!t || !t->lineStart)
            return false;
        if (t->kind == Token::Directive)
            return true;
        return t->column == 0 && (isFieldType(at) || isType(at));
    }

    bool parseType(int at, Type &type) const
    {
        for (; isModifier(at); ++at) {
            const QByteArrayView word = text(at);
            type.constant = type.constant || word == "const" || word == "__const";
            type.variable = type.variable || word == "var" || word == "__var";
        }
        type.first = at;
        while (isFieldType(at)) {
            type.field = true;
            ++at;
        }
        if (!isType(at))
            return false;
        ++at;
        if (isPunct(at, '(')) {
            type.function = true;
            at = parameterList(at, type.parameters);
        }
        type.end = at;
        return true;
    }

    // From "(" to one past its ")", or to where the list was left unfinished.
    int parameterList(int at, QList<Parameter> &parameters) const
    {
        int depth = 0;
        int first = at + 1;
        for (; at < tokenCount(); ++at) {
            if (at > first && (opensGlobalDeclaration(at) || (opensDeclaration(at) && tok(at).column == 0)))
                break;
            if (isPunct(at, '(')) {
                ++depth;
            } else if (isPunct(at, ')')) {
                if (--depth == 0) {
                    addParameter(first, at, parameters);
                    return at + 1;
                }
            } else if (depth == 1 && isPunct(at, ',')) {
                addParameter(first, at, parameters);
                first = at + 1;
            } else if (isPunct(at, ';') || isPunct(at, '{') || isPunct(at, '=') || isPunct(at, '}')) {
                break;
            }
        }
        addParameter(first, at, parameters);
        return at;
    }

    void addParameter(int first, int end, QList<Parameter> &parameters) const
    {
        if (first >= end)
            return;
        Parameter parameter;
        parameter.text = join(first, end);
        if (end - first >= 2 && isName(end - 1))
            parameter.nameToken = end - 1;
        parameters.append(parameter);
    }

    bool globalDeclaration()
    {
        Type type;
        if (!parseType(m_at, type))
            return false;
        const int statement = m_at;
        m_at = type.end;
        while (isName(m_at)) {
            declareGlobal(type, statement);
            if (!isPunct(m_at, ','))
                break;
            ++m_at;
        }
        if (isPunct(m_at, ';'))
            ++m_at;
        else if (m_at < tokenCount() && !opensDeclaration(m_at))
            skipStatement(m_at);
        return true;
    }

    void declareGlobal(const Type &type, int statement)
    {
        const int nameToken = m_at++;
        QuakeCSymbol symbol = symbolAt(nameToken);
        QList<Parameter> parameters = type.parameters;
        QByteArray declaration = join(type.first, type.end) + ' ' + text(nameToken).toByteArray();
        bool function = type.function;
        if (!function && isPunct(m_at, '(')) { // "float foo(float x)"
            const int open = m_at;
            m_at = parameterList(m_at, parameters);
            declaration += join(open, m_at);
            function = true;
        }
        if (isPunct(m_at, '[')) // an array's size
            m_at = skipBalanced(m_at, '[', ']');
        symbol.kind = type.field ? Kind::Field
                      : function ? Kind::Function
                      : type.constant ? Kind::Constant
                                      : Kind::Global;
        symbol.comment = commentFor(tok(statement).line, symbol.line);
        for (const Parameter &parameter : parameters)
            symbol.parameters.append(parameter.text);
        const qsizetype index = m_symbols.size();
        m_symbols.append(std::move(symbol));
        if (isPunct(m_at, '{') && function) {
            m_symbols[index].isDefinition = true;
            body(index, parameters);
        } else if (isPunct(m_at, '=')) {
            ++m_at;
            initializer(index, parameters, declaration, type);
        }
        m_symbols[index].declaration = declaration;
    }

    void initializer(qsizetype index, const QList<Parameter> &parameters, QByteArray &declaration, const Type &type)
    {
        QuakeCSymbol &symbol = m_symbols[index];
        const bool function = symbol.kind == Kind::Function;
        if (isPunct(m_at, '#')) {
            const int first = m_at++;
            if (token(m_at) && token(m_at)->kind == Token::Number)
                ++m_at;
            declaration += " = " + join(first, m_at);
            symbol.isDefinition = true;
            if (function)
                symbol.kind = Kind::Builtin;
            return;
        }
        if (function && isPunct(m_at, '['))
            m_at = skipBalanced(m_at, '[', ']');
        if (function && isPunct(m_at, '{')) {
            symbol.isDefinition = true;
            body(index, parameters);
            return;
        }
        const int first = m_at;
        m_at = valueEnd(m_at);
        if (m_at == first)
            return;
        symbol.isDefinition = true;
        if (!function && symbol.kind != Kind::Field && !type.variable)
            symbol.kind = Kind::Constant;
        QByteArray value = join(first, m_at);
        if (value.size() > 80)
            value = value.left(77) + "...";
        declaration += " = " + value;
    }

    // One past a value: stops before "," or ";" outside brackets, or before
    // a line that opens a new declaration.
    int valueEnd(int at) const
    {
        int depth = 0;
        for (; at < tokenCount(); ++at) {
            if (opensDeclaration(at))
                break;
            if (depth == 0 && (isPunct(at, ',') || isPunct(at, ';') || isPunct(at, '}')))
                break;
            if (isPunct(at, '(') || isPunct(at, '[') || isPunct(at, '{'))
                ++depth;
            else if ((isPunct(at, ')') || isPunct(at, ']') || isPunct(at, '}')) && depth > 0)
                --depth;
        }
        return at;
    }

    int skipBalanced(int at, char open, char close) const
    {
        int depth = 0;
        for (; at < tokenCount(); ++at) {
            if (at > 0 && opensGlobalDeclaration(at))
                return at;
            if (isPunct(at, open))
                ++depth;
            else if (isPunct(at, close) && --depth <= 0)
                return at + 1;
            else if (isPunct(at, ';') && open != '{')
                return at;
        }
        return at;
    }

    // A function's body from its "{": its parameters and locals, scoped to
    // the body's lines. A body left open ends before the next line that can
    // only start a global declaration.
    void body(qsizetype function, const QList<Parameter> &parameters)
    {
        const int open = m_at++;
        const qsizetype firstLocal = m_symbols.size();
        for (const Parameter &parameter : parameters) {
            if (parameter.nameToken < 0)
                continue;
            QuakeCSymbol symbol = symbolAt(parameter.nameToken);
            symbol.kind = Kind::Parameter;
            symbol.declaration = parameter.text;
            m_symbols.append(std::move(symbol));
        }
        int endLine = tok(open).line;
        int depth = 1;
        bool statementStart = true;
        while (m_at < tokenCount()) {
            if (opensGlobalDeclaration(m_at))
                break;
            endLine = tok(m_at).line;
            if (isPunct(m_at, '{') || isPunct(m_at, ';')) {
                depth += isPunct(m_at, '{') ? 1 : 0;
                statementStart = true;
                ++m_at;
            } else if (isPunct(m_at, '}')) {
                ++m_at;
                statementStart = true;
                if (--depth == 0)
                    break;
            } else if (statementStart && localDeclaration()) {
                statementStart = true;
            } else {
                const bool opensStatement = isWord(m_at) && (wordClass(text(m_at)) & OpeningWord);
                statementStart = opensStatement || isPunct(m_at, ':');
                ++m_at;
            }
        }
        for (qsizetype s = firstLocal; s < m_symbols.size(); ++s) {
            m_symbols[s].scopeStartLine = tok(open).line;
            m_symbols[s].scopeEndLine = endLine;
        }
        m_symbols[function].scopeStartLine = tok(open).line;
        m_symbols[function].scopeEndLine = endLine;
    }

    bool localDeclaration()
    {
        Type type;
        if (!parseType(m_at, type))
            return false;
        m_at = type.end;
        const QByteArray typeText = join(type.first, type.end);
        while (isName(m_at)) {
            QuakeCSymbol symbol = symbolAt(m_at);
            symbol.kind = Kind::Local;
            symbol.declaration = typeText + ' ' + text(m_at).toByteArray();
            m_symbols.append(std::move(symbol));
            ++m_at;
            if (isPunct(m_at, '[')) // an array's size
                m_at = skipBalanced(m_at, '[', ']');
            if (isPunct(m_at, '=')) {
                m_at = valueEnd(m_at + 1);
                m_symbols.last().isDefinition = true;
            }
            if (!isPunct(m_at, ','))
                break;
            ++m_at;
        }
        if (isPunct(m_at, ';'))
            ++m_at;
        return true;
    }

    // "$frame a b c": each name a frame macro, numbered by the compiler.
    void directive()
    {
        const Token &directive = tok(m_at++);
        for (; m_at < tokenCount() && tok(m_at).context != Token::Code; ++m_at) {
            const Token &word = tok(m_at);
            if (word.context != Token::FrameLine || word.kind != Token::Word)
                continue;
            QuakeCSymbol symbol = symbolAt(m_at);
            symbol.kind = Kind::FrameMacro;
            symbol.declaration = "$frame " + symbol.name;
            symbol.isDefinition = true;
            symbol.comment = commentFor(directive.line, word.line);
            m_symbols.append(std::move(symbol));
        }
    }

    // Past whatever this is: to its ";" or its closing brace, or before a
    // line that opens a declaration. Always moves on by one token at least.
    void skipStatement(int from)
    {
        int at = from;
        int depth = 0;
        for (; at < tokenCount(); ++at) {
            if (at > from && (depth == 0 ? opensDeclaration(at) : opensGlobalDeclaration(at)))
                break;
            if (depth == 0 && isPunct(at, ';')) {
                ++at;
                break;
            }
            if (isPunct(at, '{')) {
                ++depth;
            } else if (isPunct(at, '}')) {
                if (depth == 0)
                    break;
                if (--depth == 0) {
                    ++at;
                    break;
                }
            }
        }
        m_at = std::max(at, from + 1);
    }

    QuakeCSymbol symbolAt(int at) const
    {
        const Token &t = tok(at);
        QuakeCSymbol symbol;
        symbol.name = text(at).toByteArray();
        symbol.file = m_file;
        symbol.line = t.line;
        symbol.column = t.column;
        return symbol;
    }

    // Tokens as one line: blanks only where words would otherwise run
    // together, and around "=" and after ",".
    QByteArray join(int first, int end) const
    {
        QByteArray out;
        for (int at = first; at < end; ++at) {
            if (at > first && spaceBetween(at - 1, at))
                out += ' ';
            out += text(at);
        }
        return out;
    }

    bool spaceBetween(int left, int right) const
    {
        if (isPunct(left, ',') || isPunct(left, '=') || isPunct(right, '='))
            return true;
        const auto wordLike = [this](int at) {
            const Token &t = tok(at);
            return t.kind != Token::Punct || (t.length == 3 && text(at) == "...");
        };
        return (wordLike(left) || isPunct(left, ')')) && wordLike(right);
    }

    // The comment block right above the statement's first line, or else the
    // comment behind the name on its own line.
    QByteArray commentFor(int statementLine, int nameLine) const
    {
        int c = m_commentEndingOn.value(statementLine - 1, -1);
        if (c < 0) {
            c = m_commentBehind.value(nameLine, -1);
            return c < 0 ? QByteArray() : commentText(c);
        }
        // Consecutive "//" lines make one comment.
        int first = c;
        while (!m_scan.comments.at(first).block) {
            const int above = m_commentEndingOn.value(m_scan.comments.at(first).firstLine - 1, -1);
            if (above < 0 || m_scan.comments.at(above).block)
                break;
            first = above;
        }
        QByteArray out;
        for (int at = first; at <= c; ++at) {
            if (!m_scan.comments.at(at).ownLine)
                continue;
            if (!out.isEmpty())
                out += '\n';
            out += commentText(at);
        }
        return out.size() > 2000 ? out.left(2000) : out;
    }

    QByteArray commentText(int c) const
    {
        const QuakeCTokenizer::Comment &comment = m_scan.comments.at(c);
        QByteArrayView body(m_text.constData() + comment.start, comment.length);
        body = body.sliced(2);
        if (comment.block && body.endsWith("*/"))
            body.chop(2);
        QByteArray lines = body.toByteArray();
        lines.replace("\r\n", "\n").replace('\r', '\n');
        QByteArray out;
        for (const QByteArray &line : lines.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!out.isEmpty() || !trimmed.isEmpty())
                out += (out.isEmpty() ? QByteArray() : QByteArray("\n")) + trimmed;
        }
        return out.trimmed();
    }

    const QByteArray &m_text;
    const QString &m_file;
    const QuakeCTokenizer::Result m_scan;
    QHash<int, int> m_commentEndingOn; // last line -> comment that has its own line
    QHash<int, int> m_commentBehind;   // line -> comment behind code on it
    QList<QuakeCSymbol> m_symbols;
    int m_at = 0;
};

} // namespace

QList<QuakeCSymbol> scanDeclarations(const QByteArray &text, const QString &file)
{
    return Parser(text, file).run();
}
