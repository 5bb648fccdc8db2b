// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Subsystems.h"

#include "common/TlvFuncs.h"

Subsystems::Subsystems(TlvFuncs &tlv, MainWindowViews &views)
    : recentFiles(tlv, views)
    , documents(tlv, views, recentFiles)
    , projects(tlv, views, documents)
    , build(tlv, views, documents, projects)
    , findInFiles(tlv, views, documents)
    , codeIndex(tlv, documents, projects)
    , problems(tlv, views, documents, build)
    , intelligence(tlv, views, documents, codeIndex)
    , engine(tlv, views, documents, projects)
    , m_tlv(tlv)
{
    build.setEngineConsole(&engine);
    QObject::connect(&recentFiles, &RecentFiles::fileChosen, &documents,
                     [this](const QString &path) { documents.OpenDocument(path, 0); });
    m_tlv.recentFiles = &recentFiles;
    m_tlv.documents = &documents;
    m_tlv.projects = &projects;
    m_tlv.build = &build;
    m_tlv.findInFiles = &findInFiles;
    m_tlv.codeIndex = &codeIndex;
    m_tlv.intelligence = &intelligence;
}

Subsystems::~Subsystems()
{
    // Another window's subsystems may have taken the shared state's place
    // meanwhile; only our own entries are cleared.
    auto clear = [](auto *&entry, auto *own) {
        if (entry == own)
            entry = nullptr;
    };
    clear(m_tlv.intelligence, &intelligence);
    clear(m_tlv.codeIndex, &codeIndex);
    clear(m_tlv.findInFiles, &findInFiles);
    clear(m_tlv.build, &build);
    clear(m_tlv.projects, &projects);
    clear(m_tlv.documents, &documents);
    clear(m_tlv.recentFiles, &recentFiles);
}
