// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The editor lays out a whole line again at every key and every repaint, at
// about a second per megabyte, so a file with a very long line would freeze
// the window. Such a file is shown read-only with its long lines cut into
// pieces by extra line breaks, for display only: the bytes of the file stay
// as they were. Lines count as the editor counts them: LF, CR LF and a lone
// CR each end a line.
class LongLines
{
public:
    // The longest line that still takes a key within a few tens of
    // milliseconds; a file with a longer one is shown cut.
    static constexpr qsizetype editLimit = 8 * 1024;
    // The pieces' length: every shown line is laid out whole at each
    // repaint, so a screenful of them must stay cheap.
    static constexpr qsizetype pieceLength = 512;

    struct Longest
    {
        qsizetype length = 0; // bytes, its line break not counted
        qint64 line = 0;      // 0-based
    };
    static Longest longest(QByteArrayView text);

    // The text as shown: every line longer than pieceLength cut after each
    // pieceLength bytes with lineBreak.
    LongLines(QByteArrayView text, QByteArrayView lineBreak, qsizetype pieceLength = LongLines::pieceLength);

    const QByteArray &shown() const { return m_shown; }

    // 0-based lines and columns, between the file and the shown text.
    qint64 shownLine(qint64 fileLine) const;
    void toShown(qint64 fileLine, qsizetype fileColumn, qint64 *shownLine, qsizetype *shownColumn) const;
    void toFile(qint64 shownLine, qsizetype shownColumn, qint64 *fileLine, qsizetype *fileColumn) const;

private:
    struct Cut
    {
        qint64 fileLine;
        qint64 shownFirst; // the shown line of its first piece
        qint64 pieces;
    };
    QByteArray m_shown;
    qsizetype m_pieceLength;
    std::vector<Cut> m_cuts; // in file order
};
