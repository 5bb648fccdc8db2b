// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/RecentFileList.h"

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class TlvFuncs;
class MainWindowViews;

// RUF: the recently used files between the File menu's separators.
class RecentFiles : public QObject
{
    Q_OBJECT
public:
    RecentFiles(TlvFuncs &tlv, MainWindowViews &views);

    void LoadRecentFiles();
    void AddRecentFile(const QString &path);

    int RufCount() const { return m_list.RufCount; }
    int RufMaxFiles() const { return m_list.RufMaxFiles; }
    // The menu items mnuRUF1, mnuRUF2, ... in menu order.
    QList<QAction *> items() const { return m_items; }
    // The path item i (from 1) stands for.
    QString caption(int index) const;

signals:
    // An item was chosen: the file is to be opened.
    void fileChosen(const QString &path);

private:
    void syncMenu();
    void itemChosen(QAction *item);

    TlvFuncs &m_tlv;
    MainWindowViews &m_main;
    RecentFileList m_list;
    QList<QAction *> m_items;
};
