// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EngineLogReader.h"

#include <QFile>
#include <QStringDecoder>

namespace {
// One read takes at most this much, so a flood of output never stalls the window.
const qint64 largestRead = 4 << 20;
} // namespace

EngineLogReader::EngineLogReader(const QString &path)
    : m_path(path)
{
}

QString EngineLogReader::decodeLine(QByteArray bytes)
{
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList EngineLogReader::readLines()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset))
        return {};
    const QByteArray added = file.read(largestRead);
    m_offset += added.size();
    m_partial += added;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        lines << decodeLine(m_partial.sliced(start, end - start));
        start = end + 1;
    }
    m_partial.remove(0, start);
    return lines;
}

QStringList EngineLogReader::finish()
{
    QStringList lines;
    // All that was written is there now; read until nothing more comes.
    qint64 before = -1;
    while (before != m_offset) {
        before = m_offset;
        lines << readLines();
    }
    if (!m_partial.isEmpty())
        lines << decodeLine(std::exchange(m_partial, QByteArray()));
    return lines;
}
