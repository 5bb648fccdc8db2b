// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLine.h"

#include <QFileInfo>
#include <QStringList>

static bool wholeNumber(const QString &text, int *value)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}

CommandLineRequest CommandLine::parse(const QString &text, const PathStyle &style, const QString &currentFolder)
{
    CommandLineRequest request;
    QString full = text;
    if (!style.isAbsolute(full) && !currentFolder.isEmpty())
        full = style.join(currentFolder, full);

    if (full.right(9).toLower() == QLatin1String("progs.src")) {
        request.isProject = true;
        request.path = full;
        return request;
    }

    request.path = full;
    if (style.isWindows()) {
        const qsizetype slash = full.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            request.path = full.left(slash);
            int line = 0;
            request.line = wholeNumber(full.mid(slash + 1).trimmed(), &line) ? line : 0;
        }
        return request;
    }

    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    int line = 0;
    if (slash > 0 && wholeNumber(full.mid(slash + 1), &line)) {
        const QString before = full.left(slash);
        if (!QFileInfo(before).isDir()) {
            request.path = before;
            request.line = line;
        }
    }
    return request;
}

QList<CommandLineRequest> CommandLine::parseAll(const QStringList &arguments, const PathStyle &style,
                                                const QString &currentFolder)
{
    QList<CommandLineRequest> requests;
    for (const QString &argument : arguments) {
        if (!argument.isEmpty())
            requests << parse(argument, style, currentFolder);
    }
    return requests;
}
