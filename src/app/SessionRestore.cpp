// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionRestore.h"

#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/EditorOptions.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "documents/frmDocument.h"
#include "project/ProjectManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStringList>

#include <algorithm>

SessionState SessionRestore::capture(const TlvFuncs &tlv)
{
    SessionState session;
    session.project = tlv.ProjectFile;
    if (!tlv.documents)
        return session;
    const frmDocument *active = tlv.documents->activeDocument();
    for (frmDocument *document : tlv.documents->documents()) {
        if (!QDir::isAbsolutePath(document->name()))
            continue;
        int line = 0;
        int column = 0;
        document->adapter().selectionStart(&line, &column);
        if (document == active)
            session.active = int(session.documents.size());
        session.documents.append({document->name(), line + 1});
    }
    return session;
}

void SessionRestore::store(TlvFuncs &tlv, const SessionState &session)
{
    session.write(tlv.settings());
}

int SessionRestore::restore(TlvFuncs &tlv)
{
    if (!EditorOptions::read(tlv.settings()).restoreSession || !tlv.documents)
        return 0;
    const SessionState session = SessionState::read(tlv.settings());
    QStringList missing;
    if (!session.project.isEmpty() && tlv.ProjectFile.isEmpty()) {
        if (QFileInfo::exists(session.project) && tlv.projects)
            tlv.projects->LoadProject(session.project);
        else
            missing << session.project;
    }
    QList<QString> open;
    for (frmDocument *document : tlv.documents->documents())
        open << document->name();
    frmDocument *active = nullptr;
    int opened = 0;
    for (int i = 0; i < session.documents.size(); ++i) {
        const SessionState::Document &entry = session.documents[i];
        if (open.contains(entry.path))
            continue;
        if (!QFileInfo(entry.path).isFile()) {
            missing << entry.path;
            continue;
        }
        // A pending line is kept in 16 bits.
        frmDocument *document = tlv.documents->OpenDocument(entry.path, std::min(entry.line, 32767));
        if (!document)
            continue;
        ++opened;
        if (i == session.active)
            active = document;
    }
    if (active && tlv.mainWindow) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(active->parentWidget()))
            tlv.mainWindow->mdiArea()->setActiveSubWindow(window);
    }
    if (!missing.isEmpty() && tlv.mainWindow)
        tlv.mainWindow->statusBar()->showMessage(
            QStringLiteral("Not reopened, no longer there: %1").arg(missing.join(QStringLiteral(", "))));
    return opened;
}
