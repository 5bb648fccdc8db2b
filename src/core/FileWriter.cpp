// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileWriter.h"

#include "core/FileSystemCalls.h"
#include "core/NativeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <memory>
#include <utility>

namespace {
QString chosenBackupFolder;

const QString copySuffix = QStringLiteral(".old");
const QString pathSuffix = QStringLiteral(".path");
const QString lockSuffix = QStringLiteral(".lock");

// The file a write really changes: a symbolic link stays a link to the new content.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

qint64 totalSize(std::initializer_list<QByteArrayView> parts)
{
    qint64 size = 0;
    for (const QByteArrayView part : parts)
        size += part.size();
    return size;
}

// A short count is not a failure by itself: the rest is written until the
// system either takes it all or says why not. writeOnce(data, size, reason)
// is one write call.
template<typename WriteOnce>
bool writeFully(QByteArrayView data, QString *reason, WriteOnce writeOnce)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = writeOnce(data.data() + done, data.size() - done, reason);
        if (written < 0)
            return false;
        if (written == 0) {
            *reason = QStringLiteral("The file system took none of the remaining %1 bytes.").arg(data.size() - done);
            return false;
        }
        done += written;
    }
    return true;
}

bool writeFully(QFileDevice &file, QByteArrayView data, QString *reason)
{
    return writeFully(data, reason, [&file](const char *bytes, qint64 size, QString *why) {
        return FileSystemCalls::current().write(file, bytes, size, why);
    });
}

bool writeParts(QFileDevice &file, std::initializer_list<QByteArrayView> parts, QString *reason)
{
    for (const QByteArrayView part : parts) {
        if (!writeFully(file, part, reason))
            return false;
    }
    return true;
}

bool readFully(QFile &file, QByteArray *content, QString *reason)
{
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    *content = std::move(data);
    return true;
}

FileWriter::Result failed(const QString &reason)
{
    return {false, reason};
}

// The copy of a file's old bytes that exists while the file is written in place.
class OldBytesCopy
{
public:
    bool keep(const QString &original, QByteArrayView bytes, QString *reason)
    {
        const QString folder = FileWriter::backupFolder();
        if (!FileWriter::makePrivateFolder(folder)) {
            *reason = QStringLiteral("The backup folder %1 cannot be made.").arg(folder);
            return false;
        }
        const QString base = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128));
        // Held while the write lasts: another program running at the same
        // time must not take this copy for one a crash left behind.
        m_lock = std::make_unique<QLockFile>(base + lockSuffix);
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            *reason = QStringLiteral("The backup folder %1 takes no new file.").arg(folder);
            m_lock.reset();
            return false;
        }
        m_backup = {original, base + copySuffix};
        // The copy is complete and synced before its name says whose it is,
        // so a name never points at half a copy.
        FileWriter::Result result = FileWriter::writePrivate(m_backup.copyPath, bytes);
        if (result.ok)
            result = FileWriter::writePrivate(base + pathSuffix, original.toUtf8());
        if (!result.ok) {
            *reason = QStringLiteral("No copy of the old file could be kept in %1: %2").arg(folder, result.error);
            discard();
            return false;
        }
        return true;
    }

    void discard() { FileWriter::discard(m_backup); }
    QString copyPath() const { return m_backup.copyPath; }

private:
    FileWriter::Backup m_backup;
    std::unique_ptr<QLockFile> m_lock;
};

bool restoreOldBytes(QFile &file, QByteArrayView old)
{
    QString ignored;
    return file.seek(0) && writeFully(file, old, &ignored) && file.resize(old.size())
           && FileSystemCalls::current().sync(file, &ignored);
}

// The folder refused a temporary file (folderReason says why); the file may
// still be writable itself.
FileWriter::Result writeInPlace(const QString &target, std::initializer_list<QByteArrayView> parts,
                                const QString &folderReason)
{
    if (!QFileInfo(target).isFile())
        return failed(folderReason);
    FileSystemCalls &calls = FileSystemCalls::current();
    QFile file(target);
    QString reason;
    if (!calls.openInPlace(file, &reason))
        return failed(reason);
    QByteArray old;
    if (!readFully(file, &old, &reason))
        return failed(reason);

    OldBytesCopy copy;
    if (!copy.keep(target, old, &reason))
        return failed(reason);

    const qint64 newSize = totalSize(parts);
    // Reserving the larger of the two sizes means the old bytes always fit
    // back in, whatever happens to the new ones.
    if (!calls.reserve(file, qMax(newSize, qint64(old.size())), &reason)) {
        // The reservation may have grown the file; the old bytes are untouched.
        file.resize(old.size());
        copy.discard();
        return failed(reason);
    }
    const bool written = file.seek(0) && writeParts(file, parts, &reason) && file.resize(newSize)
                         && calls.sync(file, &reason);
    if (written) {
        copy.discard();
        return {true, {}};
    }
    if (reason.isEmpty())
        reason = file.errorString();
    if (restoreOldBytes(file, old))
        copy.discard();
    else
        reason += QStringLiteral("\nThe old content is kept in ") + copy.copyPath();
    return failed(reason);
}

