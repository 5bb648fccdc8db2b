// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EngineLocation.h"

#include <QAbstractListModel>
#include <QList>

// The Engine tab's lines, each with the QuakeC place it names, if any;
// those lines look like links. The oldest lines go once there are very many.
class EngineOutputModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(const QStringList &lines);
    void clear();
    QString text(int row) const;
    EngineLocation location(int row) const;
    QStringList texts() const;

    static constexpr int maxLines = 200000;

private:
    struct Line
    {
        QString text;
        EngineLocation location;
    };
    QList<Line> m_lines;
};
