#include "core/FileSearch.h"

#include "core/LineCounter.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void FileSearch::searchText(const TextFinder &finder, const char *data, qsizetype size, std::vector<qint64> &lines)
{
    LineCounter counter(data, size);
    for (qsizetype at = finder.find(data, size, 0); at >= 0; at = finder.find(data, size, at + 1))
        lines.push_back(counter.lineAt(at));
}

#ifdef Q_OS_UNIX
// Plain system calls: open, fstat, read and close, nothing more per file.
bool FileSearch::readFile(const QString &path)
{
    // Non-blocking, so a fifo put in a file's place since the walk cannot hang the search.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto wanted = qsizetype(info.st_size);
    if (qsizetype(m_buffer.size()) < wanted)
        m_buffer.resize(size_t(wanted));
    qsizetype done = 0;
    while (done < wanted) {
        const ssize_t got = ::read(fd, m_buffer.data() + done, size_t(wanted - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // shrunk since fstat, or a read error: search what arrived
        done += got;
    }
    ::close(fd);
    m_size = done;
    return true;
}
#else
bool FileSearch::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qsizetype wanted = qsizetype(file.size());
    if (qsizetype(m_buffer.size()) < wanted)
        m_buffer.resize(size_t(wanted));
    const qint64 got = file.read(m_buffer.data(), wanted);
    m_size = got < 0 ? 0 : qsizetype(got);
    return true;
}
#endif

bool FileSearch::searchFile(const QString &path, std::vector<qint64> &lines)
{
    if (!readFile(path))
        return false;
    searchText(m_finder, m_buffer.data(), m_size, lines);
    return true;
}

bool FileSearch::run(const QStringList &files, const HitSink &onHits, const std::atomic<bool> *cancel,
                     const ProgressSink &onProgress)
{
    std::vector<qint64> lines;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        lines.clear();
        if (!m_finder.isEmpty() && searchFile(files.at(i), lines) && !lines.empty())
            onHits(i, lines);
        if (onProgress)
            onProgress(i + 1);
    }
    return true;
}
