// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FindResultBatch.h"
#include "core/LineTextCache.h"

#include <QAbstractListModel>

// One result list of Find in Files: an item per occurrence showing
// "path::line", with the path and line also given as data, so a file name
// that itself holds "::" still opens. Rows are made on demand from a path
// index and a line, which keeps a million results small and quick.
class FindResultsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, LineRole };

    explicit FindResultsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QString path(int row) const;
    qint64 line(int row) const;
    // The item's own text, path "::" line; what it shows adds the line's text.
    QString text(int row) const;
    QString shownText(int row) const;

    void clear();
    void append(const FindResultBatch &batch);

    static QString resultLine(const QString &path, qint64 line);

private:
    struct Row
    {
        qint32 path;
        qint64 line;
    };
    QStringList m_paths;
    std::vector<Row> m_rows;
    // Filled as rows are shown, not while the search runs.
    mutable LineTextCache m_lineTexts;
};
