#include "findinfiles/FindInFiles.h"

#include "app/TlvFuncs.h"
#include "app/frmMain.h"

FindInFiles::FindInFiles(TlvFuncs &tlv, frmMain &mainWindow)
    : QObject(&mainWindow)
    , m_tlv(tlv)
    , m_main(mainWindow)
{
}

void FindInFiles::showDialog()
{
}
