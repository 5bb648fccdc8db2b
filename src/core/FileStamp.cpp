// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileStamp.h"

#include "core/NativeName.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Gives the default stamp (exists false, size -1) when the path cannot be read or is not a regular
// file, such as a folder or a device.
FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(NativeName::encode(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.m_device = quint64(info.st_dev);
    stamp.m_inode = quint64(info.st_ino);
    stamp.m_size = qint64(info.st_size);
    // Seconds and nanoseconds become one count: tv_sec 2 and tv_nsec 5 give 2000000005.
    stamp.m_modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.m_statusChangedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + qint64(info.st_ctim.tv_nsec);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.m_canonicalPath = info.canonicalFilePath();
    stamp.m_size = info.size();
    // Here the time has only millisecond precision, scaled to nanoseconds, and the status change
    // time stays 0.
    stamp.m_modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    stamp.m_exists = true;
    return stamp;
}

bool FileStamp::sameFile(const FileStamp &other) const
{
    if (!m_exists || !other.m_exists)
        return false;
#ifdef Q_OS_UNIX
    return m_device == other.m_device && m_inode == other.m_inode;
#else
    return m_canonicalPath.compare(other.m_canonicalPath, Qt::CaseInsensitive) == 0;
#endif
}

bool FileStamp::operator==(const FileStamp &other) const
{
    if (m_exists != other.m_exists)
        return false;
    // Two missing stamps are equal; a missing stamp never equals an existing one.
    return !m_exists
           || (sameFile(other) && m_size == other.m_size && m_modifiedNs == other.m_modifiedNs);
}
