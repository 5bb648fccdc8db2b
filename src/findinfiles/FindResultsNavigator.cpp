// SPDX-License-Identifier: GPL-3.0-or-later
#include "findinfiles/FindResultsNavigator.h"

#include "core/FindResultsModel.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>

FindResultsNavigator::FindResultsNavigator(QListView &view)
    : QObject(&view)
    , m_view(view)
    , m_viewport(view.viewport())
{
    // The filter sees a press before the view moves its current line.
    m_viewport->installEventFilter(this);
    connect(m_view.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FindResultsNavigator::onCurrentChanged);
    connect(&m_view, &QAbstractItemView::clicked, this, &FindResultsNavigator::onClicked);
}

bool FindResultsNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            m_mouseDown = true;
            m_leftButton = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            m_openedByPress = -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_mouseDown = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindResultsNavigator::makeCurrentQuietly(int row)
{
    m_quiet = true;
    m_view.setCurrentIndex(m_view.model()->index(row, 0));
    m_quiet = false;
}

void FindResultsNavigator::onCurrentChanged(const QModelIndex &current)
{
    if (!current.isValid() || m_quiet)
        return;
    if (!m_mouseDown) {
        open(current, true);
    } else if (m_leftButton) {
        open(current, false);
        m_openedByPress = current.row();
    }
}

void FindResultsNavigator::onClicked(const QModelIndex &index)
{
    // A press that moved to a new line has opened it already; a click on
    // the current line opens it again.
    if (index.isValid() && index.row() != m_openedByPress)
        open(index, false);
    m_openedByPress = -1;
}

void FindResultsNavigator::open(const QModelIndex &index, bool byKeyboard)
{
    emit openRequested(index.data(FindResultsModel::PathRole).toString(),
                       index.data(FindResultsModel::LineRole).toLongLong(), byKeyboard);
}
