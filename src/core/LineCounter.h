// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Line numbers of positions in 8-bit text, counted as the editor counts
// them: LF, CR LF and a lone CR each end a line. Positions are asked for in
// rising order, so every byte is counted once however many hits a file has.
class LineCounter
{
public:
    // firstLine: the line of data's first byte, for text read in pieces.
    LineCounter(const char *data, qsizetype size, qint64 firstLine = 1)
        : m_data(data), m_size(size), m_line(firstLine)
    {
    }

    // 1-based line of the byte at pos; pos never goes back between calls.
    qint64 lineAt(qsizetype pos);

    // Line ends completed in [from, to): a CR directly followed by LF ends its
    // line only with that LF.
    static qint64 countBreaks(const char *data, qsizetype size, qsizetype from, qsizetype to);

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qint64 m_line;
};
