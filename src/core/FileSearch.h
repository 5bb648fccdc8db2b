#pragma once

#include "core/TextFinder.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// The search of Find in Files over a list of files: every occurrence,
// overlapping ones included, reported as the 1-based line of its first
// byte. Each file is read once into a reused buffer and scanned from start
// to end, with lines counted only as far as the hits reach.
class FileSearch
{
public:
    using HitSink = std::function<void(qsizetype fileIndex, const std::vector<qint64> &lines)>;
    using ProgressSink = std::function<void(qsizetype filesSearched)>;

    explicit FileSearch(const TextFinder &finder) : m_finder(finder) {}

    // Searches the files in order; onHits hears every file with at least one
    // occurrence, in order. Unreadable files are skipped. onProgress, when
    // given, hears after each file how many are done. False when cancelled.
    bool run(const QStringList &files, const HitSink &onHits, const std::atomic<bool> *cancel = nullptr,
             const ProgressSink &onProgress = {});

    // The lines of all occurrences in one file; false when it could not be read.
    bool searchFile(const QString &path, std::vector<qint64> &lines);

    // The lines of all occurrences in a text, appended to lines.
    static void searchText(const TextFinder &finder, const char *data, qsizetype size, std::vector<qint64> &lines);

private:
    bool readFile(const QString &path);

    const TextFinder &m_finder;
    std::vector<char> m_buffer;
    qsizetype m_size = 0;
};
