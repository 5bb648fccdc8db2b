// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextFile.h"

#include "core/FileWriter.h"
#include "core/NativeName.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TextFile::Result tooLarge(qint64 maxBytes)
{
    TextFile::Result result{false, QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes)};
    result.tooLarge = true;
    return result;
}

#ifdef Q_OS_UNIX
// Looked at on the open descriptor, so nothing put in the file's place
// after a look at its name is read. Non-blocking: opening a FIFO would
// otherwise wait for a writer for good. Names that are not UTF-8 (an old
// "lat\xe9.qc", kept with its bytes escaped) are opened by their own bytes.
TextFile::Result open(const QString &path, QFile &file, qint64 maxBytes)
{
    const QByteArray native = NativeName::hasEscapes(path) ? NativeName::encode(path) : QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {false, errno == ENOENT ? QStringLiteral("The file does not exist.") : qt_error_string(errno)};
    struct stat info {};
    TextFile::Result refused{true, {}};
    if (::fstat(fd, &info) != 0)
        refused = {false, qt_error_string(errno)};
    else if (!S_ISREG(info.st_mode))
        refused = {false, QStringLiteral("This is not a file.")};
    else if (maxBytes >= 0 && info.st_size > maxBytes)
        refused = tooLarge(maxBytes);
    if (!refused.ok) {
        ::close(fd);
        return refused;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {false, file.errorString()};
    }
    return {true, {}};
}
#else
TextFile::Result open(const QString &path, QFile &file, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {false, QStringLiteral("The file does not exist.")};
    if (!info.isFile())
        return {false, QStringLiteral("This is not a file.")};
    if (maxBytes >= 0 && info.size() > maxBytes)
        return tooLarge(maxBytes);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
    if (file.isSequential())
        return {false, QStringLiteral("This is not a file.")};
    return {true, {}};
}
#endif

} // namespace

TextFile::Result TextFile::read(const QString &path, QByteArray *content, qint64 maxBytes)
{
    QFile file;
    const Result opened = open(path, file, maxBytes);
    if (!opened.ok)
        return opened;
    // readAll() grows its buffer in steps; a file of known size is read in one.
    const qint64 size = file.size();
    QByteArray data;
    if (size > 0) {
        data.resize(size);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(data.data() + done, size - done);
            if (got <= 0)
                break;
            done += got;
        }
        data.truncate(done);
    }
    // Files whose size the system does not know (/proc) read to the end,
    // and one that grows meanwhile only as far as the limit.
    if (!file.atEnd())
        data += maxBytes >= 0 ? file.read(maxBytes + 1 - data.size()) : file.readAll();
    if (maxBytes >= 0 && data.size() > maxBytes)
        return tooLarge(maxBytes);
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    *content = std::move(data);
    return {true, {}};
}

TextFile::Result TextFile::write(const QString &path, QByteArrayView text, QByteArrayView suffix)
{
    const FileWriter::Result result = FileWriter::write(path, {text, suffix});
    return {result.ok, result.error};
}

QByteArray TextFile::lineBreakOf(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return QByteArrayLiteral("\n");
        if (text[i] == '\r')
            return (i + 1 < text.size() && text[i + 1] == '\n') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

QByteArray TextFile::closingBreak(QByteArrayView text)
{
    if (!text.isEmpty() && (text.back() == '\n' || text.back() == '\r'))
        return {};
    return lineBreakOf(text);
}
