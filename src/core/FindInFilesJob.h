// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FindResultBatch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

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
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void foldersListed(qsizetype folders);
    void progress(qsizetype filesSearched, qsizetype filesTotal);
    void resultsFound(const FindResultBatch &batch);
    void finished(bool cancelled);

private:
    void work(const FindRequest &request);
    void post(std::function<void()> call);
    void onWorkDone(bool cancelled);

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
};
