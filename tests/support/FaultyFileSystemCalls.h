// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FileSystemCalls.h"

#include <QHash>
#include <QString>

#include <functional>

// File system calls that fail the way real disks and folders do, for the
// files below one folder only: a folder that takes no new file, files that
// are read-only, a disk with a number of bytes left, a file system without
// space reservation, a sync that reports a late failure. Unlike permissions
// these hold for root too. Installed while it lives.
class FaultyFileSystemCalls : public FileSystemCalls
{
public:
    explicit FaultyFileSystemCalls(const QString &folder);
    ~FaultyFileSystemCalls() override;

    bool folderLocked = false;       // no new file or folder can be made in the folder
    bool filesReadOnly = false;      // no file there can be replaced or opened for writing
    qint64 freeBytes = -1;           // bytes the disk still takes; below 0 no limit
    qint64 largestWrite = -1;        // a longer write comes back short; below 0 no limit
    int reserveError = 0;            // the error space reservation fails with
    int lateFailures = 0;            // this many commits or syncs fail with ENOSPC
    std::function<void(const QString &)> beforeWrite; // sees the path of every write

    bool openTemporary(QSaveFile &file, QString *reason) override;
    bool openInPlace(QFile &file, QString *reason) override;
    qint64 write(QFileDevice &file, const char *data, qint64 size, QString *reason) override;
    bool reserve(QFile &file, qint64 size, QString *reason) override;
    bool sync(QFile &file, QString *reason) override;
    bool commit(QSaveFile &file, QString *reason) override;
    bool makeFolders(const QString &path) override;
    bool canWriteIn(const QString &folder) override;

private:
    bool affects(const QString &path) const;
    bool inside(const QString &folder) const;
    bool lateFailure(QString *reason);

    QString m_folder;
    QHash<QString, qint64> m_reserved;
};
