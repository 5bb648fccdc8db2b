// SPDX-License-Identifier: GPL-3.0-or-later
// Usage: talvik-find <folder> <text> [--case] [--no-subfolders] [--threads N]
// Prints one "path::line" per occurrence, in the order of the result list.
#include "core/FolderWalk.h"
#include "core/NativeName.h"
#include "core/ParallelFileSearch.h"
#include "core/TextFinder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

int usage()
{
    std::fputs("usage: talvik-find <folder> <text> [--case] [--no-subfolders] [--threads N]\n", stderr);
    return 2;
}

// "path::line\n" for every occurrence, built on the search thread without
// a call per number: the path is copied, the digits written backwards.
void format(SearchedFile &file)
{
    QByteArray &out = file.text;
    const qsizetype lineSize = file.path.size() + 2 + 21;
    out.resize(lineSize * qsizetype(file.lines.size()));
    char *at = out.data();
    for (qint64 line : file.lines) {
        std::memcpy(at, file.path.constData(), size_t(file.path.size()));
        at += file.path.size();
        *at++ = ':';
        *at++ = ':';
        char digits[20];
        int count = 0;
        auto value = static_cast<unsigned long long>(line);
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            *at++ = digits[--count];
        *at++ = '\n';
    }
    out.truncate(at - out.constData());
}

bool writeAll(const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
#else
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    // No application object: nothing here needs one, and it costs start-up time.
    QStringList positional;
    bool caseSensitive = false;
    bool subfolders = true;
    int threads = 0;
    // Straight from argv, so a folder named in bytes that are not UTF-8 is found.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NativeName::decode(argv[i]);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--case"))
            caseSensitive = true;
        else if (argument == QLatin1String("--no-subfolders"))
            subfolders = false;
        else if (argument == QLatin1String("--threads") && i + 1 < arguments.size())
            threads = arguments.at(++i).toInt();
        else
            positional << argument;
    }
    if (positional.size() != 2)
        return usage();
    const QString folder = positional.at(0);
    if (!QFileInfo(QString::fromUtf8(NativeName::encode(folder))).isDir() && !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "talvik-find: not a folder: %s\n", argv[1]);
        return 2;
    }

    FolderWalk walk(folder, subfolders);
    const TextFinder finder(positional.at(1), caseSensitive);
    ParallelFileSearch search(finder, threads);
    search.setFormatter(format);
    // Small files' lines are gathered and written together: at most one
    // write per file, and far fewer where files are small.
    const qsizetype flushAt = qsizetype(1) << 16;
    QByteArray pending;
    pending.reserve(2 * flushAt); // kept for the whole search: emptied, never let go
    bool written = true;
    search.run([&walk](std::vector<FoundFile> &files) { return walk.next(files); },
               [&](SearchedFile &file) {
                   if (!written || file.text.isEmpty())
                       return;
                   if (pending.isEmpty() && file.text.size() >= flushAt) {
                       written = writeAll(file.text);
                       return;
                   }
                   pending += file.text;
                   if (pending.size() >= flushAt) {
                       written = writeAll(pending);
                       pending.resize(0);
                   }
               });
    if (written && !pending.isEmpty())
        written = writeAll(pending);
    return written ? 0 : 1;
}
