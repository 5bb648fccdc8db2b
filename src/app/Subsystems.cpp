// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Subsystems.h"

Subsystems::Subsystems(TlvFuncs &tlv, MainWindowViews &views)
    : recentFiles(tlv, views)
    , documents(tlv, views, recentFiles)
    , projects(tlv, views, documents)
    , build(tlv, views, documents, projects)
    , findInFiles(tlv, views, documents, projects)
    , codeIndex(tlv, documents, projects)
    , problems(tlv, views, documents, build)
    , intelligence(tlv, views, documents, codeIndex)
    , engine(tlv, views, documents, projects, &codeIndex)
{
    build.setEngineConsole(&engine);
    QObject::connect(&recentFiles, &RecentFiles::fileChosen, &documents,
                     [this](const QString &path) { documents.OpenDocument(path, 0); });
}
