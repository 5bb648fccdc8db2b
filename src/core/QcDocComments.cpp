// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcDocComments.h"

#include <QList>

QcDocComments::QcDocComments(const QByteArray &text, std::vector<QcLexer::Comment> comments)
    : m_text(text)
    , m_comments(std::move(comments))
{
    for (int c = 0; c < int(m_comments.size()); ++c) {
        const QcLexer::Comment &comment = m_comments[size_t(c)];
        if (comment.ownLine)
            m_endingOn.insert(comment.lastLine, c);
        else if (!m_behind.contains(comment.firstLine))
            m_behind.insert(comment.firstLine, c);
    }
}

QByteArray QcDocComments::commentFor(int statementLine, int nameLine) const
{
    const int c = m_endingOn.value(statementLine - 1, -1);
    if (c < 0) {
        const int behind = m_behind.value(nameLine, -1);
        return behind < 0 ? QByteArray() : commentText(behind);
    }
    int first = c;
    while (!m_comments[size_t(first)].block) {
        const int above = m_endingOn.value(m_comments[size_t(first)].firstLine - 1, -1);
        if (above < 0 || m_comments[size_t(above)].block)
            break;
        first = above;
    }
    QByteArray out;
    for (int at = first; at <= c; ++at) {
        if (!m_comments[size_t(at)].ownLine)
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += commentText(at);
    }
    // A licence block above the first declaration is no tooltip.
    return out.size() > 2000 ? out.left(2000) : out;
}

QByteArray QcDocComments::commentText(int c) const
{
    const QcLexer::Comment &comment = m_comments[size_t(c)];
    QByteArrayView body(m_text.constData() + comment.start, comment.length);
    body = body.sliced(2);
    if (comment.block && body.endsWith("*/"))
        body.chop(2);
    QByteArray lines = body.toByteArray();
    lines.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray out;
    for (const QByteArray &line : lines.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!out.isEmpty() || !trimmed.isEmpty())
            out += (out.isEmpty() ? QByteArray() : QByteArray("\n")) + trimmed;
    }
    return out.trimmed();
}
