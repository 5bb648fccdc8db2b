// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCLanguage.h"

#include <QByteArray>
#include <QList>
#include <QPair>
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
        Builtin = 7,
        StyleCount = 8,
    };

    // How one line folds: its fold depth, whether it opens a block, and the
    // depth at its end, which the next line starts from.
    struct LineFold
    {
        int level = 0;
        bool header = false;
        int endDepth = 0;
        bool operator==(const LineFold &other) const = default;
    };

    explicit QuakeCScanner(const QuakeCLanguage &language);

    // Writes length styles; returns whether a block comment is still open
    // at the end of the text.
    bool scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const;
    // The same, and the folding of every line of the text, which starts at a
    // line start at the given depth: "{ }" blocks and block comments that
    // span lines fold; braces in strings and comments do not count.
    bool scan(const char *text, qsizetype length, bool inBlockComment, char *styles, int depth,
              QList<LineFold> *folds) const;

    // The names of Quake's own builtin functions.
    static const QSet<QByteArray> &standardBuiltins();
    // Further builtin names (a project's own "#number" declarations).
    void setExtraBuiltins(const QSet<QByteArray> &names) { m_extraBuiltins = names; }
    // Every word styled Default, no look-ups: for readers that want only the
    // comments, strings and numbers.
    void setPlainWords(bool plain) { m_plainWords = plain; }

private:
    bool isKeyword(const QByteArray &word) const;
    bool isSecondWord(const QByteArray &word) const;
    bool isBuiltin(const QByteArray &word) const;
    static void collectFolds(const char *text, qsizetype length, const QList<QPair<qsizetype, int>> &changes,
                             int depth, QList<LineFold> *folds);

    bool m_caseSensitive = true;
    bool m_plainWords = false;
    QSet<QByteArray> m_keywords;
    QSet<QByteArray> m_secondWords;
    QSet<QByteArray> m_extraBuiltins;
    QByteArray m_lineComment;
    QByteArray m_blockOpen;
    QByteArray m_blockClose;
    char m_stringDelimiter = '"';
    char m_escape = '\\';
};
