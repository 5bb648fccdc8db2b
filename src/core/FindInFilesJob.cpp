#include "core/FindInFilesJob.h"

#include "core/FileSearch.h"
#include "core/FolderWalk.h"
#include "core/TextFinder.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// How often the thread reports: often enough to look live, seldom enough
// that a million hits do not flood the window's event queue.
const qint64 reportIntervalMs = 100;
const size_t batchLimit = 50000;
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

void FindInFilesJob::onWorkDone(bool cancelled)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(cancelled);
}

void FindInFilesJob::work(const FindRequest &request)
{
    QElapsedTimer sinceReport;
    sinceReport.start();
    const FolderWalkResult walk = FolderWalk::run(request.folder, request.subfolders, &m_cancel,
                                                  [this, &sinceReport](qsizetype folders) {
        if (sinceReport.elapsed() >= reportIntervalMs) {
            sinceReport.restart();
            post([this, folders] { emit foldersListed(folders); });
        }
    });
    if (walk.cancelled) {
        post([this] { onWorkDone(true); });
        return;
    }

    const qsizetype total = walk.files.size();
    post([this, total] { emit progress(0, total); });
    FindResultBatch batch;
    auto flush = [this, &batch, &sinceReport](qsizetype searched, qsizetype total) {
        sinceReport.restart();
        if (!batch.isEmpty()) {
            post([this, sent = std::move(batch)] { emit resultsFound(sent); });
            batch = FindResultBatch();
        }
        post([this, searched, total] { emit progress(searched, total); });
    };

    const TextFinder finder(request.text, request.caseSensitive);
    FileSearch search(finder);
    qsizetype searched = 0;
    const bool complete = search.run(walk.files,
        [&batch, &walk](qsizetype fileIndex, const std::vector<qint64> &lines) {
            const auto path = qint32(batch.paths.size());
            batch.paths << walk.files.at(fileIndex);
            for (qint64 line : lines)
                batch.hits.push_back({path, line});
        },
        &m_cancel,
        [&](qsizetype filesSearched) {
            searched = filesSearched;
            if (sinceReport.elapsed() >= reportIntervalMs || batch.hits.size() >= batchLimit)
                flush(searched, total);
        });
    flush(searched, total);
    post([this, complete] { onWorkDone(!complete); });
}
