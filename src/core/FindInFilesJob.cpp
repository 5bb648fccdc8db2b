// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FindInFilesJob.h"

#include "core/FolderWalk.h"
#include "core/NativeName.h"
#include "core/ParallelFileSearch.h"
#include "core/TextFinder.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// How often the thread reports: often enough to look live, seldom enough
// that a million hits do not flood the window's event queue.
const qint64 reportIntervalMs = 100;
const size_t batchLimit = 20000;
} // namespace

FindInFilesJob::FindInFilesJob(QObject *parent)
    : QObject(parent)
{
}

FindInFilesJob::~FindInFilesJob()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool FindInFilesJob::start(const FindRequest &request)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_running = true;
    m_workDone = false;
    m_thread = QThread::create([this, request] { work(request); });
    m_thread->start();
    return true;
}

void FindInFilesJob::cancel()
{
    m_cancel = true;
}

void FindInFilesJob::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Each batch goes out in an event of its own, posted only once the one
// before has been handed on: batches the thread found while the window was
// busy are then spread over several turns of the event loop, with painting
// and keys between them, instead of being appended all in one turn.
void FindInFilesJob::queueResults(FindResultBatch &&batch)
{
    std::lock_guard lock(m_pendingMutex);
    m_pending.push_back(std::move(batch));
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        post([this] { deliverResults(); });
    }
}

void FindInFilesJob::deliverResults()
{
    FindResultBatch batch;
    bool more = false;
    {
        std::lock_guard lock(m_pendingMutex);
        if (m_pending.empty()) {
            m_deliveryPosted = false;
            return;
        }
        batch = std::move(m_pending.front());
        m_pending.pop_front();
        more = !m_pending.empty();
        m_deliveryPosted = more;
    }
    emit resultsFound(batch);
    if (more)
        post([this] { deliverResults(); });
    else if (m_workDone)
        finish();
}

void FindInFilesJob::onWorkDone(bool cancelled)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_workDone = true;
    m_cancelled = cancelled;
    bool delivering = false;
    {
        std::lock_guard lock(m_pendingMutex);
        delivering = m_deliveryPosted;
    }
    // Otherwise the last delivery ends the job once it has handed its batch on.
    if (!delivering)
        finish();
}

void FindInFilesJob::finish()
{
    m_running = false;
    m_workDone = false;
    emit finished(m_cancelled);
}

void FindInFilesJob::work(const FindRequest &request)
{
    FolderWalk walk(request.folder, request.subfolders);
    std::atomic<qsizetype> listedFolders{0};
    auto source = [&walk, &listedFolders](std::vector<FoundFile> &files) {
        const bool more = walk.next(files);
        listedFolders.store(walk.foldersListed(), std::memory_order_relaxed);
        return more;
    };

    const TextFinder finder(request.text, request.caseSensitive);
    ParallelFileSearch search(finder);
    QElapsedTimer sinceReport;
    sinceReport.start();
    FindResultBatch batch;
    qsizetype searched = 0;
    bool sentAny = false;
    // While the walk goes on, the number of folders is the news; after it,
    // how many of the files are done.
    auto report = [&] {
        sinceReport.restart();
        if (!batch.isEmpty()) {
            queueResults(std::move(batch));
            batch = FindResultBatch();
            sentAny = true;
        }
        if (search.allFound()) {
            post([this, searched, total = search.filesFound()] { emit progress(searched, total); });
        } else {
            post([this, folders = listedFolders.load()] { emit foldersListed(folders); });
        }
    };
    const bool complete = search.run(source, [&](SearchedFile &file) {
        ++searched;
        if (!file.lines.empty()) {
            const auto path = qint32(batch.paths.size());
            batch.paths << NativeName::decode(file.path);
            for (qint64 line : file.lines)
                batch.hits.push_back({path, line});
        }
        // The first results go out at once, so they are on screen quickly.
        if (sinceReport.elapsed() >= reportIntervalMs || batch.hits.size() >= batchLimit
            || (!sentAny && !batch.isEmpty()))
            report();
    }, &m_cancel);
    report();
    post([this, complete] { onWorkDone(!complete); });
}
