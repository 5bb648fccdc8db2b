#pragma once

#include "core/QuakeCLanguage.h"

#include <QByteArray>
#include <QSet>

// Gives every byte of a piece of QuakeC text its colouring style. It sees
// only the bytes it is handed, so an editor can colour just what it shows;
// the one state carried across pieces is whether a block comment is open.
class QuakeCScanner
{
public:
    enum Style : char {
        Default = 0,
        Comment = 1,
        BlockComment = 2,
        Keyword = 3,
        SecondWord = 4,
        String = 5,
        Number = 6,
    };

    explicit QuakeCScanner(const QuakeCLanguage &language);

    // Writes length styles; returns whether a block comment is still open
    // at the end of the text.
    bool scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const;

private:
    bool isKeyword(const QByteArray &word) const;
    bool isSecondWord(const QByteArray &word) const;

    bool m_caseSensitive = true;
    QSet<QByteArray> m_keywords;
    QSet<QByteArray> m_secondWords;
    QByteArray m_lineComment;
    QByteArray m_blockOpen;
    QByteArray m_blockClose;
    char m_stringDelimiter = '"';
    char m_escape = '\\';
};
