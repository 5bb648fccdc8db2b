// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BareMainWindow.h"

#include "common/ActionIds.h"
#include "common/BottomPane.h"
#include "common/OpenFilesBox.h"
#include "app/frmOptions.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QDir>

BareMainWindow::BareMainWindow(TlvFuncs &tlv)
    : m_tlv(tlv)
    , m_mdiArea(new QMdiArea(&m_window))
    , m_openFiles(new OpenFilesBox(&m_window))
    , m_statusBar(new QStatusBar(&m_window))
    , m_projectFiles(new QListWidget(&m_window))
    , m_bottomPane(new BottomPane(&m_window))
{
}

BareMainWindow::~BareMainWindow() = default;

QAction *BareMainWindow::action(const QString &name) const
{
    QAction *&item = m_actions[name];
    if (!item) {
        item = new QAction(name, const_cast<QWidget *>(&m_window));
        item->setObjectName(name);
    }
    return item;
}

QMenu *BareMainWindow::menu(const QString &name) const
{
    QMenu *&item = m_menus[name];
    if (!item) {
        item = new QMenu(const_cast<QWidget *>(&m_window));
        item->setObjectName(name);
    }
    return item;
}

QMenu *BareMainWindow::projectPopup() const
{
    return menu(ActionIds::PFPopupMenu);
}

frmOptions *BareMainWindow::showOptions()
{
    auto *options = m_window.findChild<frmOptions *>();
    if (!options)
        options = new frmOptions(m_tlv, nullptr, &m_window);
    options->show();
    return options;
}

QDialog *BareMainWindow::showFirstRunOptions()
{
    frmOptions *options = showOptions();
    options->showFirstRunGuidance(QDir::homePath(), qEnvironmentVariable("PATH"));
    return options;
}
