// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QByteArrayView>

// Where QuakeC names stand in a piece of text, for the editor's look-ups:
// the name under the mouse or the caret, the part typed so far, and
// whether it follows a "." (a field).
class QuakeCIdentifier
{
public:
    struct Span
    {
        qsizetype start = 0;
        qsizetype end = 0; // one past the last byte
        bool isEmpty() const { return end <= start; }
        qsizetype length() const { return end - start; }
    };

    // Letters, digits, "_" and the high half of Latin-1.
    static bool isNameByte(char c);
    static bool isNameStart(char c);

    // The name that pos lies in, or that ends just before pos (a caret
    // right after a word); empty when there is none or it is a number.
    static Span nameAt(QByteArrayView text, qsizetype pos);
    static QByteArray nameTextAt(QByteArrayView text, qsizetype pos);
    // The name bytes just before pos, as far as they go back: what has been
    // typed of a name. Empty when they start with a digit.
    static Span prefixBefore(QByteArrayView text, qsizetype pos);
    // Whether a name starting at start is a field access: a "." before it
    // (spaces allowed) that follows a name or a ")" and not a number's digits.
    static bool followsDot(QByteArrayView text, qsizetype start);
    // The names of "a.b." before a name that starts at start: {"a", "b"};
    // empty when no plain name chain leads there ("f().x", "a[1].x").
    static QList<QByteArray> chainBefore(QByteArrayView text, qsizetype start);
};
