// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <vector>

// The text of a line of a file, for showing beside a search result. Keeps
// the last few files read with their line starts, so a list of results
// from one file reads that file once. Lines end as the search counts them:
// LF, CR LF or a lone CR.
class LineTextCache
{
public:
    static constexpr int maxFiles = 4;
    // Larger files are not read for this; their results show no text.
    static constexpr qint64 maxFileSize = qint64(32) << 20;
    static constexpr int maxShown = 160;

    // The line (1-based) as shown: blanks at its start dropped, tabs as one
    // blank, cut at maxShown characters with "..." after it; empty for a
    // line or a file that cannot be read.
    QString lineText(const QString &path, qint64 line);
    void clear() { m_files.clear(); }

    static QString shown(QByteArrayView line);

private:
    struct File
    {
        QString path;
        QByteArray bytes;
        std::vector<qsizetype> starts;
    };
    const File *load(const QString &path);

    std::deque<File> m_files;
};
