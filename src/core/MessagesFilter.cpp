// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessagesFilter.h"

MessagesFilter::MessagesFilter(int kindRole, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_kindRole(kindRole)
{
}

void MessagesFilter::setSourceModel(QAbstractItemModel *source)
{
    // The old source's hook is cut first, so a former log can no longer reset the hidden count.
    disconnect(m_sourceReset);
    m_hiddenBelow = 0;
    // Connected before the base class's own handler, so that the proxy
    // rebuilds itself over the new log with nothing hidden.
    if (source)
        m_sourceReset = connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_hiddenBelow = 0; });
    QSortFilterProxyModel::setSourceModel(source);
}

void MessagesFilter::clearView()
{
    if (!sourceModel())
        return;
    // Hides rows by count: if 40 rows are cleared, rows 0 to 39 stay hidden and rows 40 onward,
    // added later, show.
    m_hiddenBelow = sourceModel()->rowCount();
    invalidateFilter();
}

void MessagesFilter::setKindShown(CompilerMessage::Kind kind, bool shown)
{
    if (isKindShown(kind) == shown)
        return;
    // Each kind owns the bit 1 << its value; all bits set means every kind is shown.
    m_shownKinds = shown ? (m_shownKinds | bit(kind)) : (m_shownKinds & ~bit(kind));
    invalidateFilter();
}

bool MessagesFilter::isKindShown(CompilerMessage::Kind kind) const
{
    return (m_shownKinds & bit(kind)) != 0;
}

bool MessagesFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Clear is checked first. When every kind is shown, the kind is never read from the source.
    if (sourceRow < m_hiddenBelow)
        return false;
    if (m_shownKinds == ~0)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // The kind is read from column 0 under kindRole, as an int.
    return isKindShown(CompilerMessage::Kind(index.data(m_kindRole).toInt()));
}
