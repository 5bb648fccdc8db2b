// SPDX-License-Identifier: GPL-3.0-or-later
#include "findinfiles/FindInFiles.h"

#include "common/TlvFuncs.h"
#include "common/BottomPane.h"
#include "common/MainWindowViews.h"
#include "core/FindResultsModel.h"
#include "core/PathStyle.h"
#include "core/TextFinder.h"
#include "documents/DocumentManager.h"
#include "findinfiles/FindResultsNavigator.h"
#include "findinfiles/FindResultsView.h"
#include "findinfiles/frmFindInFiles.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QTimer>

#include <climits>

FindInFiles::FindInFiles(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents,
                         const ProjectManager &projects)
    : m_tlv(tlv)
    , m_projects(projects)
    , m_main(views)
    , m_documents(documents)
{
    BottomPane &pane = m_main.bottomPane();
    for (int i = 0; i < 2; ++i) {
        m_results[i] = new FindResultsModel(this);
        m_tabs[i] = pane.addList(
            QStringLiteral("Find in Files %1").arg(i + 1),
            [this, i](QWidget *parent) { return BottomPane::ListPage{makeView(i, parent), nullptr}; },
            [this, i] { clearResults(i); });
    }
    for (int i = 0; i < 2; ++i) {
        // However a list is emptied (here or by the bottom pane's "Clear"), a
        // search still filling it stops, and what it still sends is dropped.
        connect(m_results[i], &QAbstractItemModel::modelReset, this, [this, i] {
            if (m_job.isRunning() && m_target == i) {
                m_job.cancel();
                m_discard = true;
            }
        });
    }
    connect(&m_job, &FindInFilesJob::finished, this, [this](bool cancelled) {
        if (!cancelled)
            focusResults();
    });
    connect(&m_job, &FindInFilesJob::resultsFound, this,
            [this](const FindResultBatch &batch) {
        if (!m_discard)
            m_results[m_target]->append(batch);
    });
}

FindInFiles::~FindInFiles()
{
    // The dialog refers to this object.
    delete m_dialog;
}

QListView *FindInFiles::makeView(int index, QWidget *parent)
{
    auto *view = new QListView(parent);
    m_views[index] = view;
    view->setObjectName(QStringLiteral("FIF%1").arg(index));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FindResultsView::prepare(*view);
    view->setModel(m_results[index]);
    auto *navigator = new FindResultsNavigator(*view);
    connect(navigator, &FindResultsNavigator::openRequested, this, [this, view](const QString &path, qint64 line, bool) {
        const bool hadFocus = view->hasFocus();
        openResult(path, line);
        // The document takes the focus when it opens; give it back after
        // its own activation step, so the next arrow key opens the next
        // result, after a click as after a key.
        if (hadFocus)
            QTimer::singleShot(0, view, [view] { view->setFocus(Qt::OtherFocusReason); });
    });
    m_navigators[index] = navigator;
    return view;
}

QListView *FindInFiles::view(int index)
{
    m_main.bottomPane().list(m_tabs[index]);
    return m_views[index];
}

frmFindInFiles *FindInFiles::dialog() const
{
    return m_dialog;
}

frmFindInFiles *FindInFiles::showDialog()
{
    if (!m_dialog) {
        m_dialog = new frmFindInFiles(m_tlv, *this, m_main.dialogParent());
        m_dialog->show();
    }
    m_dialog->raise();
    m_dialog->activateWindow();
    return m_dialog;
}

QString FindInFiles::startFolder() const
{
    auto usable = [](const QString &folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); };
    auto tidy = [](const QString &folder) { return QDir::toNativeSeparators(QDir::cleanPath(folder)); };
    const ProjectState &project = m_projects.state();
    const QString quake = m_tlv.ReadSetting(SettingsKeys::QuakeFolder);
    if (!quake.isEmpty()) {
        const QString folder =
            project.ProjectGameDir.isEmpty() ? quake : PathStyle::native().join(quake, project.ProjectGameDir);
        if (usable(folder))
            return tidy(folder);
    }
    if (usable(project.ProjectFolder))
        return tidy(project.ProjectFolder);
    return tidy(QDir::homePath());
}

bool FindInFiles::search(const FindRequest &request, int target)
{
    if (m_job.isRunning() || target < 0 || target > 1)
        return false;
    m_target = target;
    m_discard = false;
    m_results[target]->clear();
    m_main.bottomPane().showList(m_tabs[target]);
    if (TextFinder(request.text, request.caseSensitive).isEmpty())
        return true;
    return m_job.start(request);
}

// After a search the list it filled has the focus, its first line current
// but not opened, so Down opens the results one after the other. The
// dialog closes at the same moment; the focus is set once it is gone.
void FindInFiles::focusResults()
{
    QListView *view = this->view(m_target);
    if (m_discard || m_results[m_target]->rowCount() == 0)
        return;
    if (!view->currentIndex().isValid())
        m_navigators[m_target]->makeCurrentQuietly(0);
    QTimer::singleShot(0, view, [view] {
        view->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
    });
}

void FindInFiles::clearResults(int index)
{
    if (index >= 0 && index <= 1)
        m_results[index]->clear();
}

void FindInFiles::openResult(const QString &path, qint64 line)
{
    m_documents.OpenDocument(path, int(std::min<qint64>(line, INT_MAX)));
}
