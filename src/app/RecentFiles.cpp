#include "app/RecentFiles.h"

#include "app/TlvFuncs.h"
#include "app/frmMain.h"

RecentFiles::RecentFiles(TlvFuncs &tlv, frmMain &mainWindow)
    : QObject(&mainWindow)
    , m_tlv(tlv)
    , m_main(mainWindow)
{
}

void RecentFiles::LoadRecentFiles()
{
}

void RecentFiles::AddRecentFile(const QString &)
{
}
