// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace {
// The test's calls, not owned here; null means the real ones.
FileSystemCalls *installed = nullptr;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX
// Reads errno at once, before any later call can overwrite it.
bool answered(int result, QString *reason)
{
    if (result == 0)
        return true;
    *reason = systemReason(errno);
    return false;
}
#endif
}

FileSystemCalls &FileSystemCalls::current()
{
    // The real calls live for the whole run; an installed object takes precedence while it is set.
    static FileSystemCalls real;
    return installed ? *installed : real;
}

void FileSystemCalls::install(FileSystemCalls *calls)
{
    installed = calls;
}

bool FileSystemCalls::openTemporary(QSaveFile &file, QString *reason)
{
    // Unbuffered: a buffered write that fails only when the buffer is
    // flushed would be counted as written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    *reason = file.errorString();
    return false;
}

bool FileSystemCalls::openInPlace(QFile &file, QString *reason)
{
    if (file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return true;
    *reason = file.errorString();
    return false;
}

qint64 FileSystemCalls::write(QFileDevice &file, const char *data, qint64 size, QString *reason)
{
    const qint64 done = file.write(data, size);
    // A count below size is returned as it is; the caller writes the rest.
    if (done < 0)
        *reason = file.errorString();
    return done;
}

bool FileSystemCalls::reserve(QFile &file, qint64 size, QString *reason)
{
#ifdef Q_OS_UNIX
    // Nothing to set aside, so nothing can fail.
    if (size <= 0)
        return true;
    const int fd = file.handle();
    // posix_fallocate returns its error number instead of setting errno, so that number is what
    // gives the reason.
    const int error = posix_fallocate(fd, 0, size);
    if (error != 0) {
        *reason = systemReason(error);
        return false;
    }
    // Some file systems accept the call without setting blocks aside (glibc
    // emulates it, copy-on-write systems may ignore it): believe the blocks
    // the file now holds, not the answer.
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    // st_blocks counts 512-byte units whatever the file system's block size: setting aside 4096
    // bytes needs at least 8 of them.
    if (qint64(info.st_blocks) * 512 < size) {
        *reason = QStringLiteral("The file system could not set the space aside.");
        return false;
    }
    return true;
#else
    Q_UNUSED(file);
    Q_UNUSED(size);
    *reason = QStringLiteral("Space cannot be set aside on this system.");
    return false;
#endif
}

bool FileSystemCalls::sync(QFile &file, QString *reason)
{
#ifdef Q_OS_UNIX
    // The file was opened unbuffered, so Qt holds no bytes that fsync would miss.
    if (fsync(file.handle()) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    return true;
#else
    // Here flush only hands Qt's buffer to the system; it does not wait for the disk.
    if (file.flush())
        return true;
    *reason = file.errorString();
    return false;
#endif
}

bool FileSystemCalls::commit(QSaveFile &file, QString *reason)
{
    if (file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

bool FileSystemCalls::makeFolders(const QString &path)
{
    return QDir().mkpath(path);
}

bool FileSystemCalls::canWriteIn(const QString &folder)
{
    return QFileInfo(folder).isWritable();
}

#ifdef Q_OS_UNIX
int FileSystemCalls::createNew(const QString &path, unsigned mode, QString *reason)
{
    // O_EXCL makes the call fail when anything, a symbolic link included, already has that name;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0)
        *reason = systemReason(errno);
    return fd;
}

qint64 FileSystemCalls::writeFile(int fd, const QString &, const char *data, qint64 size, QString *reason)
{
    for (;;) {
        // A write interrupted by a signal before it wrote anything is tried again; any other
        // failure ends the loop, and a short count goes back to the caller.
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done >= 0)
            return done;
        if (errno != EINTR) {
            *reason = systemReason(errno);
            return -1;
        }
    }
}

bool FileSystemCalls::changeOwner(int fd, const QString &, long long owner, long long group, QString *reason)
{
    // An owner or group of -1 becomes the largest uid_t or gid_t value, which fchown takes as
    // leaving it unchanged.
    return answered(::fchown(fd, uid_t(owner), gid_t(group)), reason);
}

bool FileSystemCalls::changeMode(int fd, const QString &, unsigned mode, QString *reason)
{
    return answered(::fchmod(fd, mode_t(mode)), reason);
}

bool FileSystemCalls::setAttribute(int fd, const QString &, const QByteArray &name, const QByteArray &value,
                                   QString *reason)
{
    // Flags 0 create the attribute or replace a value it already has.
    return answered(::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0), reason);
}

bool FileSystemCalls::syncFile(int fd, const QString &, QString *reason)
{
    return answered(::fsync(fd), reason);
}

bool FileSystemCalls::closeFile(int fd, const QString &, QString *reason)
{
    return answered(::close(fd), reason);
}

bool FileSystemCalls::renameOver(const QString &from, const QString &to, QString *reason)
{
    return answered(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), reason);
}

bool FileSystemCalls::syncFolder(const QString &folder, QString *reason)
{
    // O_DIRECTORY makes the open fail when folder is not one; fsync on the folder flushes its
    // entries, among them a rename just made.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemReason(errno);
        return false;
    }
    const bool synced = answered(::fsync(fd), reason);
    ::close(fd);
    return synced;
}
#endif
