// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgsSource.h"

#include <QDir>
#include <QFile>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Moves past blanks and comments, counting lines; false at the end.
bool skipToToken(const QByteArray &text, qsizetype &pos, int &line)
{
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
            pos = std::min(pos + 2, n);
        } else {
            return true;
        }
    }
    return false;
}

QByteArray readToken(const QByteArray &text, qsizetype &pos)
{
    const qsizetype n = text.size();
    const qsizetype start = pos;
    if (text.at(pos) == '"') {
        const qsizetype close = text.indexOf('"', pos + 1);
        const qsizetype lineEnd = text.indexOf('\n', pos + 1);
        qsizetype end = close < 0 ? n : close;
        if (lineEnd >= 0 && lineEnd < end)
            end = lineEnd;
        pos = (end == close) ? end + 1 : end;
        return text.mid(start + 1, end - start - 1);
    }
    while (pos < n && !isBlank(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

} // namespace

ProgsSource ProgsSource::parse(const QByteArray &text)
{
    ProgsSource result;
    qsizetype pos = 0;
    int line = 1;
    while (skipToToken(text, pos, line)) {
        const int tokenLine = line;
        const Item item{QString::fromLatin1(readToken(text, pos)), tokenLine};
        if (!result.m_hasOutput) {
            result.m_hasOutput = true;
            result.m_output = item;
        } else {
            result.m_sources.append(item);
        }
    }
    return result;
}

QString ProgsSource::outputPath() const
{
    if (!m_hasOutput)
        return QString();
    QString path = QFile::decodeName(m_output.name.toLatin1());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool ProgsSource::outputStaysInside(const QString &output)
{
    QString path = output;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || QDir::isAbsolutePath(path) || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return false;
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String(".") || clean.endsWith(QLatin1String("/..")) || clean == QLatin1String(".."))
        return false;
    int climb = 0;
    for (const QString &step : clean.split(QLatin1Char('/'))) {
        if (step != QLatin1String(".."))
            break;
        ++climb;
    }
    return climb <= maxOutputClimb;
}
