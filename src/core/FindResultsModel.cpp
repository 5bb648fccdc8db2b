// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FindResultsModel.h"

#include "core/NativeName.h"

FindResultsModel::FindResultsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FindResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FindResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(index.row());
    case Qt::ToolTipRole:
        return text(index.row());
    case PathRole:
        return path(index.row());
    case LineRole:
        return line(index.row());
    default:
        return {};
    }
}

QString FindResultsModel::path(int row) const
{
    return m_paths.at(m_rows.at(size_t(row)).path);
}

qint64 FindResultsModel::line(int row) const
{
    return m_rows.at(size_t(row)).line;
}

QString FindResultsModel::text(int row) const
{
    return resultLine(path(row), line(row));
}

QString FindResultsModel::shownText(int row) const
{
    const QString line = m_lineTexts.lineText(path(row), this->line(row));
    if (line.isEmpty())
        return text(row);
    return text(row) + QLatin1String("    ") + line;
}

QString FindResultsModel::resultLine(const QString &path, qint64 line)
{
    return NativeName::display(path) + QLatin1String("::") + QString::number(line);
}

void FindResultsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_paths.clear();
    m_lineTexts.clear();
    endResetModel();
}

void FindResultsModel::append(const FindResultBatch &batch)
{
    if (batch.hits.empty())
        return;
    const auto offset = qint32(m_paths.size());
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(batch.hits.size()) - 1);
    m_paths << batch.paths;
    for (const FindResultBatch::Hit &hit : batch.hits)
        m_rows.push_back({offset + hit.path, hit.line});
    endInsertRows();
}
