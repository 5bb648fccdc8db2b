// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NativeName.h"

#include <QFile>

namespace {

// An escape is escapeBase plus the byte. Only bytes 0x80 to 0xFF can fail to be valid UTF-8, so
// escapes are always U+DC80 to U+DCFF.
const char16_t escapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Length of the valid UTF-8 sequence at p (1 to 4), or 0.
int sequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F, so code = (0x03 << 6) | 0x29
    // = 0xE9.
    char32_t code = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond Unicode are not valid.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString NativeName::decode(QByteArrayView native)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(native);
#else
    const auto *bytes = reinterpret_cast<const unsigned char *>(native.data());
    const qsizetype size = native.size();
    qsizetype plain = 0;
    // Names that are pure ASCII take a single Latin-1 conversion.
    while (plain < size && bytes[plain] < 0x80)
        ++plain;
    if (plain == size)
        return QString::fromLatin1(native);
    QString name;
    name.reserve(size);
    name += QLatin1String(native.first(plain));
    for (qsizetype i = plain; i < size;) {
        const int length = sequenceLength(bytes + i, size - i);
        if (length == 0) {
            // A byte outside any valid sequence becomes one escape: a lone 0xE9 becomes U+DCE9.
            name += QChar(char16_t(escapeBase + bytes[i]));
            ++i;
        } else {
            // Each valid sequence is decoded on its own, so valid text never merges with the
            // escaped bytes around it.
            name += QString::fromUtf8(native.sliced(i, length));
            i += length;
        }
    }
    return name;
#endif
}

QByteArray NativeName::encode(const QString &name)
{
#ifdef Q_OS_WIN
    return name.toUtf8();
#else
    // Without escapes, Qt's own encoding is used for the whole name.
    if (!hasEscapes(name))
        return QFile::encodeName(name);
    QByteArray native;
    native.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!isEscape(c))
            continue;
        native += QFile::encodeName(name.sliced(runStart, i - runStart));
        // Each run between escapes goes through encodeName, and each escape gives back its byte:
        // U+DCE9 becomes 0xE9.
        native += char(c - escapeBase);
        runStart = i + 1;
    }
    native += QFile::encodeName(name.sliced(runStart));
    return native;
#endif
}

QString NativeName::display(const QString &name)
{
    if (!hasEscapes(name))
        return name;
    QString shown = name;
    for (QChar &c : shown) {
        if (isEscape(c.unicode()))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

bool NativeName::hasEscapes(const QString &name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    // On Windows no character counts as an escape, so display returns names unchanged.
    return false;
#else
    for (QChar c : name) {
        if (isEscape(c.unicode()))
            return true;
    }
    return false;
#endif
}
