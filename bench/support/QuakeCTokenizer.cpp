// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QuakeCTokenizer.h"

#include "core/QuakeCLanguage.h"
#include "core/QuakeCScanner.h"

#include <QString>

namespace {

// Only the scanner's comment and string styles are read here, so it looks
// no word up; one shared instance is safe, as scanning changes nothing.
const QuakeCScanner &scanner()
{
    static const QuakeCScanner instance = []() {
        QuakeCScanner scanner(QuakeCLanguage::build(QString()));
        scanner.setPlainWords(true);
        return scanner;
    }();
    return instance;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isComment(char style)
{
    return style == QuakeCScanner::Comment || style == QuakeCScanner::BlockComment;
}

class Walk
{
public:
    Walk(const QByteArray &text, bool wantComments)
        : m_text(text.constData())
        , m_length(int(text.size()))
        , m_wantComments(wantComments)
        , m_styles(text.size(), Qt::Uninitialized)
    {
        scanner().scan(m_text, m_length, false, m_styles.data());
    }

    QuakeCTokenizer::Result run()
    {
        m_result.tokens.reserve(size_t(m_length / 4));
        while (m_at < m_length) {
            const char c = m_text[m_at];
            const char style = m_styles.at(m_at);
            if (isLineEnd(c))
                lineBreak();
            else if (isComment(style))
                comment(style);
            else if (style == QuakeCScanner::String)
                string();
            else if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) < ' ')
                ++m_at;
            else
                code(c);
        }
        m_result.lineCount = m_line + 1;
        return std::move(m_result);
    }

private:
    using Token = QuakeCTokenizer::Token;

    void lineBreak()
    {
        m_at += (m_text[m_at] == '\r' && m_at + 1 < m_length && m_text[m_at + 1] == '\n') ? 2 : 1;
        ++m_line;
        m_lineStart = m_at;
        m_firstOnLine = true;
        m_context = Token::Code;
    }

    void comment(char style)
    {
        QuakeCTokenizer::Comment comment;
        comment.start = m_at;
        comment.firstLine = m_line;
        comment.ownLine = m_firstOnLine;
        comment.block = style == QuakeCScanner::BlockComment;
        while (m_at < m_length && m_styles.at(m_at) == style) {
            if (isLineEnd(m_text[m_at]))
                lineBreak(); // a block comment's line breaks still count
            else
                ++m_at;
            // A block comment closed and another opened straight after share
            // a style; "*/" ends this one.
            if (comment.block && m_at - comment.start >= 4 && m_text[m_at - 1] == '/' && m_text[m_at - 2] == '*')
                break;
        }
        comment.length = m_at - comment.start;
        comment.lastLine = m_line;
        if (m_wantComments)
            m_result.comments.append(comment);
    }

    void string()
    {
        const int start = m_at;
        ++m_at;
        while (m_at < m_length && m_styles.at(m_at) == QuakeCScanner::String && !isLineEnd(m_text[m_at]))
            ++m_at;
        add(start, m_at - start, Token::String);
    }

    void code(char c)
    {
        const int start = m_at;
        if (c == '$') {
            dollar();
        } else if (c == '#' && m_firstOnLine) {
            m_context = Token::PreprocessorLine;
            ++m_at;
            add(start, 1, Token::Punct);
        } else if (QuakeCTokenizer::isNameStart(c)) {
            skipName();
            add(start, m_at - start, Token::Word);
        } else if (isDigit(c) || (c == '.' && m_at + 1 < m_length && isDigit(m_text[m_at + 1]))) {
            ++m_at;
            while (m_at < m_length && (QuakeCTokenizer::isNameChar(m_text[m_at]) || m_text[m_at] == '.'))
                ++m_at;
            add(start, m_at - start, Token::Number);
        } else if (c == '\'') {
            ++m_at;
            while (m_at < m_length && m_text[m_at] != '\'' && !isLineEnd(m_text[m_at]))
                ++m_at;
            if (m_at < m_length && m_text[m_at] == '\'')
                ++m_at;
            add(start, m_at - start, Token::Vector);
        } else if (c == '.' && m_at + 2 < m_length && m_text[m_at + 1] == '.' && m_text[m_at + 2] == '.') {
            m_at += 3;
            add(start, 3, Token::Punct);
        } else {
            ++m_at;
            add(start, 1, Token::Punct);
        }
    }

    // "$frame a b" opening a line names frame macros; "$a" elsewhere uses one.
    void dollar()
    {
        const int start = m_at;
        ++m_at;
        const int nameStart = m_at;
        skipName();
        if (m_firstOnLine) {
            const QByteArrayView word(m_text + nameStart, m_at - nameStart);
            add(start, m_at - start, Token::Directive);
            m_context = word == "frame" ? Token::FrameLine : Token::DirectiveLine;
        } else if (m_at > nameStart) {
            add(nameStart, m_at - nameStart, Token::Macro);
        } else {
            add(start, 1, Token::Punct);
        }
    }

    void skipName()
    {
        while (m_at < m_length && QuakeCTokenizer::isNameChar(m_text[m_at]))
            ++m_at;
    }

    void add(int start, int length, Token::Kind kind)
    {
        Token token;
        token.start = start;
        token.length = length;
        token.line = m_line;
        token.column = start - m_lineStart;
        token.kind = kind;
        token.context = kind == Token::Directive ? Token::Code : m_context;
        token.lineStart = m_firstOnLine;
        m_firstOnLine = false;
        m_result.tokens.push_back(token);
    }

    const char *m_text;
    const int m_length;
    const bool m_wantComments;
    QByteArray m_styles;
    QuakeCTokenizer::Result m_result;
    int m_at = 0;
    int m_line = 0;
    int m_lineStart = 0;
    bool m_firstOnLine = true;
    Token::Context m_context = Token::Code;
};

} // namespace

QuakeCTokenizer::Result QuakeCTokenizer::tokenize(const QByteArray &text, bool wantComments)
{
    return Walk(text, wantComments).run();
}