#ifdef Q_OS_UNIX
// The new file beside the target until it is renamed over it: removed if
// anything stops the replace first.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &target)
        : m_path(target + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 36))
    {
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0) {
            QString ignored;
            FileSystemCalls::current().closeFile(m_fd, m_path, &ignored);
        }
        if (m_created && !m_renamed)
            ::unlink(QFile::encodeName(m_path).constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool create(unsigned mode, QString *reason)
    {
        m_fd = FileSystemCalls::current().createNew(m_path, mode, reason);
        m_created = m_fd >= 0;
        return m_created;
    }
    // Once asked, the descriptor is gone whatever the answer.
    bool close(QString *reason)
    {
        const int fd = std::exchange(m_fd, -1);
        return FileSystemCalls::current().closeFile(fd, m_path, reason);
    }
    void renamed() { m_renamed = true; }
    int fd() const { return m_fd; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_created = false;
    bool m_renamed = false;
};

// The extended attributes of a file, POSIX ACLs among them, by name.
bool readAttributes(const QByteArray &file, QList<std::pair<QByteArray, QByteArray>> *attributes)
{
    ssize_t listSize = ::listxattr(file.constData(), nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP; // a file system without them: nothing to keep
    QByteArray names(listSize, '\0');
    listSize = ::listxattr(file.constData(), names.data(), size_t(names.size()));
    if (listSize < 0)
        return false;
    names.truncate(listSize);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::getxattr(file.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, '\0');
        const ssize_t read = ::getxattr(file.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read < 0)
            return false;
        value.truncate(read);
        attributes->append({name, value});
    }
    return true;
}

// Gives the new file what the old one carried besides its bytes. Owner
// first: a change of owner clears the set-id bits the mode then puts back,
// and an ACL is set last because setting the mode would rewrite its mask.
bool carryOver(const TemporaryFile &file, const struct stat &old, const QByteArray &oldName, QString *reason)
{
    FileSystemCalls &calls = FileSystemCalls::current();
    QList<std::pair<QByteArray, QByteArray>> attributes;
    if (!readAttributes(oldName, &attributes)) {
        *reason = QStringLiteral("The file's extended attributes cannot be read.");
        return false;
    }
    if (!calls.changeOwner(file.fd(), file.path(), old.st_uid, old.st_gid, reason)
        || !calls.changeMode(file.fd(), file.path(), old.st_mode & 07777, reason))
        return false;
    for (const auto &[name, value] : std::as_const(attributes)) {
        if (!calls.setAttribute(file.fd(), file.path(), name, value, reason))
            return false;
    }
    return true;
}

// A new file renamed over the old name. Where that would lose something
// the old file has (a second name, an owner or attribute this user cannot
// give), its bytes are written in place instead.
FileWriter::Result replace(const QString &target, std::initializer_list<QByteArrayView> parts, FileWriter::Access access)
{
    const bool isPrivate = access == FileWriter::Access::Private;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (existed && S_ISREG(old.st_mode) && old.st_nlink > 1 && !isPrivate)
        return writeInPlace(target, parts, {});

    FileSystemCalls &calls = FileSystemCalls::current();
    QString reason;
    if (existed && S_ISREG(old.st_mode)) {
        // A file its owner made read-only is not replaced behind its back,
        // though the folder would allow a new file in its place.
        QFile probe(target);
        if (!calls.openInPlace(probe, &reason))
            return failed(reason);
    }
    TemporaryFile temporary(target);
    if (!temporary.create(isPrivate ? 0600 : 0666, &reason))
        return writeInPlace(target, parts, reason);
    if (isPrivate) {
        // Whatever the umask, and whatever an older copy allowed.
        if (!calls.changeMode(temporary.fd(), temporary.path(), 0600, &reason))
            return failed(reason);
    } else if (existed && !carryOver(temporary, old, targetName, &reason)) {
        return writeInPlace(target, parts, reason);
    }

    const auto writeOnce = [&calls, &temporary](const char *bytes, qint64 size, QString *why) {
        return calls.writeFile(temporary.fd(), temporary.path(), bytes, size, why);
    };
    for (const QByteArrayView part : parts) {
        if (!writeFully(part, &reason, writeOnce))
            return failed(reason);
    }
    if (!calls.syncFile(temporary.fd(), temporary.path(), &reason) || !temporary.close(&reason))
        return failed(reason);
    if (!calls.renameOver(temporary.path(), target, &reason))
        return failed(reason);
    temporary.renamed();
    if (!calls.syncFolder(QFileInfo(target).absolutePath(), &reason))
        return failed(QStringLiteral("The file was written, but its folder could not be synced: ") + reason);
    return {true, {}};
}
#endif
}

