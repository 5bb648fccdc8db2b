// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Prompter.h"

#include <QStringList>

QString Prompter::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QStringLiteral(" (") + patterns + QLatin1Char(')');
        // A description that already ends in its patterns shows them once.
        entries << (parts.at(i).endsWith(suffix) ? parts.at(i) : parts.at(i) + suffix);
    }
    entries << allFiles();
    return entries.join(QStringLiteral(";;"));
}
