// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/CrashRecovery.h"

#include "common/TlvFuncs.h"
#include "core/FileWriter.h"
#include "core/TextFile.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"

#include <Qsci/qsciscintilla.h>

CrashRecovery::CrashRecovery(TlvFuncs &tlv, DocumentManager &documents, const QString &root, QObject *parent)
    : QObject(parent)
    , m_tlv(tlv)
    , m_documents(documents)
    , m_journal(root)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &CrashRecovery::writePending);
    connect(&m_documents, &DocumentManager::documentCreated, this, &CrashRecovery::attach);
    connect(&m_documents, &DocumentManager::documentSaved, this, &CrashRecovery::forget);
}

int CrashRecovery::start()
{
    const int restored = offerRestore();
    for (frmDocument *document : m_documents.documents()) {
        attach(document);
        if (document->edited != 0)
            changed(document);
    }
    return restored;
}

void CrashRecovery::attach(frmDocument *document)
{
    if (m_keys.contains(document))
        return;
    m_keys.insert(document, QString());
    connect(document, &frmDocument::changed, this, [this, document] { changed(document); });
    connect(document, &frmDocument::closed, this, [this, document] { forget(document); });
    connect(document, &QObject::destroyed, this, [this, document] {
        m_pending.remove(document);
        const QString key = m_keys.take(document);
        if (!key.isEmpty())
            m_journal.remove(key);
    });
}

void CrashRecovery::changed(frmDocument *document)
{
    m_pending.insert(document);
    // Not restarted by later changes: steady typing still gets its journal
    // written every few seconds.
    if (!m_timer.isActive())
        m_timer.start();
}

void CrashRecovery::forget(frmDocument *document)
{
    m_pending.remove(document);
    auto it = m_keys.find(document);
    if (it == m_keys.end() || it->isEmpty())
        return;
    m_journal.remove(*it);
    it->clear();
}

void CrashRecovery::flush()
{
    m_timer.stop();
    writePending();
}

void CrashRecovery::writePending()
{
    const QSet<frmDocument *> pending = std::exchange(m_pending, {});
    for (frmDocument *document : pending) {
        auto it = m_keys.find(document);
        if (it == m_keys.end() || document->isClosed())
            continue;
        // Undone back to its saved text: there is nothing left to recover.
        if (document->edited == 0) {
            if (!it->isEmpty())
                m_journal.remove(*it);
            it->clear();
            continue;
        }
        if (it->isEmpty())
            *it = QString::number(++m_nextKey);
        RecoveryJournal::Entry entry;
        const bool untitled = document->name().startsWith(QLatin1String("Document"));
        (untitled ? entry.untitledName : entry.path) = document->name();
        entry.text = document->content().toByteArray();
        // A journal that cannot be written is only a lost safety net: the
        // document itself is untouched, so there is nothing to interrupt
        // the user with. The next change tries again.
        if (m_journal.isStarted() || m_journal.start())
            m_journal.write(*it, entry);
    }
}

int CrashRecovery::offerRestore()
{
    std::vector<RecoveryJournal::Abandoned> runs = m_journal.claimAbandoned();
    QList<FileWriter::Backup> backups = FileWriter::leftoverBackups();
    if (runs.empty() && backups.isEmpty())
        return 0;
    int restored = 0;
    QList<FileWriter::Backup> done;
    if (askToRestore(runs, backups)) {
        QSet<QString> journalled;
        for (const RecoveryJournal::Abandoned &run : runs) {
            for (const RecoveryJournal::Entry &entry : run.entries) {
                if (m_documents.restoreDocument(entry.path, entry.text))
                    ++restored;
                journalled.insert(entry.path);
            }
        }
        for (const FileWriter::Backup &backup : std::as_const(backups)) {
            // A journal of the same file holds the newer text: the edits that
            // were being saved, or made after.
            if (journalled.contains(backup.originalPath)) {
                done.append(backup);
                continue;
            }
            QByteArray old;
            if (!TextFile::read(backup.copyPath, &old).ok)
                continue; // kept for the next start rather than lost
            if (m_documents.restoreDocument(backup.originalPath, old))
                ++restored;
            done.append(backup);
        }
    } else {
        done = backups;
    }
    for (RecoveryJournal::Abandoned &run : runs)
        RecoveryJournal::discard(run);
    for (const FileWriter::Backup &backup : std::as_const(done))
        FileWriter::discard(backup);
    return restored;
}

bool CrashRecovery::askToRestore(const std::vector<RecoveryJournal::Abandoned> &runs,
                                 const QList<FileWriter::Backup> &backups)
{
    QStringList names;
    for (const RecoveryJournal::Abandoned &run : runs) {
        for (const RecoveryJournal::Entry &entry : run.entries)
            names << (entry.path.isEmpty() ? entry.untitledName : entry.path);
    }
    QString text = QStringLiteral("Talvik did not end properly last time.");
    if (!names.isEmpty())
        text += QStringLiteral(" These documents had changes that were not saved:\n\n%1").arg(names.join(QLatin1Char('\n')));
    if (!backups.isEmpty()) {
        QStringList files;
        for (const FileWriter::Backup &backup : backups)
            files << backup.originalPath;
        text += QStringLiteral("%1These files were being saved when it stopped, so each may hold part of its new "
                               "text; what it held before was kept:\n\n%2")
                    .arg(names.isEmpty() ? QStringLiteral(" ") : QStringLiteral("\n\n"), files.join(QLatin1Char('\n')));
    }
    text += QStringLiteral("\n\nRestore them? Each comes back as a changed document; nothing is written "
                           "to its file until you save it. No discards the changes.");
    return m_tlv.prompter().message(text, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
}
