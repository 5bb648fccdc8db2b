// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcToken.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Reads QuakeC text into tokens, both dialects, for the preprocessor, the
// parser and the colouring. Lines end at CR LF, LF or a lone CR; a backslash
// at a line's end joins the next line to it. It never fails: what opens no
// token is an Unknown token, an unclosed string or comment runs to where it
// must end and is marked.
class QcLexer
{
public:
    struct Comment
    {
        int start = 0;
        int length = 0;
        int firstLine = 0;
        int lastLine = 0;
        bool ownLine = false; // nothing but blanks before it on its first line
        bool block = false;
        bool unclosed = false; // a "/*" with no "*/" before the text's end
    };

    struct Result
    {
        std::vector<QcToken> tokens; // ends with one End token
        std::vector<Comment> comments;
        int lineCount = 1;
    };

    explicit QcLexer(QByteArrayView text);

    // The next token; End at and after the text's end.
    QcToken next();
    // Comments passed over so far, when asked to keep them.
    void keepComments(std::vector<Comment> *comments) { m_comments = comments; }
    int line() const { return m_line; }
    // For a reader that starts inside a line, after a "\" splice or a
    // block comment that followed a token: its first token opens no line.
    void setLineStart(bool atLineStart) { m_atLineStart = atLineStart; }

    static Result tokenize(QByteArrayView text, bool wantComments = false);

    static bool isNameStart(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
    }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

private:
    bool skipBlanks(); // returns whether anything was skipped
    void lineBreak();
    void comment(bool block);
    QcToken::Kind quoted(char quote, quint8 &flags);
    void number(quint8 &flags);
    void punct();
    char at(int offset) const { return m_at + offset < m_length ? m_text[m_at + offset] : '\0'; }

    const char *m_text;
    int m_length;
    int m_at = 0;
    int m_line = 0;
    int m_lineBegin = 0;
    bool m_atLineStart = true;
    std::vector<Comment> *m_comments = nullptr;
};
