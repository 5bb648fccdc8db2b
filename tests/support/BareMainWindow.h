// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/frmOptions.h"
#include "common/MainWindowViews.h"

#include <QHash>
#include <QString>
#include <QWidget>

class TlvFuncs;

// The main window's views as bare widgets, for a subsystem test that needs
// no menus, toolbar or docks. Menu items are made when first asked for; the
// window-level steps are counted.
class BareMainWindow : public MainWindowViews
{
public:
    explicit BareMainWindow(TlvFuncs &tlv);
    ~BareMainWindow() override;

    QWidget *dialogParent() override { return &m_window; }
    QAction *action(const QString &name) const override;
    QMenu *menu(const QString &name) const override;
    QMdiArea *mdiArea() const override { return m_mdiArea; }
    OpenFilesBox *openFiles() const override { return m_openFiles; }
    QStatusBar *statusLine() override { return m_statusBar; }
    QListWidget *projectFiles() const override { return m_projectFiles; }
    QMenu *projectPopup() const override;
    BottomPane &bottomPane() const override { return *m_bottomPane; }
    void setProjectControlsVisible(bool open) override { projectControlsVisible = open; }
    void MDIForm_Resize() override { ++layouts; }
    frmOptions *showOptions() override;
    QDialog *showFirstRunOptions() override;

    QWidget &window() { return m_window; }

    bool projectControlsVisible = false;
    int layouts = 0;

private:
    TlvFuncs &m_tlv;
    QWidget m_window;
    QMdiArea *m_mdiArea = nullptr;
    OpenFilesBox *m_openFiles = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QListWidget *m_projectFiles = nullptr;
    BottomPane *m_bottomPane = nullptr;
    mutable QHash<QString, QAction *> m_actions;
    mutable QHash<QString, QMenu *> m_menus;
};
