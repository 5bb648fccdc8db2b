// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCScanner.h"

#include <QStringList>

#include <algorithm>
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
    // The first byte rules out nearly every position before any call.
    return !token.isEmpty() && text[at] == token.at(0) && at + token.size() <= length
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

bool QuakeCScanner::isBuiltin(const QByteArray &word) const
{
    return standardBuiltins().contains(word) || m_extraBuiltins.contains(word);
}

const QSet<QByteArray> &QuakeCScanner::standardBuiltins()
{
    static const QSet<QByteArray> names = {
        "makevectors", "setorigin", "setmodel", "setsize", "random", "sound", "normalize", "error",
        "objerror", "vlen", "vectoyaw", "spawn", "remove", "traceline", "checkclient", "find",
        "precache_sound", "precache_model", "stuffcmd", "findradius", "bprint", "sprint", "dprint",
        "ftos", "vtos", "coredump", "traceon", "traceoff", "eprint", "walkmove", "droptofloor",
        "lightstyle", "rint", "floor", "ceil", "checkbottom", "pointcontents", "fabs", "aim", "cvar",
        "localcmd", "nextent", "particle", "ChangeYaw", "vectoangles", "WriteByte", "WriteChar",
        "WriteShort", "WriteLong", "WriteCoord", "WriteAngle", "WriteString", "WriteEntity",
        "movetogoal", "precache_file", "makestatic", "changelevel", "cvar_set", "centerprint",
        "ambientsound", "precache_model2", "precache_sound2", "precache_file2", "setspawnparms",
    };
    return names;
}

bool QuakeCScanner::scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const
{
    return scan(text, length, inBlockComment, styles, 0, nullptr);
}

bool QuakeCScanner::scan(const char *text, qsizetype length, bool inBlockComment, char *styles, int depth,
                         QList<LineFold> *folds) const
{
    // Where the fold depth changes: +1 at an opening, -1 at a closing.
    QList<QPair<qsizetype, int>> changes;
    auto change = [folds, &changes](qsizetype at, int step) {
        if (folds)
            changes.append({at, step});
    };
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
                change(end - 1, -1);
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
            change(i, +1);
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
            if (m_plainWords) {
                fill(end, Default);
                continue;
            }
            const QByteArray word = QByteArray::fromRawData(text + i, end - i);
            fill(end, isKeyword(word) ? Keyword : isBuiltin(word) ? Builtin : Default);
        } else if ((c == '.' || c == '$') && i + 1 < length && isWordStart(text[i + 1])) {
            // ".float" is one keyword and "$frame" one word; a prefix that
            // makes no listed word leaves the word to be read on its own.
            const qsizetype end = wordEnd(text, i + 1, length);
            if (m_plainWords) {
                fill(end, Default);
                continue;
            }
            const QByteArray word = QByteArray::fromRawData(text + i, end - i);
            const bool listed = c == '.' ? isKeyword(word) : isSecondWord(word);
            if (listed)
                fill(end, c == '.' ? Keyword : SecondWord);
            else
                fill(i + 1, Default);
        } else {
            if (c == '{')
                change(i, +1);
            else if (c == '}')
                change(i, -1);
            fill(i + 1, Default);
        }
    }
    if (folds)
        collectFolds(text, length, changes, depth, folds);
    return inBlockComment;
}

void QuakeCScanner::collectFolds(const char *text, qsizetype length, const QList<QPair<qsizetype, int>> &changes,
                                 int depth, QList<LineFold> *folds)
{
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < length) {
        const int start = depth;
        int lowest = depth;
        for (; i < length && !isLineEnd(text[i]); ++i) {
            for (; next < changes.size() && changes[next].first == i; ++next) {
                // Unbalanced closings stop at the outermost level.
                depth = std::max(0, depth + changes[next].second);
                lowest = std::min(lowest, depth);
            }
        }
        LineFold line;
        // A closing line folds away with its block; one that closes and
        // opens again ("} else {") heads a block of its own.
        line.level = depth > lowest ? lowest : start;
        if (i < length)
            i += (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
        // Changes inside a line break cannot happen; skip any left behind.
        while (next < changes.size() && changes[next].first < i)
            ++next;
        line.endDepth = depth;
        line.header = depth > line.level;
        folds->append(line);
    }
}
