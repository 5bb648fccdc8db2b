// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogLine.h"

#include <QDir>

QString LogLine::error(const QString &file, int line, const QString &text)
{
    return QStringLiteral("ERROR: %1(%2): %3").arg(file).arg(line).arg(notAFileName(text));
}

QString LogLine::warning(const QString &file, int line, const QString &text)
{
    return QStringLiteral("WARNING: %1(%2): %3").arg(file).arg(line).arg(notAFileName(text));
}

QString LogLine::file(const QString &relativePath)
{
    // A source called "errors.qc" must not read as an error line.
    if (startsWithKindWord(relativePath))
        return QLatin1Char('.') + QDir::separator() + relativePath;
    return relativePath;
}

QString LogLine::text(const QString &line)
{
    QString result = line;
    if (startsWithKindWord(result)) {
        result[0] = result[0].toLower();
        result.prepend(QStringLiteral("Compiler "));
    }
    return notAFileName(result);
}

bool LogLine::isError(const QString &line)
{
    return line.left(5).toUpper() == QLatin1String("ERROR");
}

bool LogLine::startsWithKindWord(const QString &line)
{
    return line.startsWith(QLatin1String("error"), Qt::CaseInsensitive)
           || line.startsWith(QLatin1String("warning"), Qt::CaseInsensitive);
}

QString LogLine::notAFileName(const QString &text)
{
    // Only a file line may end in ".qc"; a message that happens to end in a
    // file name gets a full stop so a double-click does not mistake it.
    if (text.endsWith(QLatin1String(".qc")))
        return text + QLatin1Char('.');
    return text;
}
