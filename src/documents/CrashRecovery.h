// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FileWriter.h"
#include "core/RecoveryJournal.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class TlvFuncs;
class DocumentManager;
class frmDocument;

// Journals every changed document of this run, and at start offers back the
// documents of a run that ended without its exit sequence, and the old
// content of files that run was in the middle of writing in place. A document's
// journal is written at most a few seconds after its last change and goes
// when the document is saved or closed.
class CrashRecovery : public QObject
{
    Q_OBJECT
public:
    // root: the per-user folder that holds one folder per running program.
    CrashRecovery(TlvFuncs &tlv, DocumentManager &documents, const QString &root, QObject *parent = nullptr);

    // Offers to restore what runs that did not end cleanly left behind, and
    // from then on follows the documents' changes. This run's own journal
    // folder (and its lock, which costs a disk sync) is made only when the
    // first change is written, so a start without edits never waits for the
    // disk. Returns the number of documents restored.
    int start();

    // How soon after a change its journal is written.
    static constexpr int delayMs = 2000;
    // Writes every pending journal now.
    void flush();
    const RecoveryJournal &journal() const { return m_journal; }

private:
    void attach(frmDocument *document);
    void changed(frmDocument *document);
    void forget(frmDocument *document);
    void writePending();
    int offerRestore();
    bool askToRestore(const std::vector<RecoveryJournal::Abandoned> &runs, const QList<FileWriter::Backup> &backups);

    TlvFuncs &m_tlv;
    DocumentManager &m_documents;
    RecoveryJournal m_journal;
    QHash<frmDocument *, QString> m_keys;
    QSet<frmDocument *> m_pending;
    QTimer m_timer;
    int m_nextKey = 0;
};
