#include "core/QuakeCScanner.h"

#include <QStringList>

#include <cstring>

namespace {

bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordChar(char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool startsWith(const char *text, qsizetype at, qsizetype length, const QByteArray &token)
{
    return !token.isEmpty() && at + token.size() <= length
           && std::memcmp(text + at, token.constData(), size_t(token.size())) == 0;
}

QSet<QByteArray> wordSet(const QString &list, bool caseSensitive)
{
    QSet<QByteArray> words;
    for (const QString &word : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        words.insert(caseSensitive ? word.toLatin1() : word.toLatin1().toLower());
    return words;
}

qsizetype wordEnd(const char *text, qsizetype from, qsizetype length)
{
    while (from < length && isWordChar(text[from]))
        ++from;
    return from;
}

} // namespace

QuakeCScanner::QuakeCScanner(const QuakeCLanguage &language)
    : m_caseSensitive(language.caseSensitive)
    , m_keywords(wordSet(language.keywords, language.caseSensitive))
    , m_secondWords(wordSet(language.secondWords, language.caseSensitive))
    , m_lineComment(language.lineComment.toLatin1())
    , m_blockOpen(language.blockCommentOpen.toLatin1())
    , m_blockClose(language.blockCommentClose.toLatin1())
    , m_stringDelimiter(language.stringDelimiter.toLatin1())
    , m_escape(language.escapeCharacter.toLatin1())
{
}

bool QuakeCScanner::isKeyword(const QByteArray &word) const
{
    return m_keywords.contains(m_caseSensitive ? word : word.toLower());
}

bool QuakeCScanner::isSecondWord(const QByteArray &word) const
{
    return m_secondWords.contains(m_caseSensitive ? word : word.toLower());
}

bool QuakeCScanner::scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const
{
    qsizetype i = 0;
    auto fill = [styles, &i](qsizetype end, Style style) {
        std::memset(styles + i, style, size_t(end - i));
        i = end;
    };
    while (i < length) {
        if (inBlockComment) {
            qsizetype end = i;
            while (end < length && !startsWith(text, end, length, m_blockClose))
                ++end;
            if (end < length) {
                end += m_blockClose.size();
                inBlockComment = false;
            }
            fill(end, BlockComment);
            continue;
        }
        const char c = text[i];
        if (startsWith(text, i, length, m_lineComment)) {
            qsizetype end = i;
            while (end < length && !isLineEnd(text[end]))
                ++end;
            fill(end, Comment);
        } else if (startsWith(text, i, length, m_blockOpen)) {
            inBlockComment = true;
            fill(i + m_blockOpen.size(), BlockComment);
        } else if (c == m_stringDelimiter) {
            qsizetype end = i + 1;
            while (end < length && text[end] != m_stringDelimiter && !isLineEnd(text[end]))
                end += (text[end] == m_escape && end + 1 < length && !isLineEnd(text[end + 1])) ? 2 : 1;
            if (end < length && text[end] == m_stringDelimiter)
                ++end;
            fill(end, String);
        } else if (isDigit(c) || (c == '.' && i + 1 < length && isDigit(text[i + 1]))) {
            qsizetype end = i + 1;
            while (end < length && (isWordChar(text[end]) || text[end] == '.'))
                ++end;
            fill(end, Number);
        } else if (isWordStart(c)) {
            const qsizetype end = wordEnd(text, i, length);
            fill(end, isKeyword(QByteArray::fromRawData(text + i, end - i)) ? Keyword : Default);
        } else if ((c == '.' || c == '$') && i + 1 < length && isWordStart(text[i + 1])) {
            // ".float" is one keyword and "$frame" one word; a prefix that
            // makes no listed word leaves the word to be read on its own.
            const qsizetype end = wordEnd(text, i + 1, length);
            const QByteArray word = QByteArray::fromRawData(text + i, end - i);
            const bool listed = c == '.' ? isKeyword(word) : isSecondWord(word);
            if (listed)
                fill(end, c == '.' ? Keyword : SecondWord);
            else
                fill(i + 1, Default);
        } else {
            fill(i + 1, Default);
        }
    }
    return inBlockComment;
}
