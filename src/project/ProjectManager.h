// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ProjectState.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QListWidget;
class TlvFuncs;
class MainWindowViews;
class DocumentManager;
class frmNewDialog;
class frmNewProject;
class ProjectPane;
class ProjectList;

// The open project: progs.src read into the project pane, its folders, and
// the Project menu's commands. The only owner of the project's state; others
// read it through state() and hear of a new or closed project through
// projectChanged().
class ProjectManager : public QObject
{
    Q_OBJECT
public:
    ProjectManager(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents);
    ~ProjectManager() override;

    // Replaces the open project without asking; false (after telling the
    // user) when the file could not be read, and then no project is open.
    bool LoadProject(const QString &path);
    // False, after telling the user, when the file could not be written;
    // the project then stays open and unchanged. A progs.src changed on disk
    // since it was read or written is not overwritten unasked: the user may
    // reload it instead (true), or cancel (false).
    bool SaveProject();
    // A document was saved at path: when it is the open project's file, the
    // user has just chosen that text, and the project is read again.
    void documentSaved(const QString &path);
    // Before the open project is replaced: "Save Project?" when the list has
    // unsaved changes. False when the user cancelled or the save failed.
    bool offerToSaveList();
    // No project: empty list, panes hidden, Build and the toolbar disabled.
    void ClearProject();
    // The Close Project command and the exit sequence's step; false when the
    // user cancelled, and the project then stays open.
    bool CloseProject();
    bool isOpen() const { return m_state.isOpen(); }
    const ProjectState &state() const { return m_state; }
    // A document's text or the list's order changed (true), or a compile
    // succeeded (false).
    void setProjectChanged(bool changed) { m_state.ProjectChanged = changed; }

    // The start-up dialog, shown by the start procedure.
    void showNewDialog();
    void ShowNewProjectWizard();
    // Without a Quake folder, Options comes first with an explanation, and
    // the wizard follows its OK; a Cancel ends with the wizard's own message.
    void ShowNewProjectWizardAfterSetup();
    frmNewDialog *newDialog() const;
    frmNewProject *wizard() const;

    // A click on an item of the "Recent Projects..." submenu.
    void openRecentProject(const QString &path);

    // The menu commands.
    void openProject();
    void saveAsProject();

    ProjectPane *pane() const { return m_pane; }
    const ProjectList &projectList() const;

    // Replaces the items of list by the lines of text (split at LF, CR
    // removed); the only delimiter used is LF (10).
    static void FillListFromText(const QString &text, QListWidget *list, int delimiter = 10);

signals:
    // A project was opened, read again or closed.
    void projectChanged();

private:
    void connectCommands();
    QString quakeFolder() const;
    enum class DiskAnswer { Overwrite, Reloaded, Cancelled };
    DiskAnswer askAboutChangeOnDisk();
    QByteArray projectBytes() const;
    // The message, and the system's reason on a second line when there is one.
    void reportWriteProblem(const QString &path, const QString &reason) const;

    TlvFuncs &m_tlv;
    ProjectState m_state;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    ProjectPane *m_pane = nullptr;
    QByteArray m_diskBytes; // progs.src as last read or written
    // What the list as last read or written would write: the same bytes
    // now mean the list did not change.
    QByteArray m_listBytes;
    QPointer<frmNewDialog> m_newDialog;
    QPointer<frmNewProject> m_wizard;
};
