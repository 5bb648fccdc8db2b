// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionRestore.h"

#include "app/Subsystems.h"
#include "common/MainWindowViews.h"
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

SessionState SessionRestore::capture(const Subsystems &subsystems)
{
    SessionState session;
    session.project = subsystems.projects.state().ProjectFile;
    const DocumentManager &documents = subsystems.documents;
    const frmDocument *active = documents.activeDocument();
    for (frmDocument *document : documents.documents()) {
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

int SessionRestore::restore(const SettingsStore &settings, Subsystems &subsystems, MainWindowViews &views)
{
    if (!EditorOptions::read(settings).restoreSession)
        return 0;
    const SessionState session = SessionState::read(settings);
    DocumentManager &documents = subsystems.documents;
    QStringList missing;
    if (!session.project.isEmpty() && !subsystems.projects.isOpen()) {
        if (QFileInfo::exists(session.project))
            subsystems.projects.LoadProject(session.project);
        else
            missing << session.project;
    }
    QList<QString> open;
    for (frmDocument *document : documents.documents())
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
        frmDocument *document = documents.OpenDocument(entry.path, std::min(entry.line, 32767));
        if (!document)
            continue;
        ++opened;
        if (i == session.active)
            active = document;
    }
    if (active) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(active->parentWidget()))
            views.mdiArea()->setActiveSubWindow(window);
    }
    if (!missing.isEmpty())
        views.statusLine()->showMessage(
            QStringLiteral("Not reopened, no longer there: %1").arg(missing.join(QStringLiteral(", "))));
    return opened;
}
