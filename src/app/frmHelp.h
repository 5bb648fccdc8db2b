// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HelpGuide.h"

#include <QWidget>

class HelpBrowser;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QMenuBar;
class QToolButton;

// The help window: the user guide with back and forward, and a search box
// that lists the sections holding the words typed.
class frmHelp : public QWidget
{
    Q_OBJECT

public:
    // guidePath: the guide in the program folder; menus: the main window's
    // menu bar, from which the shortcut table is made.
    frmHelp(const QString &guidePath, const QMenuBar *menus, QWidget *parent = nullptr);

    // The main window's help window, made on first use.
    static frmHelp *forWindow(QMainWindow *main, const QString &programFolder);

    void showContents();
    void showSearch();

    static QList<HelpShortcut> shortcutsOf(const QMenuBar *menus);
    static QString guidePath(const QString &programFolder);

private:
    void search(const QString &query);
    void openSection(QListWidgetItem *item);

    HelpGuide m_guide;
    HelpBrowser *m_browser = nullptr;
    QLineEdit *m_searchBox = nullptr;
    QListWidget *m_results = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
};
