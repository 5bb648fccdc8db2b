#pragma once

#include <QObject>
#include <QString>

class TlvFuncs;
class frmMain;

// The open project: progs.src read into the project pane, its folders, and
// the Project menu's commands.
class ProjectManager : public QObject
{
    Q_OBJECT
public:
    ProjectManager(TlvFuncs &tlv, frmMain &mainWindow);

    bool LoadProject(const QString &path);
    bool SaveProject();
    // No project: empty list, panes hidden, Build and the toolbar disabled.
    void ClearProject();
    // The Close Project command; a Cancel sets CancelClose.
    void CloseProject();
    bool isOpen() const;

    // The start-up dialog, shown by the start procedure.
    void showNewDialog();

    // A click on an item of the "Recent Projects..." submenu.
    void openRecentProject(const QString &path);

private:
    TlvFuncs &m_tlv;
    frmMain &m_main;
};
