// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FindInFilesJob.h"

#include <QObject>
#include <QPointer>

class DocumentManager;
class FindResultsModel;
class FindResultsNavigator;
class MainWindowViews;
class ProjectManager;
class QListView;
class TlvFuncs;
class frmFindInFiles;

// Edit > "Find in Files": the dialog, the search it starts, and the two
// result lists FIF(0) and FIF(1) of the bottom pane.
class FindInFiles : public QObject
{
    Q_OBJECT
public:
    FindInFiles(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, const ProjectManager &projects);
    ~FindInFiles() override;

    // Opens the dialog, or brings the open one to the front.
    frmFindInFiles *showDialog();
    frmFindInFiles *dialog() const;

    // The folder the dialog starts in: the "quakefolder" setting with
    // ProjectGameDir; when that is unset or missing, the open project's
    // folder; else the home folder.
    QString startFolder() const;

    // Empties list `target` (0 or 1), shows its tab and starts the search.
    // An empty text searches nothing. False while a search still runs.
    bool search(const FindRequest &request, int target);
    bool isSearching() const { return m_job.isRunning(); }
    void cancelSearch() { m_job.cancel(); }
    FindInFilesJob &job() { return m_job; }

    // Empties result list FIF(index), index 0 or 1; a search still filling
    // that list stops. Emptying the list's model directly, as the bottom
    // pane's "Clear" does, has the same effect.
    void clearResults(int index);

    FindResultsModel *results(int index) const { return m_results[index]; }
    // Result list FIF(index), made when first needed.
    QListView *view(int index);
    // Opens a result through OpenDocument.
    void openResult(const QString &path, qint64 line);

private:
    void focusResults();
    QListView *makeView(int index, QWidget *parent);

    TlvFuncs &m_tlv;
    const ProjectManager &m_projects;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    FindResultsModel *m_results[2] = {nullptr, nullptr};
    FindResultsNavigator *m_navigators[2] = {nullptr, nullptr};
    QListView *m_views[2] = {nullptr, nullptr};
    int m_tabs[2] = {-1, -1};
    FindInFilesJob m_job;
    int m_target = 0;
    // Set when the list being filled was cleared: what the stopping search
    // still delivers is dropped.
    bool m_discard = false;
    QPointer<frmFindInFiles> m_dialog;
};
