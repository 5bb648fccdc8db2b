// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FoundFile.h"
#include "core/TextFinder.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <vector>

// One file as the search hands it on.
struct SearchedFile
{
    qsizetype index = 0;       // in search order, from 0
    QByteArray path;           // native, as the walk found it
    std::vector<qint64> lines; // 1-based line of every occurrence
    QByteArray text;           // whatever the caller's formatter made of it
};

// Searches files on several threads at once while they are still being
// found, and hands them on strictly in search order. The source is asked
// for more files whenever a thread runs out, by one thread at a time, so
// the walk and the search overlap and no thread sits idle while files wait.
class ParallelFileSearch
{
public:
    // Appends the next files to search; false when there are no more.
    using Source = std::function<bool(std::vector<FoundFile> &files)>;
    // Runs on a search thread, files in any order: the place for work that
    // should be shared out, such as formatting output. Only files with hits.
    using Formatter = std::function<void(SearchedFile &file)>;
    // Every file, hits or not, in search order, one call at a time.
    using Receiver = std::function<void(SearchedFile &file)>;

    // threads 0: one per processor, at most 8.
    explicit ParallelFileSearch(const TextFinder &finder, int threads = 0);

    void setFormatter(Formatter formatter) { m_formatter = std::move(formatter); }
    // On by default: small files are read many at a time where the system
    // allows it (see BatchFileReader); off, every file is read the plain way.
    void setBatchReading(bool on) { m_batchReading = on; }

    // False when cancelled; what was found before is handed on in order,
    // without gaps.
    bool run(const Source &source, const Receiver &receive, const std::atomic<bool> *cancel = nullptr);

    // The files the source has given so far, and whether it has given all;
    // safe to read from the receiver.
    qsizetype filesFound() const { return m_filesFound.load(std::memory_order_relaxed); }
    bool allFound() const { return m_allFound.load(std::memory_order_relaxed); }

    static int defaultThreads();

private:
    const TextFinder &m_finder;
    int m_threads;
    Formatter m_formatter;
    bool m_batchReading = true;
    std::atomic<qsizetype> m_filesFound{0};
    std::atomic<bool> m_allFound{false};
};
