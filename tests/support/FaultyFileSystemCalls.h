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
#ifdef Q_OS_UNIX
    int syncError = 0;      // the error a new file's sync fails with
    int closeError = 0;     // the error a new file's close fails with
    int ownerError = 0;     // the error giving a new file an owner fails with
    int attributeError = 0; // the error setting an extended attribute fails with
#endif

    bool openTemporary(QSaveFile &file, QString *reason) override;
    bool openInPlace(QFile &file, QString *reason) override;
    qint64 write(QFileDevice &file, const char *data, qint64 size, QString *reason) override;
    bool reserve(QFile &file, qint64 size, QString *reason) override;
    bool sync(QFile &file, QString *reason) override;
    bool commit(QSaveFile &file, QString *reason) override;
    bool makeFolders(const QString &path) override;
    bool canWriteIn(const QString &folder) override;
#ifdef Q_OS_UNIX
    int createNew(const QString &path, unsigned mode, QString *reason) override;
    qint64 writeFile(int fd, const QString &path, const char *data, qint64 size, QString *reason) override;
    bool changeOwner(int fd, const QString &path, long long owner, long long group, QString *reason) override;
    bool setAttribute(int fd, const QString &path, const QByteArray &name, const QByteArray &value,
                      QString *reason) override;
    bool syncFile(int fd, const QString &path, QString *reason) override;
    bool closeFile(int fd, const QString &path, QString *reason) override;
#endif

private:
    bool affects(const QString &path) const;
    bool inside(const QString &folder) const;
    bool lateFailure(QString *reason);
    // How much of a write of size at start the disk takes; 0 when none.
    qint64 allowedWrite(const QString &path, qint64 start, qint64 size, QString *reason);
    void tookWrite(const QString &path, qint64 start, qint64 done);
    bool injected(int error, const QString &path, QString *reason) const;

    QString m_folder;
    QHash<QString, qint64> m_reserved;
};
