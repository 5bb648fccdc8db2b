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
// A list is made the first time it is needed (the pane is shown, or its
// owner or the pane asks for it): most starts never show the pane.
class BottomPane : public QTabWidget
{
    Q_OBJECT
public:
    // A tab's list, and the page around it when the list has controls of
    // its own (else the list is the page).
    struct ListPage
    {
        QAbstractItemView *list = nullptr;
        QWidget *page = nullptr;
    };
    // Makes a tab's list; the page's parent is given.
    using ListMaker = std::function<ListPage(QWidget *parent)>;

    explicit BottomPane(QWidget *parent = nullptr);

    // Adds a tab whose list make builds when first needed; clear empties
    // the list. Returns its index.
    int addList(const QString &caption, ListMaker make, std::function<void()> clear);
    // The list of tab index, made now if it was not yet.
    QAbstractItemView *list(int index);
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
    void showEvent(QShowEvent *event) override;

private:
    struct Entry
    {
        QPointer<QAbstractItemView> view;
        std::function<void()> clear;
        ListMaker make;
        QWidget *holder = nullptr; // the tab's page, until the list is made and in it
    };
    void makeList(int index);

    QList<Entry> m_lists;
    QMenu *m_popup = nullptr;
    QAction *m_clear = nullptr;
};
