// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EngineLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A stack line names the file first, so the name may hold blanks.
const QRegularExpression functionPattern(
    QStringLiteral(R"re(^\s*(\S(?:.*?\S)?\.q[ch])\s+:\s+([A-Za-z_][A-Za-z0-9_]*)\b)re"),
    QRegularExpression::CaseInsensitiveOption);
// Anywhere in a line a name holds no blanks; a drive letter may lead it.
const QRegularExpression linePattern(
    QStringLiteral(R"re(((?:[A-Za-z]:)?[^\s:()"'<>|]+\.(?:qc|qh|src))(?::(\d+)|\((\d+)\)))re"),
    QRegularExpression::CaseInsensitiveOption);

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What follows a whole-word use at pos: 2 a definition with a body or a
// value, 1 another "=" (not "=="), 0 anything else. QuakeC often puts the
// body's brace on the next line.
int definitionRank(QByteArrayView text, qsizetype pos)
{
    auto skipBlanks = [&text](qsizetype i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        return i;
    };
    qsizetype i = skipBlanks(pos);
    if (i >= text.size() || text[i] != '=' || (i + 1 < text.size() && text[i + 1] == '='))
        return 0;
    i = skipBlanks(i + 1);
    if (i < text.size() && (text[i] == '{' || text[i] == '[' || text[i] == '#'))
        return 2;
    return 1;
}

} // namespace

EngineLocation EngineLocation::parse(const QString &text)
{
    EngineLocation location;
    const QRegularExpressionMatch lineMatch = linePattern.match(text);
    if (lineMatch.hasMatch()) {
        bool ok = false;
        const QString number = lineMatch.captured(2).isEmpty() ? lineMatch.captured(3) : lineMatch.captured(2);
        const int line = number.toInt(&ok);
        if (ok && line > 0) {
            location.kind = Kind::Line;
            location.file = lineMatch.captured(1);
            location.line = line;
            return location;
        }
    }
    const QRegularExpressionMatch functionMatch = functionPattern.match(text);
    if (functionMatch.hasMatch()) {
        location.kind = Kind::Function;
        location.file = functionMatch.captured(1);
        location.function = functionMatch.captured(2);
    }
    return location;
}

QString EngineLocation::resolve(const QString &printed, const QString &projectFolder, const QStringList &projectFiles)
{
    QString name = printed;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? QDir::cleanPath(name) : QString();
    if (!projectFolder.isEmpty()) {
        const QString below = QDir::cleanPath(QDir(projectFolder).filePath(name));
        if (QFileInfo(below).isFile())
            return below;
    }
    const QString tail = QLatin1Char('/') + QDir::cleanPath(name);
    QString found;
    for (const QString &file : projectFiles) {
        const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(file));
        if (!clean.endsWith(tail, Qt::CaseInsensitive) || !QFileInfo(clean).isFile())
            continue;
        // Two entries with that name: which one the engine meant is unknown.
        if (!found.isEmpty() && found != clean)
            return QString();
        found = clean;
    }
    return found;
}

int EngineLocation::functionLine(QByteArrayView text, QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    int line = 1;
    int best = 0;
    int bestRank = -1;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    ++line;
                ++i;
            }
            i += 2;
        } else if (c == '"') {
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                // An escape takes the next character, but never a line end.
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n')
                    ++i;
                ++i;
            }
            if (i < text.size() && text[i] == '"')
                ++i;
        } else if (isWordByte(c)) {
            const qsizetype start = i;
            while (i < text.size() && isWordByte(text[i]))
                ++i;
            if (text.sliced(start, i - start) != name)
                continue;
            const int rank = definitionRank(text, i);
            if (rank > bestRank) {
                best = line;
                bestRank = rank;
                if (rank == 2)
                    return best;
            }
        } else {
            ++i;
        }
    }
    return best;
}
