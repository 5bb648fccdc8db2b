// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/InstanceRequest.h"

#include <QtEndian>

namespace {
const QByteArray magic = QByteArrayLiteral("TALVIK-OPEN 1\n");
// Every number in a frame: a 32-bit length, most significant byte first.
const qsizetype numberBytes = 4;

void appendNumber(QByteArray &out, qsizetype value)
{
    char bytes[numberBytes];
    qToBigEndian(quint32(value), bytes);
    out.append(bytes, numberBytes);
}

void appendText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendNumber(out, utf8.size());
    out += utf8;
}

// Reads one number at *at; false when the bytes end first.
bool takeNumber(const QByteArray &bytes, qsizetype *at, quint32 *value)
{
    if (bytes.size() - *at < numberBytes)
        return false;
    *value = qFromBigEndian<quint32>(bytes.constData() + *at);
    *at += numberBytes;
    return true;
}

bool takeText(const QByteArray &bytes, qsizetype *at, QString *text)
{
    quint32 length = 0;
    if (!takeNumber(bytes, at, &length) || bytes.size() - *at < qsizetype(length))
        return false;
    *text = QString::fromUtf8(bytes.constData() + *at, qsizetype(length));
    *at += qsizetype(length);
    return true;
}
} // namespace

QByteArray InstanceRequest::toFrame() const
{
    QByteArray body = magic;
    appendText(body, folder);
    appendNumber(body, paths.size());
    for (const QString &path : paths)
        appendText(body, path);
    QByteArray frame;
    appendNumber(frame, body.size());
    return frame + body;
}

InstanceRequest::Read InstanceRequest::fromFrame(const QByteArray &bytes, InstanceRequest *request)
{
    qsizetype at = 0;
    quint32 length = 0;
    if (!takeNumber(bytes, &at, &length))
        return Read::Incomplete;
    if (length > maxFrameBytes)
        return Read::Invalid;
    if (bytes.size() - at < qsizetype(length))
        return Read::Incomplete;
    if (bytes.size() - at > qsizetype(length) || !bytes.mid(at).startsWith(magic))
        return Read::Invalid;
    at += magic.size();
    InstanceRequest read;
    quint32 count = 0;
    if (!takeText(bytes, &at, &read.folder) || !takeNumber(bytes, &at, &count))
        return Read::Invalid;
    // Each path takes at least its length: a count beyond that is a lie,
    // and is not trusted to size anything.
    if (qsizetype(count) > (bytes.size() - at) / numberBytes)
        return Read::Invalid;
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        if (!takeText(bytes, &at, &path))
            return Read::Invalid;
        read.paths << path;
    }
    if (at != bytes.size())
        return Read::Invalid;
    *request = read;
    return Read::Done;
}
