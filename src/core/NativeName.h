// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the system spells them. POSIX names are bytes that need not
// be valid UTF-8 (an old "lat\xe9.qc"); Qt's own decoding turns such bytes
// into U+FFFD and the name can then never be opened again. Here every byte
// that is not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF
// (as Python's "surrogateescape" does), so decode and encode round-trip any
// name. On Windows the native form is UTF-8 of the UTF-16 name.
class NativeName
{
public:
    static QString decode(QByteArrayView native);
    static QByteArray encode(const QString &name);
    // The name for people to read: escaped bytes shown as U+FFFD.
    static QString display(const QString &name);
    // True when the name carries an escaped byte.
    static bool hasEscapes(const QString &name);
};
