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

bool CompilerMessagesModel::isProblem(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const CompilerMessage &item = message(row);
    return item.opens && (item.kind == CompilerMessage::Kind::Error || item.kind == CompilerMessage::Kind::Warning);
}

int CompilerMessagesModel::stepRow(int row, bool forward) const
{
    const int count = rowCount();
    if (count == 0)
        return -1;
    // From outside the log the first step lands on its first or last row.
    const int from = (row < 0 || row >= count) ? (forward ? -1 : count) : row;
    for (int step = 1; step <= count; ++step) {
        const int candidate = ((forward ? from + step : from - step) % count + count) % count;
        if (isProblem(candidate))
            return candidate;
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
