// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCScanner.h"

#include "core/QcLexer.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isHighByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

QSet<QByteArray> wordSet(const QString &list, bool caseSensitive)
{
    QSet<QByteArray> words;
    for (const QString &word : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        words.insert(caseSensitive ? word.toLatin1() : word.toLatin1().toLower());
    return words;
}

} // namespace

// One scan of one piece of text: the lexer's tokens are styled as they
// come, and the bytes between two tokens (blanks, line breaks, "\"
// splices, comments) as the gap before the second one.
class QuakeCScanner::Pass
{
public:
    Pass(const QuakeCScanner &scanner, const char *text, qsizetype length, char *styles, QList<LineFold> *folds)
        : m_scanner(scanner)
        , m_text(text)
        , m_length(length)
        , m_styles(styles)
        , m_folds(folds)
    {
    }

    Carry run(int firstLine, const Carry &start);

private:
    // What the token after a "#" (or after "#pragma") may name.
    enum class Expect : quint8 { Nothing, DirectiveName, PragmaName };

    void lex(qsizetype from);
    void gap(qsizetype from, qsizetype to);
    qsizetype blockComment(qsizetype from, qsizetype to);
    void lineBreak(qsizetype at, Style style);
    void endLine(qsizetype end);
    void token(const QcToken &token, qsizetype offset);
    void codeToken(const QcToken &token, qsizetype from, qsizetype to);
    void directiveToken(const QcToken &token, qsizetype from, qsizetype to);
    void directiveName(QByteArrayView name);
    void word(qsizetype from, qsizetype to);
    void vector(qsizetype from, qsizetype to, bool unclosed);
    void step(int change);
    bool inactive(int line);

    void fill(qsizetype from, qsizetype to, Style style) { std::memset(m_styles + from, style, size_t(to - from)); }
    Style blankStyle() const { return (m_flags & Carry::InDirective) ? Preprocessor : Default; }
    qsizetype breakLength(qsizetype at) const
    {
        return (m_text[at] == '\r' && at + 1 < m_length && m_text[at + 1] == '\n') ? 2 : 1;
    }
    QByteArray bytes(qsizetype from, qsizetype to) const { return QByteArray::fromRawData(m_text + from, to - from); }

    const QuakeCScanner &m_scanner;
    const char *const m_text;
    const qsizetype m_length;
    char *const m_styles;
    QList<LineFold> *const m_folds;

    int m_depth = 0;
    int m_conditionals = 0;
    quint8 m_flags = 0;
    // The line being read: its number, where it starts, its fold depth at
    // its start and its lowest depth so far.
    int m_line = 0;
    qsizetype m_lineBegin = 0;
    int m_lineStartDepth = 0;
    int m_lowest = 0;
    qsizetype m_range = 0; // the first inactive range that may hold m_line or a later line
    Expect m_expect = Expect::Nothing;
    bool m_afterDot = false;
    qsizetype m_dotEnd = -1; // where the "." just before ends, when the token before was one
};

QuakeCScanner::Carry QuakeCScanner::Pass::run(int firstLine, const Carry &start)
{
    m_depth = m_lineStartDepth = m_lowest = std::max(0, start.depth);
    m_conditionals = std::max(0, start.conditionals);
    m_flags = start.flags;
    m_line = firstLine;
    const QList<QPair<int, int>> &ranges = m_scanner.m_inactive;
    m_range = std::lower_bound(ranges.cbegin(), ranges.cend(), firstLine,
                               [](const QPair<int, int> &range, int line) { return range.second < line; })
        - ranges.cbegin();

    // Most bytes are Default (blanks, names, operators): one fill first,
    // and only the others are written after it.
    fill(0, m_length, Default);
    const qsizetype code = (m_flags & Carry::InBlockComment) ? blockComment(0, m_length) : 0;
    if (code < m_length)
        lex(code);
    if (m_lineBegin < m_length)
        endLine(m_length);
    return {m_depth, m_conditionals, m_flags};
}

void QuakeCScanner::Pass::lex(qsizetype from)
{
    QcLexer lexer(QByteArrayView(m_text + from, m_length - from));
    lexer.setLineStart(!(m_flags & Carry::InLine));
    qsizetype end = from;
    for (;;) {
        const QcToken next = lexer.next();
        if (from + next.start > end)
            gap(end, from + next.start);
        if (next.kind == QcToken::End)
            return;
        token(next, from);
        end = from + next.start + next.length;
    }
}

