#include "project/ProjectManager.h"

#include "app/TlvFuncs.h"
#include "app/frmMain.h"

ProjectManager::ProjectManager(TlvFuncs &tlv, frmMain &mainWindow)
    : QObject(&mainWindow)
    , m_tlv(tlv)
    , m_main(mainWindow)
{
}

bool ProjectManager::LoadProject(const QString &)
{
    return false;
}

bool ProjectManager::SaveProject()
{
    return false;
}

void ProjectManager::ClearProject()
{
    m_tlv.ProjectFile.clear();
    m_tlv.ProjectFolder.clear();
    m_tlv.ProjectOutput.clear();
    m_main.setProjectControlsVisible(false);
}

void ProjectManager::CloseProject()
{
}

bool ProjectManager::isOpen() const
{
    return !m_tlv.ProjectFile.isEmpty();
}

void ProjectManager::openRecentProject(const QString &path)
{
    LoadProject(path);
}

void ProjectManager::showNewDialog()
{
}
