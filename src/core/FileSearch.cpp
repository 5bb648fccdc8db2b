// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileSearch.h"

#include "core/LineCounter.h"

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFile>
#include <QString>
#endif

FileSearch::FileSearch(const TextFinder &finder, qsizetype pieceSize)
    : m_finder(finder)
    // A piece must hold the text several times over, or little would be
    // searched between the seams.
    , m_pieceSize(std::max({pieceSize, 4 * finder.length(), qsizetype(16)}))
{
}

void FileSearch::searchText(const TextFinder &finder, const char *data, qsizetype size, std::vector<qint64> &lines)
{
    LineCounter counter(data, size);
    for (qsizetype at = finder.find(data, size, 0); at >= 0; at = finder.find(data, size, at + 1))
        lines.push_back(counter.lineAt(at));
}

#ifdef Q_OS_UNIX
// Plain system calls, as few as possible per file: open, read, close. The
// walk has seen a regular file; whether it still is one is asked only of a
// file that fills a whole piece (a device put in its place could otherwise
// be read for ever).
bool FileSearch::openFile(const FoundFile &file)
{
    // Non-blocking, so a fifo put in a file's place since the walk cannot hang the search.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (file.folder && file.folder->fd() >= 0 && file.nameStart > 0 && file.nameStart < file.path.size())
        m_fd = ::openat(file.folder->fd(), file.path.constData() + file.nameStart, flags);
    else
        m_fd = ::open(file.path.constData(), flags);
    return m_fd >= 0;
}

bool FileSearch::isRegularFile()
{
    struct stat info;
    return ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
}

// A regular file gives fewer bytes than asked for only at its end, so a
// short read ends the file without a further call. -1 when nothing could be
// read (a folder, a read error).
qsizetype FileSearch::readUpTo(char *into, qsizetype wanted)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, into, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? -1 : qsizetype(got);
    }
}

void FileSearch::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
#else
bool FileSearch::openFile(const FoundFile &file)
{
    m_file = new QFile(QString::fromUtf8(file.path));
    if (!m_file->open(QIODevice::ReadOnly)) {
        closeFile();
        return false;
    }
    return true;
}

bool FileSearch::isRegularFile()
{
    return !m_file->isSequential();
}

qsizetype FileSearch::readUpTo(char *into, qsizetype wanted)
{
    qsizetype done = 0;
    while (done < wanted) {
        const qint64 got = m_file->read(into + done, wanted - done);
        if (got < 0 && done == 0)
            return -1;
        if (got <= 0)
            break;
        done += qsizetype(got);
    }
    return done;
}

void FileSearch::closeFile()
{
    delete m_file;
    m_file = nullptr;
}
#endif

FileSearch::Outcome FileSearch::searchFile(const QByteArray &nativePath, std::vector<qint64> &lines,
                                           const std::atomic<bool> *cancel)
{
    return searchFile(FoundFile{nativePath, nullptr, 0}, lines, cancel);
}

FileSearch::Outcome FileSearch::searchFile(const FoundFile &file, std::vector<qint64> &lines,
                                           const std::atomic<bool> *cancel)
{
    if (m_finder.isEmpty())
        return Outcome::Searched;
    if (!openFile(file))
        return Outcome::Unreadable;
    const Outcome outcome = searchOpenFile(lines, cancel);
    closeFile();
    return outcome;
}

FileSearch::Outcome FileSearch::searchOpenFile(std::vector<qint64> &lines, const std::atomic<bool> *cancel)
{
    // The bytes carried from one piece into the next: enough for an
    // occurrence that starts just before the seam, and at least one, so a
    // CR at the seam is counted only once the byte after it is known.
    const qsizetype carry = std::max<qsizetype>(m_finder.length() - 1, 1);
    if (qsizetype(m_buffer.size()) < m_pieceSize + carry)
        m_buffer.resize(size_t(m_pieceSize + carry));
    char *buffer = m_buffer.data();
    const size_t linesBefore = lines.size();

    qsizetype kept = 0;       // bytes at the start of the buffer from the previous piece
    qsizetype searchFrom = 0; // the first start not yet searched
    qint64 line = 1;          // the line of the buffer's first byte
    for (bool first = true;; first = false) {
        const qsizetype got = readUpTo(buffer + kept, m_pieceSize);
        if (got < 0 && first)
            return Outcome::Unreadable;
        if (got == m_pieceSize && first && !isRegularFile()) {
            lines.resize(linesBefore);
            return Outcome::Unreadable;
        }
        const qsizetype size = kept + std::max<qsizetype>(got, 0);
        LineCounter counter(buffer, size, line);
        for (qsizetype at = m_finder.find(buffer, size, searchFrom); at >= 0; at = m_finder.find(buffer, size, at + 1))
            lines.push_back(counter.lineAt(at));
        if (got < m_pieceSize)
            return Outcome::Searched; // the end, or a read error: what arrived is searched
        // Every start up to size - length has been searched; the carry
        // begins after the last of them (or at it, for a one-byte text).
        const qsizetype keepFrom = size - carry;
        searchFrom = m_finder.length() > 1 ? 0 : 1;
        line = counter.lineAt(keepFrom);
        std::memmove(buffer, buffer + keepFrom, size_t(carry));
        kept = carry;
        if (cancel && cancel->load(std::memory_order_relaxed))
            return Outcome::Cancelled;
    }
}
