// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
}

FaultyFileSystemCalls::FaultyFileSystemCalls(const QString &folder)
    : m_folder(QDir(folder).canonicalPath() + QLatin1Char('/'))
{
    FileSystemCalls::install(this);
}

FaultyFileSystemCalls::~FaultyFileSystemCalls()
{
    FileSystemCalls::install(nullptr);
}

bool FaultyFileSystemCalls::affects(const QString &path) const
{
    return inside(QFileInfo(path).absolutePath());
}

// A folder still to be made is judged by the nearest one that exists.
bool FaultyFileSystemCalls::inside(const QString &folder) const
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing) && !QDir(existing).isRoot())
        existing = QFileInfo(existing).absolutePath();
    return (QFileInfo(existing).canonicalFilePath() + QLatin1Char('/')).startsWith(m_folder);
}

bool FaultyFileSystemCalls::lateFailure(QString *reason)
{
    if (lateFailures <= 0)
        return false;
    --lateFailures;
    *reason = reasonOf(ENOSPC);
    return true;
}

bool FaultyFileSystemCalls::openTemporary(QSaveFile &file, QString *reason)
{
    // A read-only file is not replaced even where the folder would allow it.
    const bool readOnly = filesReadOnly && QFileInfo::exists(file.fileName());
    if ((folderLocked || readOnly) && affects(file.fileName())) {
        *reason = reasonOf(EACCES);
        return false;
    }
    return FileSystemCalls::openTemporary(file, reason);
}

bool FaultyFileSystemCalls::openInPlace(QFile &file, QString *reason)
{
    if (filesReadOnly && affects(file.fileName())) {
        *reason = reasonOf(EACCES);
        return false;
    }
    return FileSystemCalls::openInPlace(file, reason);
}

qint64 FaultyFileSystemCalls::allowedWrite(const QString &path, qint64 start, qint64 size, QString *reason)
{
    if (beforeWrite)
        beforeWrite(path);
    qint64 allowed = largestWrite >= 0 ? qMin(size, largestWrite) : size;
    // Overwriting reserved bytes needs no new space; anything beyond them does.
    const qint64 firstNew = qMax(m_reserved.value(path, 0), start);
    const auto newBytes = [start, firstNew](qint64 count) { return qMax<qint64>(0, start + count - firstNew); };
    if (freeBytes >= 0 && newBytes(allowed) > freeBytes)
        allowed -= newBytes(allowed) - freeBytes;
    if (allowed <= 0)
        *reason = reasonOf(ENOSPC);
    return qMax<qint64>(allowed, 0);
}

void FaultyFileSystemCalls::tookWrite(const QString &path, qint64 start, qint64 done)
{
    const qint64 firstNew = qMax(m_reserved.value(path, 0), start);
    if (done > 0 && freeBytes >= 0)
        freeBytes -= qMax<qint64>(0, start + done - firstNew);
}

qint64 FaultyFileSystemCalls::write(QFileDevice &file, const char *data, qint64 size, QString *reason)
{
    if (!affects(file.fileName()))
        return FileSystemCalls::write(file, data, size, reason);
    const qint64 start = file.pos();
    const qint64 allowed = allowedWrite(file.fileName(), start, size, reason);
    if (allowed == 0)
        return -1;
    const qint64 done = FileSystemCalls::write(file, data, allowed, reason);
    tookWrite(file.fileName(), start, done);
    return done;
}

bool FaultyFileSystemCalls::reserve(QFile &file, qint64 size, QString *reason)
{
    if (!affects(file.fileName()))
        return FileSystemCalls::reserve(file, size, reason);
    if (reserveError != 0) {
        *reason = reasonOf(reserveError);
        return false;
    }
    const qint64 needed = qMax<qint64>(0, size - file.size());
    if (freeBytes >= 0 && needed > freeBytes) {
        *reason = reasonOf(ENOSPC);
        return false;
    }
    if (!FileSystemCalls::reserve(file, size, reason))
        return false;
    if (freeBytes >= 0)
        freeBytes -= needed;
    m_reserved.insert(file.fileName(), size);
    return true;
}

bool FaultyFileSystemCalls::sync(QFile &file, QString *reason)
{
    if (affects(file.fileName()) && lateFailure(reason))
        return false;
    return FileSystemCalls::sync(file, reason);
}

bool FaultyFileSystemCalls::commit(QSaveFile &file, QString *reason)
{
    if (affects(file.fileName()) && lateFailure(reason)) {
        file.cancelWriting();
        return false;
    }
    return FileSystemCalls::commit(file, reason);
}

bool FaultyFileSystemCalls::makeFolders(const QString &path)
{
    if (folderLocked && !QFileInfo(path).isDir() && inside(path))
        return false;
    return FileSystemCalls::makeFolders(path);
}

bool FaultyFileSystemCalls::canWriteIn(const QString &folder)
{
    if (folderLocked && inside(folder))
        return false;
    return FileSystemCalls::canWriteIn(folder);
}

#ifdef Q_OS_UNIX
bool FaultyFileSystemCalls::injected(int error, const QString &path, QString *reason) const
{
    if (error == 0 || !affects(path))
        return false;
    *reason = reasonOf(error);
    return true;
}

int FaultyFileSystemCalls::createNew(const QString &path, unsigned mode, QString *reason)
{
    if (injected(folderLocked ? EACCES : 0, path, reason))
        return -1;
    return FileSystemCalls::createNew(path, mode, reason);
}

qint64 FaultyFileSystemCalls::writeFile(int fd, const QString &path, const char *data, qint64 size, QString *reason)
{
    if (!affects(path))
        return FileSystemCalls::writeFile(fd, path, data, size, reason);
    const qint64 start = ::lseek(fd, 0, SEEK_CUR);
    const qint64 allowed = allowedWrite(path, start, size, reason);
    if (allowed == 0)
        return -1;
    const qint64 done = FileSystemCalls::writeFile(fd, path, data, allowed, reason);
    tookWrite(path, start, done);
    return done;
}

bool FaultyFileSystemCalls::changeOwner(int fd, const QString &path, long long owner, long long group, QString *reason)
{
    return !injected(ownerError, path, reason) && FileSystemCalls::changeOwner(fd, path, owner, group, reason);
}

bool FaultyFileSystemCalls::setAttribute(int fd, const QString &path, const QByteArray &name,
                                         const QByteArray &value, QString *reason)
{
    return !injected(attributeError, path, reason) && FileSystemCalls::setAttribute(fd, path, name, value, reason);
}

bool FaultyFileSystemCalls::syncFile(int fd, const QString &path, QString *reason)
{
    if (injected(syncError, path, reason) || (affects(path) && lateFailure(reason)))
        return false;
    return FileSystemCalls::syncFile(fd, path, reason);
}

bool FaultyFileSystemCalls::closeFile(int fd, const QString &path, QString *reason)
{
    // The descriptor is closed either way, as the real call does.
    const bool closed = FileSystemCalls::closeFile(fd, path, reason);
    return !injected(closeError, path, reason) && closed;
}
#endif