FileWriter::Result FileWriter::write(const QString &path, std::initializer_list<QByteArrayView> parts)
{
    return write(path, parts, Access::Shared);
}

FileWriter::Result FileWriter::writePrivate(const QString &path, QByteArrayView data)
{
    return write(path, {data}, Access::Private);
}

FileWriter::Result FileWriter::write(const QString &path, std::initializer_list<QByteArrayView> parts, Access access)
{
    // Qt writes every name as UTF-8: one whose bytes are not would be
    // written under another name, beside the file it was read from.
    if (NativeName::hasEscapes(path))
        return failed(QStringLiteral("The file's name is not valid UTF-8; save it under another name."));
    const QString target = resolvedTarget(path);
    if (QFileInfo(target).isDir())
        return failed(QStringLiteral("This is a folder."));
#ifdef Q_OS_UNIX
    return replace(target, parts, access);
#else
    FileSystemCalls &calls = FileSystemCalls::current();
    QSaveFile file(target);
    // Qt's own fallback truncates the file before writing it; ours does not.
    file.setDirectWriteFallback(false);
    QString reason;
    if (!calls.openTemporary(file, &reason))
        return writeInPlace(target, parts, reason);
    if (!writeParts(file, parts, &reason)) {
        file.cancelWriting();
        return failed(reason);
    }
    Q_UNUSED(access); // a per-user folder is private there already
    if (!calls.commit(file, &reason))
        return failed(reason);
    return {true, {}};
#endif
}

FileWriter::Result FileWriter::create(const QString &path, QByteArrayView data)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return failed(QStringLiteral("The file already exists."));
    return write(path, data);
}

FileWriter::Result FileWriter::append(const QString &path, QByteArrayView data)
{
    QFile file(resolvedTarget(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failed(file.errorString());
    const qint64 oldSize = file.size();
    QString reason;
    if (writeFully(file, data, &reason))
        return {true, {}};
    file.resize(oldSize);
    return failed(reason);
}

QString FileWriter::backupFolder()
{
    if (!chosenBackupFolder.isEmpty())
        return chosenBackupFolder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("backups"));
}

void FileWriter::setBackupFolder(const QString &folder)
{
    chosenBackupFolder = folder;
}

QList<FileWriter::Backup> FileWriter::leftoverBackups()
{
    QList<Backup> found;
    const QDir folder(backupFolder());
    const QStringList names = folder.entryList({QStringLiteral("*") + pathSuffix}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile pathFile(folder.filePath(name));
        if (!pathFile.open(QIODevice::ReadOnly))
            continue;
        const QString original = QString::fromUtf8(pathFile.readAll());
        const QString base = folder.filePath(name.chopped(pathSuffix.size()));
        if (QFileInfo::exists(base + lockSuffix)) {
            // A write still in progress, unless its program has gone.
            QLockFile lock(base + lockSuffix);
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;
        }
        const QString copy = base + copySuffix;
        if (!original.isEmpty() && QFileInfo::exists(copy))
            found.append({original, copy});
    }
    return found;
}

void FileWriter::discard(const Backup &backup)
{
    if (backup.copyPath.isEmpty())
        return;
    // The name goes first: a copy without one is never offered.
    QFile::remove(backup.copyPath.chopped(copySuffix.size()) + pathSuffix);
    QFile::remove(backup.copyPath);
}

bool FileWriter::makePrivateFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    QStringList missing;
    QString at = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &name : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(name).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // chmod, not the mode of mkdir: the umask would take bits from that.
    const QFileInfo made(folder);
    const QByteArray name = QFile::encodeName(made.absoluteFilePath());
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return (info.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0;
#else
    return QDir().mkpath(folder);
#endif
}

QString FileWriter::whyNotWritable(const QString &path)
{
    const QString target = resolvedTarget(path);
    QSaveFile probe(target);
    probe.setDirectWriteFallback(false);
    QString reason;
    FileSystemCalls &calls = FileSystemCalls::current();
    if (!calls.openTemporary(probe, &reason)) {
        QFile file(target);
        if (!file.exists())
            return reason;
        return calls.openInPlace(file, &reason) ? QString() : reason;
    }
    const bool took = writeFully(probe, "\n", &reason);
    probe.cancelWriting();
    return took ? QString() : reason;
}
