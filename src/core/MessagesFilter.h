// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompilerMessage.h"

#include <QSortFilterProxyModel>

// What one view of the compiler's messages shows of them: "Clear" hides the
// rows the log holds now (lines added later show, a new log shows whole),
// and the kinds can be chosen. The messages themselves stay, for the other
// views, the markers and Next Message.
class MessagesFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // kindRole: the source's role that holds a CompilerMessage::Kind.
    explicit MessagesFilter(int kindRole, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    void clearView();
    bool isCleared() const { return m_hiddenBelow > 0; }
    // Whether Clear has hidden the source's row.
    bool isCleared(int sourceRow) const { return sourceRow < m_hiddenBelow; }

    void setKindShown(CompilerMessage::Kind kind, bool shown);
    bool isKindShown(CompilerMessage::Kind kind) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    static int bit(CompilerMessage::Kind kind) { return 1 << int(kind); }

    QMetaObject::Connection m_sourceReset;
    int m_kindRole;
    int m_hiddenBelow = 0;
    int m_shownKinds = ~0;
};
