// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFile;
class QFileDevice;
class QSaveFile;

// The system calls the file writer and the folder set-up depend on, behind
// one object so that a test can make them fail the way a full disk, a locked
// folder, a read-only file or a file system without space reservation does,
// even when it runs as root, whom permissions do not stop. Each call gives
// the system's reason ("No space left on device") when it fails.
class FileSystemCalls
{
public:
    virtual ~FileSystemCalls() = default;

    // Creates the temporary file beside the target that an atomic replace needs.
    virtual bool openTemporary(QSaveFile &file, QString *reason);
    // Opens an existing file for reading and writing in place, unbuffered.
    virtual bool openInPlace(QFile &file, QString *reason);
    // One write at the file's position: a count below size is a short write
    // (the caller goes on with the rest), -1 a failure.
    virtual qint64 write(QFileDevice &file, const char *data, qint64 size, QString *reason);
    // Sets the first size bytes of the file aside on the disk, so that writing
    // within them cannot run out of space; false when that cannot be made sure.
    virtual bool reserve(QFile &file, qint64 size, QString *reason);
    // Flushes a file written in place to the disk.
    virtual bool sync(QFile &file, QString *reason);
    // Syncs the temporary file and renames it over the target.
    virtual bool commit(QSaveFile &file, QString *reason);
    // Makes a folder and any missing folders above it; true when it is there.
    virtual bool makeFolders(const QString &path);
    // Whether new files and folders can be made in an existing folder.
    virtual bool canWriteIn(const QString &folder);

    // The calls in use; a test installs its own and restores the real ones
    // with nullptr.
    static FileSystemCalls &current();
    static void install(FileSystemCalls *calls);
};
