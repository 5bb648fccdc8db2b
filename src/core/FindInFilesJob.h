// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FindResultBatch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class QThread;

struct FindRequest
{
    QString folder;
    QString text;
    bool subfolders = true;
    bool caseSensitive = false;
};

// Runs one Find in Files (the walk, then the search) on a thread of its
// own, so the window stays responsive. Results, progress and the end arrive
// as signals on the job's own thread, in the order of the search.
class FindInFilesJob : public QObject
{
    Q_OBJECT
public:
    explicit FindInFilesJob(QObject *parent = nullptr);
    ~FindInFilesJob() override;

    // False when a search is still running.
    bool start(const FindRequest &request);
    // The search stops soon; finished() still follows.
    void cancel();
    // Until finished() is emitted, results still being handed on included.
    bool isRunning() const { return m_running; }

signals:
    void foldersListed(qsizetype folders);
    void progress(qsizetype filesSearched, qsizetype filesTotal);
    void resultsFound(const FindResultBatch &batch);
    void finished(bool cancelled);

private:
    void work(const FindRequest &request);
    void post(std::function<void()> call);
    void queueResults(FindResultBatch &&batch);
    void deliverResults();
    void onWorkDone(bool cancelled);
    void finish();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    bool m_workDone = false;
    bool m_cancelled = false;
    // Batches the thread has found and the window has not yet been given.
    std::mutex m_pendingMutex;
    std::deque<FindResultBatch> m_pending;
    bool m_deliveryPosted = false;
};
