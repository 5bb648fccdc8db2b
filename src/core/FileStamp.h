// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What a file on disk is and how it stood at one moment: which file it is
// (device and inode where the system has them, the canonical path
// elsewhere), its size and its modification time. Two stamps of the same
// path that differ mean another program changed, replaced or removed it.
class FileStamp
{
public:
    // Follows symbolic links: the stamp is that of the file a link points to.
    static FileStamp of(const QString &path);

    bool exists() const { return m_exists; }
    // The same file, whatever path reached it.
    bool sameFile(const FileStamp &other) const;
    // Unchanged since this stamp was taken: the same file, size and time.
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
    // Touched since this stamp (status change time, which no program can
    // set back), though maybe only its owner or permissions: a caller that
    // must know compares the bytes.
    bool touchedSince(const FileStamp &other) const { return m_statusChangedNs != other.m_statusChangedNs; }

private:
    bool m_exists = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QString m_canonicalPath;
    qint64 m_size = -1;
    qint64 m_modifiedNs = 0;
    qint64 m_statusChangedNs = 0;
};
