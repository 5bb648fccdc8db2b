// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BottomPane.h"

#include "app/ActionIds.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QMenu>

BottomPane::BottomPane(QWidget *parent)
    : QTabWidget(parent)
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("SSTab1"));
    setDocumentMode(true);
    m_popup->setObjectName(ActionIds::PopupBottomMenu);
    m_clear = m_popup->addAction(QStringLiteral("Clear"));
    m_clear->setObjectName(ActionIds::PopupBottomClear);
    connect(m_clear, &QAction::triggered, this, [this] { clearList(PopupListIndex); });
}

int BottomPane::addList(const QString &caption, QAbstractItemView *list, std::function<void()> clear, QWidget *page)
{
    const int index = int(m_lists.size());
    m_lists.append({list, std::move(clear)});
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, index](const QPoint &pos) {
        PopupListIndex = index;
        m_popup->popup(list->mapToGlobal(pos));
    });
    // Any button pressed on a list chooses the list that "Clear" acts on.
    list->viewport()->installEventFilter(this);
    addTab(page ? page : list, caption);
    return index;
}

QAbstractItemView *BottomPane::list(int index) const
{
    return index >= 0 && index < m_lists.size() ? m_lists.at(index).view : nullptr;
}

void BottomPane::showList(int index)
{
    setCurrentIndex(index);
    emit listShown(index);
}

void BottomPane::clearList(int index)
{
    if (index >= 0 && index < m_lists.size() && m_lists.at(index).clear)
        m_lists.at(index).clear();
}

bool BottomPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < m_lists.size(); ++i) {
            const QAbstractItemView *view = m_lists.at(i).view;
            if (view && watched == view->viewport())
                PopupListIndex = i;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
