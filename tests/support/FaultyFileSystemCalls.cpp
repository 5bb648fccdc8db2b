// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

qint64 FaultyFileSystemCalls::write(QFileDevice &file, const char *data, qint64 size, QString *reason)
{
    if (!affects(file.fileName()))
        return FileSystemCalls::write(file, data, size, reason);
    if (beforeWrite)
        beforeWrite(file.fileName());
    qint64 allowed = largestWrite >= 0 ? qMin(size, largestWrite) : size;
    // Overwriting reserved bytes needs no new space; anything beyond them does.
    const qint64 start = file.pos();
    const qint64 firstNew = qMax(m_reserved.value(file.fileName(), 0), start);
    const auto newBytes = [start, firstNew](qint64 count) { return qMax<qint64>(0, start + count - firstNew); };
    if (freeBytes >= 0 && newBytes(allowed) > freeBytes)
        allowed -= newBytes(allowed) - freeBytes;
    if (allowed <= 0) {
        *reason = reasonOf(ENOSPC);
        return -1;
    }
    const qint64 done = FileSystemCalls::write(file, data, allowed, reason);
    if (done > 0 && freeBytes >= 0)
        freeBytes -= newBytes(done);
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
