#include "app/Subsystems.h"

#include "app/TlvFuncs.h"

Subsystems::Subsystems(TlvFuncs &tlv, MainWindowViews &views)
    : recentFiles(tlv, views)
    , documents(tlv, views, recentFiles)
    , projects(tlv, views, documents)
    , build(tlv, views, documents, projects)
    , findInFiles(tlv, views, documents)
    , m_tlv(tlv)
{
    QObject::connect(&recentFiles, &RecentFiles::fileChosen, &documents,
                     [this](const QString &path) { documents.OpenDocument(path, 0); });
    m_tlv.recentFiles = &recentFiles;
    m_tlv.documents = &documents;
    m_tlv.projects = &projects;
    m_tlv.build = &build;
    m_tlv.findInFiles = &findInFiles;
}

Subsystems::~Subsystems()
{
    m_tlv.findInFiles = nullptr;
    m_tlv.build = nullptr;
    m_tlv.projects = nullptr;
    m_tlv.documents = nullptr;
    m_tlv.recentFiles = nullptr;
}
