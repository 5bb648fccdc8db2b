// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ParallelFileSearch.h"

#include "core/FileSearch.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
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

    // The next file to search, or false when there is none or the search stops.
    bool claim(SearchedFile &file, FoundFile &found);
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
};

bool Pipeline::claim(SearchedFile &file, FoundFile &found)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopped || cancelled())
            return false;
        if (m_nextToSearch < qsizetype(m_files.size())) {
            file.index = m_nextToSearch++;
            found = std::move(m_files[size_t(file.index)]);
            return true;
        }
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
        SearchedFile file;
        FoundFile found;
        while (pipeline.claim(file, found)) {
            const FileSearch::Outcome outcome = search.searchFile(found, file.lines, cancel);
            file.path = std::move(found.path);
            found = FoundFile(); // the folder closes as soon as its last file is searched
            if (outcome == FileSearch::Outcome::Cancelled) {
                pipeline.stop();
                return;
            }
            if (m_formatter && !file.lines.empty())
                m_formatter(file);
            pipeline.finish(std::move(file));
            file = SearchedFile();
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
