// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LineTextCache.h"

#include <QFile>

QString LineTextCache::lineText(const QString &path, qint64 line)
{
    const File *file = load(path);
    // A file that ends in a line break has one last empty line, whose start equals bytes.size().
    // The slice below is then empty and the result is an empty string.
    if (!file || line < 1 || line > qint64(file->starts.size()))
        return QString();
    const qsizetype start = file->starts[size_t(line - 1)];
    qsizetype end = start;
    // The line stops at its first CR or LF, so a CR LF ending leaves no CR in the text.
    while (end < file->bytes.size() && file->bytes[end] != '\n' && file->bytes[end] != '\r')
        ++end;
    return shown(QByteArrayView(file->bytes).sliced(start, end - start));
}

QString LineTextCache::shown(QByteArrayView line)
{
    qsizetype from = 0;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    const QByteArrayView rest = line.sliced(from);
    // The cut counts bytes, which are Latin-1 characters one for one. For example, 200 bytes after
    // the indent give the first 160 followed by "...".
    QString text = QString::fromLatin1(rest.first(std::min<qsizetype>(rest.size(), maxShown)));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (rest.size() > maxShown)
        text += QLatin1String("...");
    return text;
}

const LineTextCache::File *LineTextCache::load(const QString &path)
{
    // A hit is not moved to the front. The file dropped later is therefore the one read longest
    // ago, not the one used longest ago.
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->path == path)
            return &*it;
    }
    QFile source(path);
    // A file that cannot be opened, or is too large, is not cached, so every call for it tries
    // again.
    if (!source.open(QIODevice::ReadOnly) || source.size() > maxFileSize)
        return nullptr;
    File file;
    file.path = path;
    file.bytes = source.readAll();
    file.starts.push_back(0);
    const qsizetype size = file.bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = file.bytes[i];
        // A CR starts a new line only when no LF follows it, so CR LF gives one line start, after
        // the LF.
        if (c == '\n' || (c == '\r' && (i + 1 >= size || file.bytes[i + 1] != '\n')))
            file.starts.push_back(i + 1);
    }
    // At most maxFiles are held: the oldest read sits at the back and goes before the new one goes
    // in front.
    if (m_files.size() >= size_t(maxFiles))
        m_files.pop_back();
    m_files.push_front(std::move(file));
    return &m_files.front();
}
