// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FoundFile.h"
#include "core/TextFinder.h"

#include <QByteArray>

#include <atomic>
#include <vector>

// The search of Find in Files in one file: every occurrence, overlapping
// ones included, reported as the 1-based line of its first byte. A file is
// read in pieces of bounded size into a buffer the search keeps, so a huge
// file costs no more memory than a small one and Cancel is heard between
// pieces; the end of each piece is carried into the next, so an occurrence
// or a CR LF across the seam is seen whole.
class FileSearch
{
public:
    static constexpr qsizetype defaultPieceSize = qsizetype(1) << 20;

    enum class Outcome { Searched, Unreadable, Cancelled };

    explicit FileSearch(const TextFinder &finder, qsizetype pieceSize = defaultPieceSize);

    // Appends the lines of all occurrences in the file at a native path.
    // Unreadable covers anything that is not a regular file; a file cut
    // short while it is read is searched as far as it goes.
    Outcome searchFile(const QByteArray &nativePath, std::vector<qint64> &lines,
                       const std::atomic<bool> *cancel = nullptr);
    // The same, opened by name within its open folder where the walk kept one.
    Outcome searchFile(const FoundFile &file, std::vector<qint64> &lines, const std::atomic<bool> *cancel = nullptr);

    // The lines of all occurrences in a text, appended to lines.
    static void searchText(const TextFinder &finder, const char *data, qsizetype size, std::vector<qint64> &lines);

private:
    Outcome searchOpenFile(std::vector<qint64> &lines, const std::atomic<bool> *cancel);
    bool openFile(const FoundFile &file);
    bool isRegularFile();
    qsizetype readUpTo(char *into, qsizetype wanted);
    void closeFile();

    const TextFinder &m_finder;
    qsizetype m_pieceSize;
    std::vector<char> m_buffer;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    class QFile *m_file = nullptr;
#endif
};
