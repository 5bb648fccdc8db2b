// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Places each new document window in the document area: it fills the
// area, one title bar right of and below the window made before it, and is
// never smaller than its editor's useful size where the area has the room.
// A window made while the area is hidden (a file opened from the command
// line before the main window shows) is placed once the area shows.
class DocumentPlacer : public QObject
{
    Q_OBJECT
public:
    explicit DocumentPlacer(QMdiArea &area, QObject *parent = nullptr);

    // editorMinimum: the least room the window's own widget should have.
    void place(QMdiSubWindow *window, const QSize &editorMinimum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pending
    {
        QPointer<QMdiSubWindow> window;
        QSize editorMinimum;
    };
    void placeNow(QMdiSubWindow *window, const QSize &editorMinimum);
    void placePending();
    // The title bar's height, the step of the cascade, and the frame around
    // the widget, for window's style.
    static int titleBarHeight(const QMdiSubWindow *window);
    static int frameWidth(const QMdiSubWindow *window);

    QMdiArea &m_area;
    QPointer<QMdiSubWindow> m_last;
    QList<Pending> m_pending;
};
