// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecoveryJournal.h"

#include "core/FileWriter.h"
#include "core/TextFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QUrl>

#include <atomic>

namespace {
const QString lockName = QStringLiteral("lock");
const QString suffix = QStringLiteral(".journal");
const QByteArray magic = "Talvik recovery journal 1\n";
const QByteArray pathTag = "path ";
const QByteArray untitledTag = "untitled ";

std::unique_ptr<QLockFile> lockFolder(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(lockName));
    // Only a dead owner makes a lock stale, never its age: a program may
    // run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
}

RecoveryJournal::RecoveryJournal(const QString &root)
    : m_root(root)
{
}

RecoveryJournal::~RecoveryJournal()
{
    if (!m_lock)
        return;
    const bool empty = keys().isEmpty();
    m_lock->unlock();
    if (empty)
        QDir(m_folder).removeRecursively();
}

bool RecoveryJournal::start(QString *error)
{
    // The process's own count keeps two journals started within the same
    // millisecond (tests start several) out of each other's folder.
    static std::atomic<int> started{0};
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(++started);
    const QString folder = QDir(m_root).filePath(name);
    // The journals hold the text of files that may be private to this user.
    if (!FileWriter::makePrivateFolder(m_root) || !FileWriter::makePrivateFolder(folder)) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1.").arg(folder);
        return false;
    }
    m_lock = lockFolder(folder);
    if (!m_lock) {
        if (error)
            *error = QStringLiteral("Cannot lock the folder %1.").arg(folder);
        return false;
    }
    m_folder = folder;
    return true;
}

QString RecoveryJournal::journalPath(const QString &key) const
{
    return QDir(m_folder).filePath(key + suffix);
}

bool RecoveryJournal::write(const QString &key, const Entry &entry, QString *error)
{
    if (!isStarted())
        return false;
    const FileWriter::Result result = FileWriter::writePrivate(journalPath(key), encode(entry));
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

void RecoveryJournal::remove(const QString &key)
{
    if (isStarted())
        QFile::remove(journalPath(key));
}

QStringList RecoveryJournal::keys() const
{
    QStringList result;
    if (!isStarted())
        return result;
    for (const QString &file : QDir(m_folder).entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name))
        result << file.chopped(suffix.size());
    return result;
}

std::vector<RecoveryJournal::Abandoned> RecoveryJournal::claimAbandoned() const
{
    std::vector<Abandoned> result;
    const QStringList folders = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        const QString folder = QDir(m_root).filePath(name);
        if (folder == m_folder)
            continue;
        std::unique_ptr<QLockFile> lock = lockFolder(folder);
        if (!lock)
            continue; // its program is still running
        Abandoned abandoned{folder, readFolder(folder), std::move(lock)};
        if (abandoned.entries.empty())
            discard(abandoned);
        else
            result.push_back(std::move(abandoned));
    }
    return result;
}

std::vector<RecoveryJournal::Entry> RecoveryJournal::readFolder(const QString &folder)
{
    std::vector<Entry> entries;
    for (const QString &file : QDir(folder).entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name)) {
        QByteArray bytes;
        Entry entry;
        if (TextFile::read(QDir(folder).filePath(file), &bytes).ok && decode(bytes, &entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

void RecoveryJournal::discard(Abandoned &abandoned)
{
    if (abandoned.lock)
        abandoned.lock->unlock();
    QDir(abandoned.folder).removeRecursively();
    abandoned.entries.clear();
}

QByteArray RecoveryJournal::encode(const Entry &entry)
{
    QByteArray bytes = magic;
    if (entry.path.isEmpty())
        bytes += untitledTag + QUrl::toPercentEncoding(entry.untitledName);
    else
        bytes += pathTag + QUrl::toPercentEncoding(entry.path);
    bytes += "\n\n";
    bytes += entry.text;
    return bytes;
}

bool RecoveryJournal::decode(QByteArrayView bytes, Entry *entry)
{
    if (!bytes.startsWith(magic))
        return false;
    bytes = bytes.sliced(magic.size());
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0)
        return false;
    const QByteArrayView head = bytes.first(end);
    Entry result;
    if (head.startsWith(pathTag))
        result.path = QUrl::fromPercentEncoding(head.sliced(pathTag.size()).toByteArray());
    else if (head.startsWith(untitledTag))
        result.untitledName = QUrl::fromPercentEncoding(head.sliced(untitledTag.size()).toByteArray());
    else
        return false;
    result.text = bytes.sliced(end + 2).toByteArray();
    *entry = std::move(result);
    return true;
}
