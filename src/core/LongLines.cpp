// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LongLines.h"

#include <algorithm>

namespace {

// Calls line(start, length) for every line of text; the last one may be
// empty, as after a final line break.
template <typename Line>
void forEachLine(QByteArrayView text, Line line)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < size) {
        const char c = data[at];
        if (c != '\n' && c != '\r') {
            ++at;
            continue;
        }
        line(start, at - start);
        // CR LF is one break of two bytes; a lone CR or LF is one byte. For "a\r\nb" the lines are
        // (0,1) and (3,1).
        at += (c == '\r' && at + 1 < size && data[at + 1] == '\n') ? 2 : 1;
        start = at;
    }
    // The text after the last break is always reported: empty text gives one empty line, and "a\n"
    // gives (0,1) then (2,0).
    line(start, size - start);
}

} // namespace

LongLines::Longest LongLines::longest(QByteArrayView text)
{
    Longest result;
    qint64 number = 0;
    forEachLine(text, [&](qsizetype, qsizetype length) {
        if (length > result.length)
            result = {length, number};
        ++number;
    });
    return result;
}

LongLines::LongLines(QByteArrayView text, QByteArrayView lineBreak, qsizetype pieceLength)
    : m_pieceLength(std::max<qsizetype>(pieceLength, 1))
{
    // A first pass counts the breaks to be inserted, so the shown text is allocated once. A line
    // of length L gets (L-1)/piece more breaks; with 512-byte pieces, 1025 bytes get 2.
    qsizetype added = 0;
    forEachLine(text, [&](qsizetype, qsizetype length) {
        if (length > m_pieceLength)
            added += (length - 1) / m_pieceLength;
    });
    m_shown.reserve(text.size() + added * lineBreak.size());
    qint64 fileLine = 0;
    qint64 extra = 0; // lines the cuts before this one added
    qsizetype copied = 0;
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        if (length > m_pieceLength) {
            // Rounded up: 1025 bytes in 512-byte pieces make 3 pieces, the last one a single byte.
            const qint64 pieces = (length + m_pieceLength - 1) / m_pieceLength;
            // shownFirst is the file line plus the lines that earlier cuts added, which keeps
            // m_cuts sorted by both fields.
            m_cuts.push_back({fileLine, fileLine + extra, pieces});
            // Lines that are not cut are copied as one run up to here, with their own line breaks
            // unchanged.
            m_shown.append(text.sliced(copied, start - copied));
            for (qsizetype at = 0; at < length; at += m_pieceLength) {
                if (at > 0)
                    m_shown.append(lineBreak);
                m_shown.append(text.sliced(start + at, std::min(m_pieceLength, length - at)));
            }
            copied = start + length;
            extra += pieces - 1;
        }
        ++fileLine;
    });
    m_shown.append(text.sliced(copied));
}

qint64 LongLines::shownLine(qint64 fileLine) const
{
    // The last cut line before this one tells how many lines were added.
    auto it = std::lower_bound(m_cuts.begin(), m_cuts.end(), fileLine,
                               [](const Cut &cut, qint64 line) { return cut.fileLine < line; });
    if (it == m_cuts.begin())
        return fileLine;
    const Cut &before = *std::prev(it);
    return fileLine + (before.shownFirst - before.fileLine) + before.pieces - 1;
}

void LongLines::toShown(qint64 fileLine, qsizetype fileColumn, qint64 *shownLine, qsizetype *shownColumn) const
{
    *shownLine = this->shownLine(fileLine);
    *shownColumn = fileColumn;
    const auto it = std::lower_bound(m_cuts.begin(), m_cuts.end(), fileLine,
                                     [](const Cut &cut, qint64 line) { return cut.fileLine < line; });
    // Only a column on a cut line moves; column 0 stays on the first piece. With 512-byte pieces,
    // column 1030 goes to piece 2, column 6. Column 1024 of a 1024-byte line (2 pieces) stays on
    // piece 1, at column 512.
    if (it == m_cuts.end() || it->fileLine != fileLine || fileColumn <= 0)
        return;
    // A column at the very end of a line belongs to its last piece.
    const qint64 piece = std::min<qint64>(fileColumn / m_pieceLength, it->pieces - 1);
    *shownLine += piece;
    *shownColumn = fileColumn - piece * m_pieceLength;
}

void LongLines::toFile(qint64 shownLine, qsizetype shownColumn, qint64 *fileLine, qsizetype *fileColumn) const
{
    // Finds the first cut whose first piece lies after shownLine; the cut before it is the last
    // one starting at or before that line.
    auto it = std::upper_bound(m_cuts.begin(), m_cuts.end(), shownLine,
                               [](qint64 line, const Cut &cut) { return line < cut.shownFirst; });
    *fileLine = shownLine;
    *fileColumn = shownColumn;
    if (it == m_cuts.begin())
        return;
    const Cut &cut = *std::prev(it);
    if (shownLine < cut.shownFirst + cut.pieces) {
        *fileLine = cut.fileLine;
        *fileColumn = (shownLine - cut.shownFirst) * m_pieceLength + shownColumn;
        return;
    }
    *fileLine = shownLine - (cut.shownFirst - cut.fileLine) - (cut.pieces - 1);
}
