// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SymbolIndex.h"
#include "core/SymbolReferences.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

class TlvFuncs;
class DocumentManager;
class ProjectManager;
class frmDocument;

// The live symbol index of the open project and the open documents. Every
// scan runs on one worker thread, one job after the other, so the newest
// text always lands last; the editor only ever swaps in a finished
// snapshot and never waits for one. Edits are read after a short pause in
// typing, and only the edited file is scanned again.
class CodeIndex : public QObject
{
    Q_OBJECT
public:
    CodeIndex(TlvFuncs &tlv, DocumentManager &documents, ProjectManager &projects, QObject *parent = nullptr);
    ~CodeIndex() override;

    // The latest complete index; never blocks.
    SymbolIndex snapshot() const;
    // Every file of the project again, off the GUI thread.
    void reindexProject();
    // A document's unsaved text; scanned once typing has paused.
    void documentChanged(const QString &file, const QByteArray &text);
    // Every use of name in the project's files and the open documents (their
    // unsaved text), in compile order.
    QList<IdentifierUse> references(const QByteArray &name) const;

    // The open project's sources, absolute, in compile order.
    QStringList projectFiles() const;
    // How long typing must pause before an edit is read (milliseconds).
    void setDelay(int milliseconds) { m_delay.setInterval(milliseconds); }
    // Files larger than this are left out of the index (and reported).
    void setMaxFileBytes(qint64 bytes);
    // Queued or running work; for tests and the benchmark.
    bool isBusy() const { return m_delay.isActive() || m_running > 0; }

signals:
    void indexUpdated();
    // Project files left out because of their size.
    void filesSkipped(const QStringList &files);

private:
    struct Worker;

    void watchDocument(frmDocument *document);
    void documentClosed(frmDocument *document);
    void projectListChanged();
    // Project files not open in the editor are read again when they change on disk.
    void watchProjectFiles();
    void fileChangedOnDisk(const QString &file);
    void readPendingEdits();
    // A file's text as the editor has it, else as the disk has it.
    QByteArray textOf(const QString &file) const;
    bool wantsIndex(const QString &file) const;
    void post(std::function<void(Worker &)> job);
    void publish(const SymbolIndex &index);

    TlvFuncs &m_tlv;
    DocumentManager &m_documents;
    ProjectManager &m_projects;
    QThreadPool m_pool;
    std::shared_ptr<Worker> m_worker; // touched only by the jobs, one at a time
    int m_running = 0;
    bool m_posted = false; // a job has changed the worker's index
    mutable QMutex m_snapshotLock;
    SymbolIndex m_snapshot;
    QTimer m_delay;
    QHash<QString, QByteArray> m_pending;  // edits not yet handed to the worker
    QHash<QString, QByteArray> m_unsaved;  // open documents' text, by file
    QList<QPointer<frmDocument>> m_edited; // documents changed since the last read
    QHash<frmDocument *, QString> m_documentFile; // the name each document was read under
    QFileSystemWatcher m_disk;
    QString m_projectFile;
    QStringList m_projectFiles;
};
