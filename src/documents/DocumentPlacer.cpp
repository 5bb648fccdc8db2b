// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPlacer.h"

#include "core/WindowPlacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

#include <utility>

DocumentPlacer::DocumentPlacer(QMdiArea &area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
    m_area.installEventFilter(this);
}

void DocumentPlacer::place(QMdiSubWindow *window, const QSize &editorMinimum)
{
    // A hidden area has no size of its own yet: the window waits for it.
    if (!m_area.isVisible()) {
        m_pending.append({window, editorMinimum});
        return;
    }
    placeNow(window, editorMinimum);
}

void DocumentPlacer::placeNow(QMdiSubWindow *window, const QSize &editorMinimum)
{
    const int frame = frameWidth(window);
    const int step = titleBarHeight(window);
    const QSize minimum = editorMinimum + QSize(2 * frame, step + frame);
    QRect previous;
    if (m_last && m_last != window && !m_last->isMinimized() && !m_last->isMaximized())
        previous = m_last->geometry();
    window->setGeometry(WindowPlacement::nextDocument(m_area.contentsRect().size(), previous, step, minimum));
    m_last = window;
}

void DocumentPlacer::placePending()
{
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending &entry : pending) {
        if (entry.window)
            placeNow(entry.window, entry.editorMinimum);
    }
}

bool DocumentPlacer::eventFilter(QObject *watched, QEvent *event)
{
    // After the area's own handling of its showing, which places the
    // windows that waited for it in its own way.
    if (watched == &m_area && event->type() == QEvent::Show && !m_pending.isEmpty())
        QTimer::singleShot(0, this, &DocumentPlacer::placePending);
    return QObject::eventFilter(watched, event);
}

int DocumentPlacer::titleBarHeight(const QMdiSubWindow *window)
{
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
}

int DocumentPlacer::frameWidth(const QMdiSubWindow *window)
{
    return window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
}
