// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/Problems.h"

#include "common/ActionIds.h"
#include "common/BottomPane.h"
#include "common/MainWindowViews.h"
#include "common/TlvFuncs.h"
#include "build/BuildManager.h"
#include "build/ProblemsView.h"
#include "core/DocumentPath.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QFileInfo>
#include <QListView>
#include <QStatusBar>
#include <QTreeView>

Problems::Problems(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, BuildManager &build)
    : m_tlv(tlv)
    , m_views(views)
    , m_documents(documents)
    , m_build(build)
    , m_markers(tlv, build.messages(), documents)
{
    auto make = [this](QWidget *parent) {
        m_view = new ProblemsView(m_build.messages(), parent);
        connect(m_view, &ProblemsView::messageChosen, this, &Problems::showMessage);
        return BottomPane::ListPage{m_view->tree(), m_view};
    };
    m_tabIndex = m_views.bottomPane().addList(QStringLiteral("Problems"), make, [this] { m_view->clearView(); });
    connect(&build.messages(), &QAbstractItemModel::modelReset, this, [this] { m_row = -1; });

    connect(m_views.action(ActionIds::BuildNextMessage), &QAction::triggered, this, &Problems::nextMessage);
    connect(m_views.action(ActionIds::BuildPreviousMessage), &QAction::triggered, this,
            &Problems::previousMessage);
}

ProblemsView *Problems::view()
{
    m_views.bottomPane().list(m_tabIndex);
    return m_view;
}

int Problems::currentRow() const
{
    const QListView *immediate = m_build.immediate();
    QModelIndex current = immediate->currentIndex();
    if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(immediate->model()))
        current = proxy->mapToSource(current);
    return current.isValid() ? current.row() : m_row;
}

void Problems::stepMessage(bool forward)
{
    const int row = m_build.messages().stepRow(currentRow(), forward);
    if (row < 0) {
        m_views.statusLine()->showMessage(QStringLiteral("No errors or warnings"), 3000);
        return;
    }
    showMessage(row);
}

void Problems::showMessage(int messageRow)
{
    if (messageRow < 0 || messageRow >= m_build.messages().rowCount())
        return;
    m_row = messageRow;
    selectInImmediate(messageRow);
    view()->selectMessage(messageRow);
    QString path;
    // Stepping on past a file that has gone asks nothing: the status bar says it.
    if (!reachable(messageRow, &path)) {
        m_views.statusLine()->showMessage(QStringLiteral("File not found: ") + path);
        return;
    }
    m_build.openMessage(messageRow);
}

void Problems::selectInImmediate(int messageRow)
{
    QListView *immediate = m_build.immediate();
    QModelIndex index = m_build.messages().index(messageRow, 0);
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(immediate->model()))
        index = proxy->mapFromSource(index);
    // A row that Clear hid stays hidden; the step still counts from it.
    if (!index.isValid())
        return;
    immediate->setCurrentIndex(index);
    immediate->scrollTo(index);
}

bool Problems::reachable(int messageRow, QString *path)
{
    const CompilerMessage &message = m_build.messages().message(messageRow);
    const MessageScanner::Jump jump =
        m_scanner.goToMessage(message.kind == CompilerMessage::Kind::Error, message.text, m_documents.projectFolder());
    *path = DocumentPath::ResolveParentSteps(jump.path, PathStyle::native());
    if (QFileInfo(*path).isFile())
        return true;
    for (const frmDocument *document : m_documents.documents()) {
        if (document->name() == *path)
            return true;
    }
    return false;
}
