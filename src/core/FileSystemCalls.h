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

#ifdef Q_OS_UNIX
    // The calls of a replace done by hand, where QSaveFile would not say
    // that a sync or a close failed, nor let the new file take the old one's
    // owner and attributes.
    // Makes path, which must not exist yet, with the permission bits mode
    // (less the umask); its descriptor, or -1.
    virtual int createNew(const QString &path, unsigned mode, QString *reason);
    // One write at the descriptor's position, counted as write() above.
    virtual qint64 writeFile(int fd, const QString &path, const char *data, qint64 size, QString *reason);
    // Gives the file the owner and group (-1 leaves one as it is).
    virtual bool changeOwner(int fd, const QString &path, long long owner, long long group, QString *reason);
    // Sets the permission bits, the umask aside.
    virtual bool changeMode(int fd, const QString &path, unsigned mode, QString *reason);
    // Sets one extended attribute (POSIX ACLs are such attributes).
    virtual bool setAttribute(int fd, const QString &path, const QByteArray &name, const QByteArray &value,
                              QString *reason);
    // Flushes the file's bytes and size to the disk.
    virtual bool syncFile(int fd, const QString &path, QString *reason);
    // Closes the descriptor, which is gone whatever the answer; some file
    // systems report a failed write only here.
    virtual bool closeFile(int fd, const QString &path, QString *reason);
    virtual bool renameOver(const QString &from, const QString &to, QString *reason);
    // Makes a rename in folder last through a power cut.
    virtual bool syncFolder(const QString &folder, QString *reason);
#endif

    // The calls in use; a test installs its own and restores the real ones
    // with nullptr.
    static FileSystemCalls &current();
    static void install(FileSystemCalls *calls);
};
