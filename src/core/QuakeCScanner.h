// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCLanguage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <bitset>

// Gives every byte of a piece of QuakeC text its colouring style. It sees
// only the bytes it is handed, so an editor can colour just what it shows;
// what a line leaves open (a block comment, a "#" line going on after a
// "\", the fold depth) is carried from one piece to the next. Tokens are
// read by QcLexer, as the language model reads them, so a string or a
// comment ends where the model says it does.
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
        Builtin = 7,
        Preprocessor = 8, // a "#" line and its continuation lines, but for their comments and strings
        Inactive = 9,     // a line no compile reads, as the project's "#if"s have it
        StyleCount = 10,
    };

    // What the lines before a piece leave open where it starts.
    struct Carry
    {
        enum Flag : quint8 {
            InBlockComment = 1,
            InLine = 2,      // a line with a token on it goes on (a "\" splice, a block comment): the
                             // next token opens no line
            InDirective = 4, // the line going on is a "#" line
        };
        int depth = 0;        // the fold depth
        int conditionals = 0; // "#if" and "#region" blocks open
        quint8 flags = 0;
        bool operator==(const Carry &other) const = default;
    };

    // How one line folds: its fold depth, whether it opens a block, and the
    // depth at its end, which the next line starts from, with the rest of
    // what it leaves open.
    struct LineFold
    {
        int level = 0;
        bool header = false;
        int endDepth = 0;
        int endConditionals = 0;
        quint8 endFlags = 0;
        Carry end() const { return {endDepth, endConditionals, endFlags}; }
        bool operator==(const LineFold &other) const = default;
    };

    explicit QuakeCScanner(const QuakeCLanguage &language);

    // Writes length styles; returns whether a block comment is still open
    // at the end of the text.
    bool scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const;
    // The same, and the folding of every line of the text, which starts at a
    // line start at the given depth: "{ }" blocks, block comments that span
    // lines, "#if" … "#endif" and "#region" … "#endregion" fold; braces in
    // strings and comments do not count.
    bool scan(const char *text, qsizetype length, bool inBlockComment, char *styles, int depth,
              QList<LineFold> *folds) const;
    // The same for a piece whose first line is firstLine of its file
    // (0-based), after lines that left start open; returns what its last
    // line leaves open. folds may be null.
    Carry scan(const char *text, qsizetype length, int firstLine, const Carry &start, char *styles,
               QList<LineFold> *folds) const;

    // The names of Quake's own builtin functions.
    static const QSet<QByteArray> &standardBuiltins();
    // Further builtin names (a project's own "#number" declarations).
    void setExtraBuiltins(const QSet<QByteArray> &names);
    // Every word styled Default, no look-ups: for readers that want only the
    // comments, strings and numbers.
    void setPlainWords(bool plain) { m_plainWords = plain; }
    // Lines no compile reads, first and last (0-based, inclusive): every
    // byte of them, comments too, is styled Inactive.
    void setInactiveLines(QList<QPair<int, int>> lines);
    const QList<QPair<int, int>> &inactiveLines() const { return m_inactive; }

private:
    class Pass;

    enum class WordKind : quint8 { Plain, Keyword, DialectKeyword, Builtin };

    Style wordStyle(const QByteArray &word, bool afterDot) const;
    WordKind kindOf(const QByteArray &word) const;
    static size_t signature(const QByteArray &word)
    {
        const auto first = static_cast<unsigned char>(word.front());
        const auto last = static_cast<unsigned char>(word.back());
        return (size_t(word.size()) * 961 + first * 31 + last) & 4095;
    }
    void markListed();
    bool isSecondWord(const QByteArray &word) const;

    bool m_caseSensitive = true;
    bool m_plainWords = false;
    // Every listed word with one look-up, as colouring asks for each name:
    // keywords as compared (in lower case when case does not matter), the
    // standard builtins as written.
    QHash<QByteArray, WordKind> m_words;
    // Every listed word sets the bit of its signature: a clear bit rules a
    // name out before any hash is computed, as most names are listed nowhere.
    std::bitset<4096> m_listed;
    QSet<QByteArray> m_secondWords;
    QSet<QByteArray> m_extraBuiltins;
    QList<QPair<int, int>> m_inactive; // sorted by first line
};