void QuakeCScanner::Pass::gap(qsizetype from, qsizetype to)
{
    qsizetype i = from;
    while (i < to) {
        if (m_flags & Carry::InBlockComment) {
            i = blockComment(i, to);
            continue;
        }
        const char c = m_text[i];
        if (isLineEnd(c)) {
            m_flags &= ~(Carry::InLine | Carry::InDirective);
            lineBreak(i, Default);
            i = m_lineBegin;
        } else if (c == '\\' && i + 1 < to && isLineEnd(m_text[i + 1])) {
            // A splice carries the line on, a "#" line too.
            m_styles[i] = blankStyle();
            lineBreak(i + 1, blankStyle());
            i = m_lineBegin;
        } else if (c == '/' && i + 1 < to && m_text[i + 1] == '/') {
            qsizetype end = i + 2;
            while (end < to && !isLineEnd(m_text[end]))
                ++end;
            fill(i, end, Comment);
            i = end;
        } else if (c == '/' && i + 1 < to && m_text[i + 1] == '*') {
            fill(i, i + 2, BlockComment);
            step(+1);
            m_flags |= Carry::InBlockComment;
            i += 2;
        } else {
            if (m_flags & Carry::InDirective)
                m_styles[i] = Preprocessor;
            ++i;
        }
    }
}

// The rest of an open block comment, up to its "*/" or to; returns where it stopped.
qsizetype QuakeCScanner::Pass::blockComment(qsizetype from, qsizetype to)
{
    qsizetype at = from;
    while (at < to) {
        if (m_text[at] == '*' && at + 1 < to && m_text[at + 1] == '/') {
            fill(from, at + 2, BlockComment);
            step(-1);
            m_flags &= ~Carry::InBlockComment;
            return at + 2;
        }
        if (isLineEnd(m_text[at])) {
            // A comment's line break carries its line on, as a splice does.
            fill(from, at, BlockComment);
            lineBreak(at, BlockComment);
            from = at = m_lineBegin;
        } else {
            ++at;
        }
    }
    fill(from, to, BlockComment);
    return to;
}

void QuakeCScanner::Pass::lineBreak(qsizetype at, Style style)
{
    const qsizetype end = at + breakLength(at);
    fill(at, end, style);
    endLine(end);
}

void QuakeCScanner::Pass::endLine(qsizetype end)
{
    if (m_folds) {
        LineFold fold;
        // A closing line folds away with its block; one that closes and
        // opens again ("} else {", "#else") heads a block of its own.
        fold.level = m_depth > m_lowest ? m_lowest : m_lineStartDepth;
        fold.header = m_depth > fold.level;
        fold.endDepth = m_depth;
        fold.endConditionals = m_conditionals;
        fold.endFlags = m_flags;
        m_folds->append(fold);
    }
    if (inactive(m_line))
        fill(m_lineBegin, end, Inactive);
    ++m_line;
    m_lineBegin = end;
    m_lineStartDepth = m_lowest = m_depth;
}

bool QuakeCScanner::Pass::inactive(int line)
{
    const QList<QPair<int, int>> &ranges = m_scanner.m_inactive;
    while (m_range < ranges.size() && ranges[m_range].second < line)
        ++m_range;
    return m_range < ranges.size() && ranges[m_range].first <= line;
}

void QuakeCScanner::Pass::step(int change)
{
    // Unbalanced closings stop at the outermost level.
    m_depth = std::max(0, m_depth + change);
    m_lowest = std::min(m_lowest, m_depth);
}

void QuakeCScanner::Pass::token(const QcToken &token, qsizetype offset)
{
    const qsizetype from = offset + token.start;
    const qsizetype to = from + token.length;
    if (token.lineStart()) {
        const bool hash = token.kind == QcToken::Hash;
        m_flags = hash ? (m_flags | Carry::InDirective) : (m_flags & ~Carry::InDirective);
        m_expect = hash ? Expect::DirectiveName : Expect::Nothing;
    }
    m_flags |= Carry::InLine;
    if (m_flags & Carry::InDirective)
        directiveToken(token, from, to);
    else
        codeToken(token, from, to);
    const bool dot = token.kind == QcToken::Punct && token.length == 1 && m_text[from] == '.';
    m_afterDot = dot;
    m_dotEnd = dot ? to : -1;
}

