// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>

// Every file the program writes goes through here, so that no write can
// leave a file that is neither its old content nor its new one. The file is
// replaced atomically (temporary file beside it, then rename) on its
// symlink-resolved path, keeping its permissions. Where the folder takes no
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

    // Why a file cannot be written there now (empty when it can): for
    // writers that do not say, such as QSettings.
    static QString whyNotWritable(const QString &path);
};
