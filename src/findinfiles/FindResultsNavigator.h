// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>
#include <QObject>

class QListView;

// Opens results from one result list: a left click opens the clicked line,
// and moving the current line with the keyboard opens each line in turn.
// A press of another mouse button (the context menu's) opens nothing.
class FindResultsNavigator : public QObject
{
    Q_OBJECT
public:
    explicit FindResultsNavigator(QListView &view);

    // Makes a line current without opening it, so the next arrow key opens
    // the line after it.
    void makeCurrentQuietly(int row);

signals:
    // byKeyboard: the list should keep the focus, so the next key moves on.
    void openRequested(const QString &path, qint64 line, bool byKeyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCurrentChanged(const QModelIndex &current);
    void onClicked(const QModelIndex &index);
    void open(const QModelIndex &index, bool byKeyboard);

    QListView &m_view;
    // Kept apart from the view: the viewport can send events while the view
    // is half destroyed, when asking the view for it is no longer valid.
    QObject *m_viewport;
    bool m_mouseDown = false;
    bool m_leftButton = false;
    int m_openedByPress = -1;
    bool m_quiet = false;
};
