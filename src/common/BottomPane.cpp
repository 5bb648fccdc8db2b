// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/BottomPane.h"

#include "common/ActionIds.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QVBoxLayout>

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

int BottomPane::addList(const QString &caption, ListMaker make, std::function<void()> clear)
{
    const int index = int(m_lists.size());
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lists.append({nullptr, std::move(clear), std::move(make), holder});
    addTab(holder, caption);
    return index;
}

void BottomPane::makeList(int index)
{
    Entry &entry = m_lists[index];
    if (!entry.make)
        return;
    const ListMaker make = std::move(entry.make);
    entry.make = nullptr;
    const ListPage made = make(entry.holder);
    QAbstractItemView *list = made.list;
    entry.view = list;
    // The tab's caption is what the list is, for a screen reader as well.
    if (list->accessibleName().isEmpty())
        list->setAccessibleName(tabText(index));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, index](const QPoint &pos) {
        PopupListIndex = index;
        m_popup->popup(list->mapToGlobal(pos));
    });
    // Any button pressed on a list chooses the list that "Clear" acts on.
    list->viewport()->installEventFilter(this);
    QWidget *page = made.page ? made.page : list;
    entry.holder->layout()->addWidget(page);
    page->show();
}

QAbstractItemView *BottomPane::list(int index)
{
    if (index < 0 || index >= m_lists.size())
        return nullptr;
    makeList(index);
    return m_lists.at(index).view;
}

void BottomPane::showEvent(QShowEvent *event)
{
    for (int i = 0; i < m_lists.size(); ++i)
        makeList(i);
    QTabWidget::showEvent(event);
}

void BottomPane::showList(int index)
{
    list(index);
    setCurrentIndex(index);
    emit listShown(index);
}

void BottomPane::clearList(int index)
{
    if (list(index) && m_lists.at(index).clear)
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
