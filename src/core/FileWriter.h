// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>

// Every file the program writes goes through here, so that no write can
// leave a file that is neither its old content nor its new one. The file is
// replaced atomically (temporary file beside it, then rename) on its
// symlink-resolved path, keeping its owner, permissions, ACLs and
// extended attributes; a file with a second name, or with an owner or
// attribute the new file cannot be given, is written in place instead. Where the folder takes no
// new file but the file itself is writable, the new bytes are written over
// the old ones only after a copy of the old bytes is safe in the backup
// folder and the disk has set the space aside; any failure then puts the
// old bytes back. Every write's count is checked.
class FileWriter
{
public:
    struct Result
    {
        bool ok = false;
        // The system's reason on failure ("No space left on device").
        QString error;
    };

    // Writes the parts one after another as the whole new content of path.
    static Result write(const QString &path, std::initializer_list<QByteArrayView> parts);
    static Result write(const QString &path, QByteArrayView data) { return write(path, {data}); }
    // For what only this user may read (journals, copies of old bytes):
    // the file is left 0600 whatever the umask or an older copy allowed.
    static Result writePrivate(const QString &path, QByteArrayView data);
    // Same, but refuses when path already exists.
    static Result create(const QString &path, QByteArrayView data);
    // Adds data at the end of path (made when missing), for a log that
    // grows while it is read. A failed append is cut off again, so the file
    // only ever holds whole appends.
    static Result append(const QString &path, QByteArrayView data);

    // Where the old bytes of an in-place write wait until it is complete:
    // the per-user state folder unless a caller (a test) names another.
    static QString backupFolder();
    static void setBackupFolder(const QString &folder);

    // Copies left behind by a run that ended in the middle of an in-place
    // write: the file they belong to and the copy of its old bytes.
    struct Backup
    {
        QString originalPath;
        QString copyPath;
    };
    static QList<Backup> leftoverBackups();
    static void discard(const Backup &backup);

    // Makes folder and any folder missing above it 0700 whatever the umask,
    // and makes folder itself 0700 if it was not: for the per-user state
    // (journals, backups), which holds other files' text.
    static bool makePrivateFolder(const QString &folder);

    // Why a file cannot be written there now (empty when it can): for
    // writers that do not say, such as QSettings.
    static QString whyNotWritable(const QString &path);

    enum class Access { Shared, Private };

private:
    static Result write(const QString &path, std::initializer_list<QByteArrayView> parts, Access access);
};