void QuakeCScanner::Pass::codeToken(const QcToken &token, qsizetype from, qsizetype to)
{
    switch (token.kind) {
    case QcToken::Name:
        word(from, to);
        break;
    case QcToken::Number:
    case QcToken::Char: // 'a' is the character's number
        fill(from, to, Number);
        break;
    case QcToken::String:
        fill(from, to, String);
        break;
    case QcToken::Vector:
        vector(from, to, token.flags & QcToken::Unclosed);
        break;
    case QcToken::FrameMacro:
    case QcToken::Directive:
        if (!m_scanner.m_plainWords && m_scanner.isSecondWord(bytes(from, to)))
            fill(from, to, SecondWord);
        break;
    case QcToken::Punct:
        if (token.length == 1 && m_text[from] == '{')
            step(+1);
        else if (token.length == 1 && m_text[from] == '}')
            step(-1);
        break;
    default:
        break;
    }
}

void QuakeCScanner::Pass::directiveToken(const QcToken &token, qsizetype from, qsizetype to)
{
    fill(from, to, token.kind == QcToken::String ? String : Preprocessor);
    if (token.kind == QcToken::Hash && token.lineStart())
        return;
    const Expect expected = std::exchange(m_expect, Expect::Nothing);
    if (token.kind != QcToken::Name || expected == Expect::Nothing)
        return;
    const QByteArrayView name(m_text + from, to - from);
    if (expected == Expect::PragmaName) {
        // "#pragma region" folds as "#region" does.
        if (name == "region" || name == "endregion")
            directiveName(name);
        return;
    }
    if (name == "pragma")
        m_expect = Expect::PragmaName;
    else
        directiveName(name);
}

void QuakeCScanner::Pass::directiveName(QByteArrayView name)
{
    if (name == "if" || name == "ifdef" || name == "ifndef" || name == "region") {
        step(+1);
        ++m_conditionals;
        return;
    }
    // A stray "#else" or "#endif" closes nothing, not even a brace's block.
    if (m_conditionals == 0)
        return;
    if (name == "else" || name == "elif") {
        step(-1);
        step(+1);
    } else if (name == "endif" || name == "endregion") {
        step(-1);
        --m_conditionals;
    }
}

void QuakeCScanner::Pass::word(qsizetype from, qsizetype to)
{
    if (m_scanner.m_plainWords)
        return;
    // ".float" is one keyword; a "." that makes no listed word leaves the
    // word to be read on its own.
    if (m_dotEnd == from && m_scanner.kindOf(bytes(from - 1, to)) == WordKind::Keyword) {
        fill(from - 1, to, Keyword);
        return;
    }
    // No listed word holds a byte above 0x7F: look for one only in a name
    // that is not listed.
    const Style style = m_scanner.wordStyle(bytes(from, to), m_afterDot);
    if (style != Default) {
        fill(from, to, style);
        return;
    }
    if (std::none_of(m_text + from, m_text + to, isHighByte))
        return;
    // Bytes above 0x7F are letters to the lexer, as to FTEQCC, but the
    // editor has always coloured the plain words beside one (an accented
    // letter of a Latin-1 text) on their own, and a digit run as a number.
    qsizetype i = from;
    while (i < to) {
        qsizetype end = i + 1;
        if (!isHighByte(m_text[i])) {
            while (end < to && !isHighByte(m_text[end]))
                ++end;
            fill(i, end, QcLexer::isDigit(m_text[i]) ? Number : m_scanner.wordStyle(bytes(i, end), m_afterDot));
        }
        i = end;
    }
}

void QuakeCScanner::Pass::vector(qsizetype from, qsizetype to, bool unclosed)
{
    // The quotes, blanks and anything else plain, the numbers as numbers,
    // read as the lexer reads them: a vector holds no comment to skip.
    const qsizetype end = unclosed ? to : to - 1;
    qsizetype i = from + 1;
    while (i < end) {
        const char c = m_text[i];
        if (QcLexer::isNameStart(c)) {
            while (i < end && QcLexer::isNameChar(m_text[i]))
                ++i;
        } else if (QcLexer::isDigit(c) || (c == '.' && i + 1 < end && QcLexer::isDigit(m_text[i + 1]))) {
            const QcToken number = QcLexer(QByteArrayView(m_text + i, end - i)).next();
            fill(i, i + number.length, Number);
            i += number.length;
        } else {
            ++i;
        }
    }
}

