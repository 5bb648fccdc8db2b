// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgsSource.h"

#include <QDir>
#include <QFile>

namespace {

bool isBlank(char c)
{
    // Line breaks count as blanks here too; skipToToken counts them as lines separately.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Moves past blanks and comments, counting lines; false at the end.
bool skipToToken(const QByteArray &text, qsizetype &pos, int &line)
{
    // Only newlines advance line, including those inside block comments, so an item's line is
    // where its token starts.
    const qsizetype n = text.size();
    while (pos < n) {
        const char c = text.at(pos);
        if (c == '\n') {
            ++line;
            ++pos;
        } else if (isBlank(c)) {
            ++pos;
        } else if (c == '/' && pos + 1 < n && text.at(pos + 1) == '/') {
            while (pos < n && text.at(pos) != '\n')
                ++pos;
        } else if (c == '/' && pos + 1 < n && text.at(pos + 1) == '*') {
            pos += 2;
            while (pos < n && !(text.at(pos) == '*' && pos + 1 < n && text.at(pos + 1) == '/')) {
                if (text.at(pos) == '\n')
                    ++line;
                ++pos;
            }
            // An unclosed block comment leaves pos at n, and the min keeps it there instead of
            // moving past the end.
            pos = std::min(pos + 2, n);
        } else {
            return true;
        }
    }
    return false;
}

// Needs pos at a non-blank inside the text, as skipToToken returning true guarantees.
QByteArray readToken(const QByteArray &text, qsizetype &pos)
{
    const qsizetype n = text.size();
    const qsizetype start = pos;
    // A quoted token ends at its closing quote or at the line's end, whichever comes first. The
    // quotes are not part of the name, and the closing quote is consumed while the newline is not.
    if (text.at(pos) == '"') {
        const qsizetype close = text.indexOf('"', pos + 1);
        const qsizetype lineEnd = text.indexOf('\n', pos + 1);
        qsizetype end = close < 0 ? n : close;
        if (lineEnd >= 0 && lineEnd < end)
            end = lineEnd;
        // end equals close only when the closing quote came before any newline.
        pos = (end == close) ? end + 1 : end;
        return text.mid(start + 1, end - start - 1);
    }
    while (pos < n && !isBlank(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

// A directive's argument is on its own line; a name on the next line is
// not one.
bool argumentFollows(const QByteArray &text, qsizetype pos)
{
    // "#output progs.dat" has an argument, while "#output" followed by a newline, or followed only
    // by a comment, does not.
    const qsizetype n = text.size();
    while (pos < n && isBlank(text.at(pos)) && text.at(pos) != '\n')
        ++pos;
    if (pos >= n || text.at(pos) == '\n')
        return false;
    return !(text.at(pos) == '/' && pos + 1 < n && (text.at(pos + 1) == '/' || text.at(pos + 1) == '*'));
}

void skipRestOfLine(const QByteArray &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos) != '\n')
        ++pos;
}

bool isDirective(const QByteArray &text, const ProgsSource::Item &item)
{
    // The raw first character is checked because readToken strips quotes: a quoted "#x" is a plain
    // name.
    return item.name.startsWith(QLatin1Char('#')) && text.at(item.start) != '"';
}

} // namespace

ProgsSource ProgsSource::parse(const QByteArray &text)
{
    // Two passes: directives and plain names are collected first, then the output is chosen, since
    // an #output may come after plain names.
    ProgsSource result;
    QList<Item> plain;
    // Whether each plain name stood inside an #includelist block or came
    // from an #include, where it can only be a source.
    QList<bool> sourceOnly;
    bool inList = false;
    qsizetype pos = 0;
    int line = 1;
    const auto take = [&] {
        Item item;
        item.line = line;
        item.start = pos;
        item.name = QString::fromLatin1(readToken(text, pos));
        item.end = pos;
        return item;
    };
    while (skipToToken(text, pos, line)) {
        const Item item = take();
        if (!isDirective(text, item)) {
            plain.append(item);
            sourceOnly.append(inList);
            continue;
        }
        // Directives compare without case, so #INCLUDE and #include are the same.
        const QString directive = item.name.toLower();
        const bool named = directive == QLatin1String("#output") || directive == QLatin1String("#include")
                           || directive == QLatin1String("#copyright");
        if (directive == QLatin1String("#includelist")) {
            inList = true;
            result.m_usesIncludeList = true;
        } else if (directive == QLatin1String("#endlist")) {
            inList = false;
        } else if (named && argumentFollows(text, pos)) {
            skipToToken(text, pos, line);
            const Item argument = take();
            if (directive == QLatin1String("#include")) {
                plain.append(argument);
                sourceOnly.append(true);
            } else if (directive == QLatin1String("#output") && !result.m_outputFromDirective) {
                result.m_hasOutput = true;
                result.m_outputFromDirective = true;
                result.m_output = argument;
            }
        } else if (!named) {
            // #define, #undef, #pragma and whatever else this reader does
            // not know are the compiler's business to the end of the line.
            skipRestOfLine(text, pos);
        }
    }
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // The first plain name outside an #includelist and not from #include is the output, unless
        // #output already gave one. "progs.dat a.qc b.qc" gives output progs.dat and sources a.qc
        // and b.qc.
        if (!result.m_hasOutput && !sourceOnly.at(i)) {
            result.m_hasOutput = true;
            result.m_output = plain.at(i);
        } else {
            result.m_sources.append(plain.at(i));
        }
    }
    return result;
}

QString ProgsSource::outputPath() const
{
    if (!m_hasOutput)
        return QString();
    // The name holds raw bytes as Latin-1, so toLatin1 gives the bytes back and decodeName reads
    // them in the system's file-name encoding.
    QString path = QFile::decodeName(m_output.name.toLatin1());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool ProgsSource::outputStaysInside(const QString &output)
{
    QString path = output;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty, absolute, and drive-letter paths such as "c:x" name no place below the source folder.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return false;
    const QString clean = QDir::cleanPath(path);
    // "." and ".." alone, or a path ending in "/..", name a folder rather than a file.
    if (clean == QLatin1String(".") || clean.endsWith(QLatin1String("/..")) || clean == QLatin1String(".."))
        return false;
    int climb = 0;
    // Counts the leading ".." steps of the cleaned path: "a/../../x" cleans to "../x", which
    // climbs 1, and "../../x" climbs 2.
    for (const QString &step : clean.split(QLatin1Char('/'))) {
        if (step != QLatin1String(".."))
            break;
        ++climb;
    }
    return climb <= maxOutputClimb;
}
