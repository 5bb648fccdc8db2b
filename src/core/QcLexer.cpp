// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcLexer.h"

#include <cstring>

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The bytes that open an operator or punctuation.
struct PunctTable
{
    bool opens[256] = {};
    constexpr PunctTable()
    {
        for (const char *c = "+-*/%=<>!&|^~?:;,.(){}[]"; *c; ++c)
            opens[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr PunctTable punctTable;

} // namespace

QcLexer::QcLexer(QByteArrayView text)
    : m_text(text.data())
    , m_length(int(text.size()))
{
}

QcLexer::Result QcLexer::tokenize(QByteArrayView text, bool wantComments)
{
    Result result;
    QcLexer lexer(text);
    if (wantComments)
        lexer.keepComments(&result.comments);
    result.tokens.reserve(size_t(text.size() / 3 + 16));
    for (;;) {
        result.tokens.push_back(lexer.next());
        if (result.tokens.back().kind == QcToken::End)
            break;
    }
    result.lineCount = lexer.line() + 1;
    return result;
}

void QcLexer::lineBreak()
{
    m_at += (m_text[m_at] == '\r' && at(1) == '\n') ? 2 : 1;
    ++m_line;
    m_lineBegin = m_at;
    m_atLineStart = true;
}

bool QcLexer::skipBlanks()
{
    const int before = m_at;
    while (m_at < m_length) {
        const char c = m_text[m_at];
        if (isLineEnd(c)) {
            lineBreak();
        } else if (isBlank(c)) {
            ++m_at;
        } else if (c == '\\' && isLineEnd(at(1))) {
            // A spliced line goes on the line before: no line start.
            ++m_at;
            const bool wasStart = m_atLineStart;
            lineBreak();
            m_atLineStart = wasStart;
        } else if (c == '/' && at(1) == '/') {
            comment(false);
        } else if (c == '/' && at(1) == '*') {
            comment(true);
        } else {
            break;
        }
    }
    return m_at != before;
}

void QcLexer::comment(bool block)
{
    Comment found;
    found.start = m_at;
    found.firstLine = m_line;
    found.block = block;
    found.ownLine = m_atLineStart;
    if (block) {
        m_at += 2;
        found.unclosed = true;
        while (m_at < m_length) {
            if (m_text[m_at] == '*' && at(1) == '/') {
                m_at += 2;
                found.unclosed = false;
                break;
            }
            if (isLineEnd(m_text[m_at])) {
                const bool wasStart = m_atLineStart;
                lineBreak();
                m_atLineStart = wasStart;
            } else {
                ++m_at;
            }
        }
    } else {
        while (m_at < m_length && !isLineEnd(m_text[m_at]))
            ++m_at;
    }
    found.length = m_at - found.start;
    found.lastLine = m_line;
    if (m_comments)
        m_comments->push_back(found);
}

QcToken QcLexer::next()
{
    const bool spaced = skipBlanks();
    QcToken token;
    token.start = m_at;
    token.line = m_line;
    token.column = m_at - m_lineBegin;
    token.flags = (m_atLineStart ? QcToken::LineStart : 0) | (spaced ? QcToken::SpaceBefore : 0);
    if (m_at >= m_length) {
        token.kind = QcToken::End;
        return token;
    }
    const bool firstOnLine = m_atLineStart;
    m_atLineStart = false;
    const char c = m_text[m_at];
    if (isNameStart(c)) {
        token.kind = QcToken::Name;
        while (m_at < m_length && isNameChar(m_text[m_at]))
            ++m_at;
    } else if (isDigit(c) || (c == '.' && isDigit(at(1)))) {
        token.kind = QcToken::Number;
        number(token.flags);
    } else if (c == '"' || c == '\'') {
        token.kind = quoted(c, token.flags);
    } else if (c == '$' && isNameStart(at(1))) {
        token.kind = firstOnLine ? QcToken::Directive : QcToken::FrameMacro;
        ++m_at;
        while (m_at < m_length && isNameChar(m_text[m_at]))
            ++m_at;
    } else if (c == '$' && isDigit(at(1))) {
        // "$0" style frames are names made of digits; no "$" command starts
        // with one, so at a line start too it is a frame.
        token.kind = QcToken::FrameMacro;
        ++m_at;
        while (m_at < m_length && isNameChar(m_text[m_at]))
            ++m_at;
    } else if (c == '#') {
        token.kind = QcToken::Hash;
        m_at += at(1) == '#' ? 2 : 1;
    } else if (punctTable.opens[static_cast<unsigned char>(c)]) {
        token.kind = QcToken::Punct;
        punct();
    } else {
        token.kind = QcToken::Unknown;
        ++m_at;
    }
    token.length = m_at - token.start;
    return token;
}

void QcLexer::number(quint8 &flags)
{
    bool integer = true;
    if (m_text[m_at] == '0' && (at(1) == 'x' || at(1) == 'X')) {
        m_at += 2;
        while (m_at < m_length && (isDigit(m_text[m_at]) || (m_text[m_at] && std::strchr("abcdefABCDEF", m_text[m_at]))))
            ++m_at;
    } else {
        while (m_at < m_length && isDigit(m_text[m_at]))
            ++m_at;
        // "1." is a number, but "1..2" and "a.b" are not read as one.
        if (at(0) == '.' && at(1) != '.') {
            integer = false;
            ++m_at;
            while (m_at < m_length && isDigit(m_text[m_at]))
                ++m_at;
        }
        if ((at(0) == 'e' || at(0) == 'E')
            && (isDigit(at(1)) || ((at(1) == '-' || at(1) == '+') && isDigit(at(2))))) {
            integer = false;
            m_at += 2;
            while (m_at < m_length && isDigit(m_text[m_at]))
                ++m_at;
        }
    }
    // Suffixes: 3i (integer), 1.5f, 7u.
    while (m_at < m_length && std::strchr("iIfFuUlL", m_text[m_at]) && m_text[m_at] != '\0') {
        if (m_text[m_at] == 'f' || m_text[m_at] == 'F')
            integer = false;
        ++m_at;
    }
    if (integer)
        flags |= QcToken::IntegerForm;
}

QcToken::Kind QcLexer::quoted(char quote, quint8 &flags)
{
    const int open = m_at++;
    bool closed = false;
    while (m_at < m_length && !isLineEnd(m_text[m_at])) {
        const char c = m_text[m_at];
        if (c == '\\' && m_at + 1 < m_length && !isLineEnd(m_text[m_at + 1])) {
            m_at += 2;
            continue;
        }
        ++m_at;
        if (c == quote) {
            closed = true;
            break;
        }
    }
    if (!closed)
        flags |= QcToken::Unclosed;
    if (quote == '"')
        return QcToken::String;
    // 'x' and '\n' are characters; anything with a blank inside is a vector.
    const QByteArrayView inside(m_text + open + 1, m_at - open - (closed ? 2 : 1));
    if (inside.size() == 1 || (inside.size() == 2 && inside.front() == '\\'))
        return QcToken::Char;
    return QcToken::Vector;
}

// The longest operator: FTEQCC's set, where "<=>" compares, "*^" raises to
// a power, "^^" is a logical exclusive or, ".." spans a range of cases,
// "><" is the cross product and "&~=" clears bits; gmqcc's "**" raises to a
// power. "a&~b" is "&" then "~", as FTEQCC reads it.
void QcLexer::punct()
{
    const char c1 = at(1);
    const char c2 = at(2);
    int length = 1;
    switch (m_text[m_at]) {
    case '.':
        if (c1 == '.')
            length = c2 == '.' ? 3 : 2;
        break;
    case '<':
        if (c1 == '<' || c1 == '=')
            length = (c1 == '<' && c2 == '=') || (c1 == '=' && c2 == '>') ? 3 : 2;
        break;
    case '>':
        if (c1 == '>')
            length = c2 == '=' ? 3 : 2;
        else if (c1 == '=' || c1 == '<')
            length = 2;
        break;
    case '&':
        if (c1 == '~' && c2 == '=')
            length = 3;
        else if (c1 == '&' || c1 == '=')
            length = 2;
        break;
    case '*':
        if (c1 == '*')
            length = c2 == '=' ? 3 : 2;
        else if (c1 == '=' || c1 == '^')
            length = 2;
        break;
    case '^':
        length = c1 == '^' || c1 == '=' ? 2 : 1;
        break;
    case '|':
        length = c1 == '|' || c1 == '=' ? 2 : 1;
        break;
    case '+':
        length = c1 == '+' || c1 == '=' ? 2 : 1;
        break;
    case '-':
        length = c1 == '-' || c1 == '=' || c1 == '>' ? 2 : 1;
        break;
    case '=':
    case '!':
    case '/':
    case '%':
        length = c1 == '=' ? 2 : 1;
        break;
    case ':':
        length = c1 == ':' ? 2 : 1;
        break;
    default:
        break;
    }
    m_at += length;
}
