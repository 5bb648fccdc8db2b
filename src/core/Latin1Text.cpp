// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Latin1Text.h"

// Builds the bytes from kept() and fills leftOut in the same pass. toLatin1 loses nothing here,
// because every kept character is at most U+00FF.
Latin1Text::Split Latin1Text::split(QStringView text)
{
    Split result;
    result.bytes = kept(text, &result.leftOut).toLatin1();
    return result;
}

QString Latin1Text::kept(QStringView text, QString *leftOut)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF) {
            result.append(c);
            continue;
        }
        // A character beyond the basic plane is a surrogate pair: both halves go.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // An unpaired surrogate half is left out alone, as one unit. When leftOut is null,
        // characters that do not fit are simply dropped.
        if (leftOut)
            leftOut->append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return result;
}

bool Latin1Text::fits(QStringView text)
{
    // Tests single UTF-16 units, so any surrogate half counts as not fitting.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString Latin1Text::leftOutMessage(const QString &leftOut)
{
    return QStringLiteral("Left out %1: these files hold only Latin-1 characters").arg(leftOut);
}
