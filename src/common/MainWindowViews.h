// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class BottomPane;
class QAction;
class OpenFilesBox;
class QListWidget;
class QMdiArea;
class QMenu;
class QStatusBar;
class QString;
class QWidget;
class QDialog;

// What the subsystems see of the main window: the widgets and menu items
// they drive and the few window-level steps they ask for. The main window
// implements it; a test implements it over bare widgets.
class MainWindowViews
{
public:
    virtual ~MainWindowViews() = default;

    // The window the subsystems' dialogs belong to.
    virtual QWidget *dialogParent() = 0;
    // Menu items and toolbar buttons by their control names.
    virtual QAction *action(const QString &name) const = 0;
    virtual QMenu *menu(const QString &name) const = 0;

    virtual QMdiArea *mdiArea() const = 0;
    virtual OpenFilesBox *openFiles() const = 0;
    virtual QStatusBar *statusLine() = 0;
    virtual QListWidget *projectFiles() const = 0;
    virtual QMenu *projectPopup() const = 0;
    virtual BottomPane &bottomPane() const = 0;

    // Panes shown and Build plus the toolbar buttons enabled while a project is open.
    virtual void setProjectControlsVisible(bool open) = 0;
    // Lays the panes out again once the current command has finished.
    virtual void MDIForm_Resize() = 0;
    // The Options dialog, shown and brought forward.
    virtual QDialog *showOptions() = 0;
    // Options with the first-run explanation of the Quake folder and engine.
    virtual QDialog *showFirstRunOptions() = 0;
};
