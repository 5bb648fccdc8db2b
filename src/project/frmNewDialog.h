// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ToolDialog.h"
#include <QString>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTreeView;
class TlvFuncs;
class MainWindowViews;
class ProjectManager;
class DocumentManager;

// The start-up dialog: a new source file, the new-project wizard, a browser
// for progs.src files and the recorded projects, and when to show itself.
class frmNewDialog : public ToolDialog
{
    Q_OBJECT
public:
    frmNewDialog(TlvFuncs &tlv, MainWindowViews &views, ProjectManager &projects, DocumentManager &documents);

    QTabWidget *tabs() const { return m_tabs; }
    QComboBox *showWhen() const { return m_showWhen; }
    QListWidget *recentProjects() const { return m_recent; }
    QListWidget *files() const { return m_files; }
    QTreeView *folders() const { return m_folders; }
    QComboBox *drives() const { return m_drives; }

    // The folder whose progs.src files the "Existing" tab lists.
    QString currentFolder() const { return m_folder; }
    void setCurrentFolder(const QString &folder);

    // The index of "Show this window.." for a stored "shownewdialog".
    static int showWhenIndex(const QString &stored);

private:
    QWidget *createNewTab();
    QWidget *createExistingTab();
    QWidget *createRecentTab();
    void loadSettings();
    void listFiles(const QString &folder);
    QString initialFolder() const;

    void newQuakeCFile();
    void newProject();
    void closeWindow();
    void openRecent(QListWidgetItem *item);
    void openFile(QListWidgetItem *item);

    TlvFuncs &m_tlv;
    ProjectManager &m_projects;
    DocumentManager &m_documents;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_showWhen = nullptr;
    QListWidget *m_recent = nullptr;
    QListWidget *m_files = nullptr;
    QTreeView *m_folders = nullptr;
    QFileSystemModel *m_folderModel = nullptr;
    QComboBox *m_drives = nullptr;
    QString m_folder;
    QPushButton *m_firstChoice = nullptr;
};
