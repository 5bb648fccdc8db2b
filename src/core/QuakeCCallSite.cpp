// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCCallSite.h"

#include "core/QuakeCIdentifier.h"

#include <QList>

#include <algorithm>

namespace {
struct Open
{
    char bracket;
    qsizetype position;
    int commas;
};

// Skips a string or a comment starting at i; returns the position after
// it, or i itself when none starts there. Sets unfinished when it runs to
// end without closing, so the end lies inside it.
qsizetype skipQuoted(QByteArrayView text, qsizetype i, qsizetype end, bool *unfinished)
{
    const char c = text[i];
    const char next = i + 1 < end ? text[i + 1] : '\0';
    if (c == '"') {
        qsizetype j = i + 1;
        while (j < end && text[j] != '"' && text[j] != '\n' && text[j] != '\r')
            j += text[j] == '\\' ? 2 : 1;
        if (j >= end) {
            *unfinished = true;
            return end;
        }
        return j + 1;
    }
    if (c == '/' && next == '/') {
        qsizetype j = i + 2;
        while (j < end && text[j] != '\n' && text[j] != '\r')
            ++j;
        *unfinished = j >= end;
        return j;
    }
    if (c == '/' && next == '*') {
        qsizetype j = i + 2;
        while (j + 1 < end && !(text[j] == '*' && text[j + 1] == '/'))
            ++j;
        if (j + 1 >= end) {
            *unfinished = true;
            return end;
        }
        return j + 2;
    }
    return i;
}

QByteArray nameBefore(QByteArrayView text, qsizetype paren)
{
    qsizetype i = paren;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t'))
        --i;
    const QuakeCIdentifier::Span span = QuakeCIdentifier::prefixBefore(text, i);
    return text.sliced(span.start, span.length()).toByteArray();
}
} // namespace

std::optional<QuakeCCallSite> QuakeCCallSite::find(QByteArrayView text, qsizetype caret)
{
    const qsizetype end = std::clamp<qsizetype>(caret, 0, text.size());
    QList<Open> open;
    for (qsizetype i = 0; i < end;) {
        bool unfinished = false;
        const qsizetype after = skipQuoted(text, i, end, &unfinished);
        if (unfinished)
            return std::nullopt;
        if (after != i) {
            i = after;
            continue;
        }
        switch (text[i]) {
        case '(':
        case '[':
            open.append({text[i], i, 0});
            break;
        case ')':
        case ']':
            if (!open.isEmpty())
                open.removeLast();
            break;
        case ',':
            if (!open.isEmpty())
                ++open.last().commas;
            break;
        case ';':
        case '{':
        case '}':
            open.clear();
            break;
        default:
            break;
        }
        ++i;
    }
    if (open.isEmpty() || open.last().bracket != '(')
        return std::nullopt;
    const Open &call = open.last();
    QByteArray name = nameBefore(text, call.position);
    if (name.isEmpty())
        return std::nullopt;
    return QuakeCCallSite{name, call.position, call.commas};
}