QuakeCScanner::QuakeCScanner(const QuakeCLanguage &language)
    : m_caseSensitive(language.caseSensitive)
    , m_secondWords(wordSet(language.secondWords, language.caseSensitive))
{
    // The later list wins a word two lists share: a keyword over a builtin,
    // the shared list over the current compilers' one.
    for (const QByteArray &name : standardBuiltins())
        m_words.insert(name, WordKind::Builtin);
    for (const QByteArray &word : wordSet(language.dialectKeywords, language.caseSensitive))
        m_words.insert(word, WordKind::DialectKeyword);
    for (const QByteArray &word : wordSet(language.keywords, language.caseSensitive))
        m_words.insert(word, WordKind::Keyword);
    markListed();
}

void QuakeCScanner::markListed()
{
    m_listed.reset();
    for (auto it = m_words.cbegin(); it != m_words.cend(); ++it)
        m_listed.set(signature(it.key()));
    for (const QByteArray &name : std::as_const(m_extraBuiltins))
        m_listed.set(signature(name));
}

void QuakeCScanner::setExtraBuiltins(const QSet<QByteArray> &names)
{
    m_extraBuiltins = names;
    markListed();
}

QuakeCScanner::WordKind QuakeCScanner::kindOf(const QByteArray &word) const
{
    // Keywords are kept in lower case when case does not matter: no
    // signature of the name as written rules those out.
    if (m_caseSensitive && !m_listed[signature(word)])
        return WordKind::Plain;
    WordKind kind = m_words.value(word, WordKind::Plain);
    if (!m_caseSensitive && kind != WordKind::Keyword && kind != WordKind::DialectKeyword) {
        const WordKind lowered = m_words.value(word.toLower(), WordKind::Plain);
        if (lowered == WordKind::Keyword || lowered == WordKind::DialectKeyword)
            kind = lowered;
    }
    if (kind == WordKind::Plain && m_extraBuiltins.contains(word))
        kind = WordKind::Builtin;
    return kind;
}

QuakeCScanner::Style QuakeCScanner::wordStyle(const QByteArray &word, bool afterDot) const
{
    switch (kindOf(word)) {
    case WordKind::Keyword:
        return Keyword;
    case WordKind::DialectKeyword:
        // After a "." stands a field: "self.state" is no keyword, whatever
        // the current compilers make of "state" elsewhere.
        return afterDot ? Default : Keyword;
    case WordKind::Builtin:
        return Builtin;
    case WordKind::Plain:
        break;
    }
    return Default;
}

bool QuakeCScanner::isSecondWord(const QByteArray &word) const
{
    return m_secondWords.contains(m_caseSensitive ? word : word.toLower());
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

void QuakeCScanner::setInactiveLines(QList<QPair<int, int>> lines)
{
    // Sorted and merged, so one walk down the lines meets each range once.
    lines.removeIf([](const QPair<int, int> &range) { return range.second < range.first || range.second < 0; });
    std::sort(lines.begin(), lines.end());
    m_inactive.clear();
    for (const QPair<int, int> &range : std::as_const(lines)) {
        if (!m_inactive.isEmpty() && range.first <= m_inactive.last().second + 1)
            m_inactive.last().second = std::max(m_inactive.last().second, range.second);
        else
            m_inactive.append(range);
    }
}

bool QuakeCScanner::scan(const char *text, qsizetype length, bool inBlockComment, char *styles) const
{
    return scan(text, length, inBlockComment, styles, 0, nullptr);
}

bool QuakeCScanner::scan(const char *text, qsizetype length, bool inBlockComment, char *styles, int depth,
                         QList<LineFold> *folds) const
{
    Carry start;
    start.depth = depth;
    start.flags = inBlockComment ? Carry::InBlockComment : 0;
    return scan(text, length, 0, start, styles, folds).flags & Carry::InBlockComment;
}

QuakeCScanner::Carry QuakeCScanner::scan(const char *text, qsizetype length, int firstLine, const Carry &start,
                                         char *styles, QList<LineFold> *folds) const
{
    return Pass(*this, text, length, styles, folds).run(firstLine, start);
}
