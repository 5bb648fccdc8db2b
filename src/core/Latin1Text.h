// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Documents are 8-bit files: a character above U+00FF has no byte to be
// written as. Converting such text the usual way turns those characters into
// "?", which afterwards cannot be told from a real one; this splits them off
// instead, so the caller inserts the rest and says what was left out.
class Latin1Text
{
public:
    struct Split
    {
        QByteArray bytes; // the characters that fit, one byte each
        QString leftOut;  // the characters that did not, in order
    };

    static Split split(QStringView text);
    // The same as text: what an 8-bit document can take of it.
    static QString kept(QStringView text, QString *leftOut = nullptr);
    static bool fits(QStringView text);
    // The status-bar line that reports leftOut.
    static QString leftOutMessage(const QString &leftOut);
};
