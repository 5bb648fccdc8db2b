// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/EngineOutputModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

int EngineOutputModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant EngineOutputModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.text;
    case Qt::ForegroundRole:
        if (line.location.isValid())
            return QGuiApplication::palette().link();
        return {};
    case Qt::FontRole:
        if (line.location.isValid()) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (line.location.kind == EngineLocation::Kind::Line)
            return QStringLiteral("Click to open %1 at line %2").arg(line.location.file).arg(line.location.line);
        if (line.location.kind == EngineLocation::Kind::Function)
            return QStringLiteral("Click to open %1 in %2").arg(line.location.function, line.location.file);
        return {};
    default:
        return {};
    }
}

void EngineOutputModel::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const qsizetype overflow = m_lines.size() + lines.size() - maxLines;
    if (overflow > 0) {
        const int drop = int(std::min(overflow, m_lines.size()));
        if (drop > 0) {
            beginRemoveRows(QModelIndex(), 0, drop - 1);
            m_lines.remove(0, drop);
            endRemoveRows();
        }
    }
    const QStringList kept = lines.size() > maxLines ? lines.mid(lines.size() - maxLines) : lines;
    beginInsertRows(QModelIndex(), int(m_lines.size()), int(m_lines.size() + kept.size() - 1));
    for (const QString &text : kept)
        m_lines.append({text, EngineLocation::parse(text)});
    endInsertRows();
}

void EngineOutputModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QString EngineOutputModel::text(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row).text : QString();
}

EngineLocation EngineOutputModel::location(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row).location : EngineLocation();
}

QStringList EngineOutputModel::texts() const
{
    QStringList all;
    all.reserve(m_lines.size());
    for (const Line &line : m_lines)
        all << line.text;
    return all;
}
