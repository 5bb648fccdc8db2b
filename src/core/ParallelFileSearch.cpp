// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ParallelFileSearch.h"

#include "core/BatchFileReader.h"
#include "core/FileSearch.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// What the search threads share, all under one lock: the files found so
// far, who is asking the source, and the finished files waiting for their
// turn to be handed on.
class Pipeline
{
public:
    Pipeline(const ParallelFileSearch::Source &source, const ParallelFileSearch::Receiver &receive,
             const std::atomic<bool> *cancel, std::atomic<qsizetype> &found, std::atomic<bool> &allFound)
        : m_source(source), m_receive(receive), m_cancel(cancel), m_found(found), m_allFound(allFound)
    {
    }

    // The next files to search, at least one and at most `most`, or false
    // when there is none or the search stops.
    bool claim(std::vector<SearchedFile> &files, std::vector<FoundFile> &found, int most);
    void finish(SearchedFile &&file);
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    bool stopped()
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }

private:
    const ParallelFileSearch::Source &m_source;
    const ParallelFileSearch::Receiver &m_receive;
    const std::atomic<bool> *m_cancel;
    std::atomic<qsizetype> &m_found;
    std::atomic<bool> &m_allFound;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<FoundFile> m_files;
    qsizetype m_nextToSearch = 0;
    bool m_sourceDone = false;
    bool m_asking = false; // one thread is asking the source
    bool m_stopped = false;
    std::map<qsizetype, SearchedFile> m_waiting;
    qsizetype m_nextToHand = 0;
    bool m_handing = false; // one thread is handing files on
    // Files already handed on, emptied but keeping their buffers: reusing
    // them spares an allocation, and the page faults of fresh memory, for
    // every file with hits.
    std::vector<SearchedFile> m_spare;

    void keepSpare(SearchedFile &&file);
};

void Pipeline::keepSpare(SearchedFile &&file)
{
    // A buffer grown for a file with a huge number of hits is let go, so
    // one such file does not hold its memory for the rest of the search.
    const size_t largest = size_t(1) << 20;
    if (m_spare.size() >= 128 || file.lines.capacity() * sizeof(qint64) > largest || size_t(file.text.capacity()) > largest)
        return;
    file.lines.clear();
    file.text.resize(0);
    file.path = QByteArray();
    m_spare.push_back(std::move(file));
}

bool Pipeline::claim(std::vector<SearchedFile> &files, std::vector<FoundFile> &found, int most)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopped || cancelled())
            return false;
        // Whatever is there now, never waiting to fill the batch.
        while (m_nextToSearch < qsizetype(m_files.size()) && int(files.size()) < most) {
            SearchedFile &file = files.emplace_back();
            if (!m_spare.empty()) {
                file = std::move(m_spare.back());
                m_spare.pop_back();
            }
            file.index = m_nextToSearch++;
            found.push_back(std::move(m_files[size_t(file.index)]));
        }
        if (!files.empty())
            return true;
        if (m_sourceDone)
            return false;
        if (m_asking) {
            m_changed.wait(lock);
            continue;
        }
        m_asking = true;
        lock.unlock();
        std::vector<FoundFile> more;
        bool any = true;
        while (more.empty() && any && !cancelled())
            any = m_source(more);
        lock.lock();
        m_asking = false;
        for (FoundFile &found : more)
            m_files.push_back(std::move(found));
        m_found.store(qsizetype(m_files.size()), std::memory_order_relaxed);
        if (!any) {
            m_sourceDone = true;
            m_allFound.store(true, std::memory_order_relaxed);
        }
        m_changed.notify_all();
    }
}

// The thread that finishes the file next in turn hands it on, and every
// file after it that is already waiting; the others only leave theirs.
void Pipeline::finish(SearchedFile &&file)
{
    std::unique_lock lock(m_mutex);
    const qsizetype index = file.index;
    m_waiting.emplace(index, std::move(file));
    if (m_handing)
        return;
    m_handing = true;
    // A Cancel from the receiver stops the hand-off at once, even with
    // later files already searched and waiting.
    for (auto it = m_waiting.find(m_nextToHand); it != m_waiting.end() && !cancelled();
         it = m_waiting.find(m_nextToHand)) {
        SearchedFile next = std::move(it->second);
        m_waiting.erase(it);
        ++m_nextToHand;
        lock.unlock();
        m_receive(next);
        lock.lock();
        keepSpare(std::move(next));
    }
    m_handing = false;
}

} // namespace

ParallelFileSearch::ParallelFileSearch(const TextFinder &finder, int threads)
    : m_finder(finder)
    , m_threads(threads > 0 ? threads : defaultThreads())
{
}

int ParallelFileSearch::defaultThreads()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

bool ParallelFileSearch::run(const Source &source, const Receiver &receive, const std::atomic<bool> *cancel)
{
    m_filesFound = 0;
    m_allFound = false;
    Pipeline pipeline(source, receive, cancel, m_filesFound, m_allFound);
    auto work = [this, &pipeline, cancel] {
        FileSearch search(m_finder);
        std::optional<BatchFileReader> reader;
        if (m_batchReading && !m_finder.isEmpty())
            reader.emplace();
        const int most = reader && reader->isAvailable() ? BatchFileReader::batchSize : 1;
        std::vector<SearchedFile> files;
        std::vector<FoundFile> found;
        while (pipeline.claim(files, found, most)) {
            const bool batched = found.size() > 1;
            if (batched)
                reader->read(found.data(), int(found.size()));
            for (size_t i = 0; i < files.size(); ++i) {
                if (pipeline.cancelled())
                    return;
                SearchedFile &file = files[i];
                qsizetype size = 0;
                const char *whole = batched ? reader->wholeFile(int(i), &size) : nullptr;
                FileSearch::Outcome outcome = FileSearch::Outcome::Searched;
                if (whole)
                    FileSearch::searchText(m_finder, whole, size, file.lines);
                else
                    outcome = search.searchFile(found[i], file.lines, cancel);
                file.path = std::move(found[i].path);
                found[i] = FoundFile(); // the folder closes as soon as its last file is searched
                if (outcome == FileSearch::Outcome::Cancelled) {
                    pipeline.stop();
                    return;
                }
                if (m_formatter && !file.lines.empty())
                    m_formatter(file);
                pipeline.finish(std::move(file));
            }
            files.clear();
            found.clear();
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < m_threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return !pipeline.stopped() && !pipeline.cancelled();
}
