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

#ifdef Q_OS_UNIX
// Qt turns a name back into bytes as UTF-8, so a name that is not UTF-8
// (an old "lat\xe9.qc", kept with its bytes escaped) is opened by its own
// bytes instead.
TextFile::Result openNative(const QString &path, QFile &file)
{
    const QByteArray native = NativeName::encode(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return {false, QStringLiteral("The file does not exist.")};
    if (!S_ISREG(info.st_mode))
        return {false, QStringLiteral("This is not a file.")};
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {false, qt_error_string(errno)};
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {false, file.errorString()};
    }
    return {true, {}};
}
#endif

TextFile::Result open(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    if (NativeName::hasEscapes(path))
        return openNative(path, file);
#endif
    const QFileInfo info(path);
    if (!info.exists())
        return {false, QStringLiteral("The file does not exist.")};
    if (!info.isFile())
        return {false, QStringLiteral("This is not a file.")};
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace

TextFile::Result TextFile::read(const QString &path, QByteArray *content)
{
    QFile file;
    const Result opened = open(path, file);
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
    // Files whose size the system does not know (pipes, /proc) read to the end.
    if (!file.atEnd())
        data += file.readAll();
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
