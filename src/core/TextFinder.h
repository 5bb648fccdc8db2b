// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A search text compiled for scanning 8-bit (Latin-1) text fast. Without
// case, the letters of ASCII and Latin-1 match their other case: each such
// pair differs only in bit 0x20, so one OR per byte folds both sides and no
// table is needed.
class TextFinder
{
public:
    TextFinder(const QString &text, bool caseSensitive);

    // True when nothing can be found: an empty text, or one holding a
    // character that Latin-1 text cannot contain.
    bool isEmpty() const { return m_pattern.isEmpty(); }
    qsizetype length() const { return m_pattern.size(); }

    // Offset of the first occurrence starting at or after from, or -1.
    qsizetype find(const char *data, qsizetype size, qsizetype from) const;

    // The bits a byte of the text is ORed with before comparison: 0x20 for
    // a letter that has another case in Latin-1, 0 otherwise.
    static unsigned char foldMask(unsigned char c);

private:
    bool matchesAt(const char *at) const;
    qsizetype findScalar(const char *data, qsizetype from, qsizetype last) const;
    qsizetype findBlocks(const char *data, qsizetype from, qsizetype last, qsizetype *next) const;

    QByteArray m_pattern; // already folded
    QByteArray m_masks;
};
