// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QTabWidget>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

// The tabs of result lists at the bottom of the main window, with their
// pop-up menu and its "Clear". Each list's owner adds it and says how it is
// emptied; the first three are Immediate and the two Find in Files lists.
class BottomPane : public QTabWidget
{
    Q_OBJECT
public:
    explicit BottomPane(QWidget *parent = nullptr);

    // Adds list as a new tab; clear empties it. Returns its index. The tab
    // shows page when given (the list with controls of its own around it).
    int addList(const QString &caption, QAbstractItemView *list, std::function<void()> clear, QWidget *page = nullptr);
    QAbstractItemView *list(int index) const;
    int listCount() const { return int(m_lists.size()); }

    // Brings list index to the front; the window shows the pane.
    void showList(int index);
    // Empties list index through its owner.
    void clearList(int index);

    QMenu *popup() const { return m_popup; }
    QAction *clearAction() const { return m_clear; }

    // Which list the pop-up menu acts on: the last one a mouse button was
    // pressed on or whose menu was asked for.
    int PopupListIndex = 0;

signals:
    void listShown(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QAbstractItemView> view;
        std::function<void()> clear;
    };
    QList<Entry> m_lists;
    QMenu *m_popup = nullptr;
    QAction *m_clear = nullptr;
};
