#include "build/BuildManager.h"

#include "app/TlvFuncs.h"
#include "app/frmMain.h"

BuildManager::BuildManager(TlvFuncs &tlv, frmMain &mainWindow)
    : QObject(&mainWindow)
    , m_tlv(tlv)
    , m_main(mainWindow)
{
}

void BuildManager::Compile()
{
}

void BuildManager::Execute()
{
}
