// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcLexer.h"

#include <QByteArray>
#include <QHash>

#include <vector>

// The comments of one source, to find the one that documents a declaration:
// the block right above its first line (consecutive "//" lines make one),
// or else the comment behind the name on the name's own line.
class QcDocComments
{
public:
    QcDocComments(const QByteArray &text, std::vector<QcLexer::Comment> comments);

    QByteArray commentFor(int statementLine, int nameLine) const;

private:
    QByteArray commentText(int c) const;

    QByteArray m_text;
    std::vector<QcLexer::Comment> m_comments;
    QHash<int, int> m_endingOn; // last line -> comment that has its own line
    QHash<int, int> m_behind;   // line -> comment behind code on it
};
