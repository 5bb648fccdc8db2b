// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CompilerMessagesModel.h"

CompilerMessagesModel::CompilerMessagesModel(PathStyle style, QObject *parent)
    : QAbstractListModel(parent)
    , m_scanner(style)
{
}

int CompilerMessagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant CompilerMessagesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CompilerMessage &item = message(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.text;
    case KindRole:
        return int(item.kind);
    case PathRole:
        return item.file;
    case LineRole:
        return item.line();
    default:
        return {};
    }
}

int CompilerMessagesModel::lastErrorRow() const
{
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (message(row).reportsError)
            return row;
    }
    return -1;
}

QStringList CompilerMessagesModel::splitLog(const QString &log)
{
    QStringList lines = log.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    return lines;
}

void CompilerMessagesModel::setLog(const QString &log)
{
    beginResetModel();
    m_messages.clear();
    const QStringList lines = splitLog(log);
    m_messages.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        m_messages.push_back(CompilerMessage::fromLine(line, m_scanner));
    endResetModel();
}

void CompilerMessagesModel::append(const QString &line)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_messages.push_back(CompilerMessage::fromLine(line, m_scanner));
    endInsertRows();
}

void CompilerMessagesModel::clear()
{
    beginResetModel();
    m_messages.clear();
    endResetModel();
}
