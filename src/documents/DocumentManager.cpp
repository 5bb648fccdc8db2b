#include "documents/DocumentManager.h"

#include "app/TlvFuncs.h"
#include "app/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

DocumentManager::DocumentManager(TlvFuncs &tlv, frmMain &mainWindow)
    : QObject(&mainWindow)
    , m_tlv(tlv)
    , m_main(mainWindow)
{
}

frmDocument *DocumentManager::NewDocument()
{
    return nullptr;
}

frmDocument *DocumentManager::OpenDocument(const QString &, int)
{
    return nullptr;
}

void DocumentManager::SaveAllDocuments()
{
}

frmDocument *DocumentManager::activeDocument() const
{
    return nullptr;
}

QList<frmDocument *> DocumentManager::documents() const
{
    return {};
}

bool DocumentManager::closeAllDocuments()
{
    m_main.mdiArea()->closeAllSubWindows();
    return m_main.mdiArea()->subWindowList().isEmpty();
}
