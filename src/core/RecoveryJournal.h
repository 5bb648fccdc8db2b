// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

// Copies of unsaved documents, so that a run that ends without its exit
// sequence (killed, crashed, power lost) does not take the edits with it.
// Each running program keeps its journals in a folder of its own, held by a
// lock file; a folder whose lock is stale belongs to a run that did not end
// cleanly, and only such folders are ever claimed by another run.
class RecoveryJournal
{
public:
    struct Entry
    {
        QString path;         // the file the text belongs to; empty for an untitled document
        QString untitledName; // "Document 3", for an untitled document
        QByteArray text;
    };

    // The journals of one run that did not end cleanly, claimed (locked) by this run.
    struct Abandoned
    {
        QString folder;
        std::vector<Entry> entries;
        std::shared_ptr<QLockFile> lock;
    };

    // root is the folder that holds one folder per running program.
    explicit RecoveryJournal(const QString &root);
    // Releases the lock; the folder goes too when no journal is left in it.
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal &) = delete;
    RecoveryJournal &operator=(const RecoveryJournal &) = delete;

    // Makes and locks this run's folder; false (with the reason) when it cannot.
    bool start(QString *error = nullptr);
    bool isStarted() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }

    // Replaces the journal under key in one step; false with the reason when it fails.
    bool write(const QString &key, const Entry &entry, QString *error = nullptr);
    void remove(const QString &key);
    QStringList keys() const;

    // Claims every other run's folder whose lock is stale. Folders without
    // a journal are removed on the way.
    std::vector<Abandoned> claimAbandoned() const;
    // Removes a claimed folder with its journals.
    static void discard(Abandoned &abandoned);

    static QByteArray encode(const Entry &entry);
    static bool decode(QByteArrayView bytes, Entry *entry);

private:
    QString journalPath(const QString &key) const;
    static std::vector<Entry> readFolder(const QString &folder);

    QString m_root;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
