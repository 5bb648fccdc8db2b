// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCIdentifier.h"

#include <algorithm>

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

bool QuakeCIdentifier::isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool QuakeCIdentifier::isNameByte(char c)
{
    return isNameStart(c) || isDigit(c);
}

QuakeCIdentifier::Span QuakeCIdentifier::nameAt(QByteArrayView text, qsizetype pos)
{
    if (pos < 0 || pos > text.size())
        return {};
    qsizetype start = pos;
    while (start > 0 && isNameByte(text[start - 1]))
        --start;
    qsizetype end = pos;
    while (end < text.size() && isNameByte(text[end]))
        ++end;
    if (end == start || !isNameStart(text[start]))
        return {};
    return {start, end};
}

QByteArray QuakeCIdentifier::nameTextAt(QByteArrayView text, qsizetype pos)
{
    const Span span = nameAt(text, pos);
    return text.sliced(span.start, span.length()).toByteArray();
}

QuakeCIdentifier::Span QuakeCIdentifier::prefixBefore(QByteArrayView text, qsizetype pos)
{
    if (pos < 0 || pos > text.size())
        return {};
    qsizetype start = pos;
    while (start > 0 && isNameByte(text[start - 1]))
        --start;
    if (start == pos || !isNameStart(text[start]))
        return {pos, pos};
    return {start, pos};
}

bool QuakeCIdentifier::followsDot(QByteArrayView text, qsizetype start)
{
    qsizetype i = std::min(start, text.size()) - 1;
    while (i >= 0 && isSpace(text[i]))
        --i;
    if (i < 0 || text[i] != '.')
        return false;
    --i;
    while (i >= 0 && isSpace(text[i]))
        --i;
    if (i < 0)
        return false;
    if (text[i] == ')' || text[i] == ']')
        return true;
    // "self.health" is a field; "1.5" or "0. 5" is a number.
    qsizetype first = i;
    while (first > 0 && isNameByte(text[first - 1]))
        --first;
    return first <= i && isNameByte(text[i]) && isNameStart(text[first]);
}

QList<QByteArray> QuakeCIdentifier::chainBefore(QByteArrayView text, qsizetype start)
{
    QList<QByteArray> chain;
    qsizetype i = std::min(start, text.size()) - 1;
    for (;;) {
        while (i >= 0 && isSpace(text[i]))
            --i;
        // "a.b" and "a->b" both reach a member.
        if (i >= 0 && text[i] == '.')
            --i;
        else if (i >= 1 && text[i] == '>' && text[i - 1] == '-')
            i -= 2;
        else
            break;
        while (i >= 0 && isSpace(text[i]))
            --i;
        const qsizetype end = i + 1;
        while (i >= 0 && isNameByte(text[i]))
            --i;
        if (end == i + 1 || !isNameStart(text[i + 1]))
            return {};
        chain.prepend(text.sliced(i + 1, end - i - 1).toByteArray());
    }
    return chain;
}
