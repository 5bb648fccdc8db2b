#include "core/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TextFile::Result TextFile::read(const QString &path, QByteArray *content)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {false, QStringLiteral("The file does not exist.")};
    if (!info.isFile())
        return {false, QStringLiteral("This is not a file.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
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
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        target = resolved.isEmpty() ? info.symLinkTarget() : resolved;
    }
    if (QFileInfo(target).isDir())
        return {false, QStringLiteral("This is a folder.")};

    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    // Unbuffered: a buffered write that fails only when the buffer is
    // flushed at commit would go unnoticed and replace the file with a
    // truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    const bool written = file.write(text.data(), text.size()) == text.size()
                         && file.write(suffix.data(), suffix.size()) == suffix.size();
    if (!written) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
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
