// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectPane.h"

#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/FileWriter.h"
#include "core/PathStyle.h"
#include "core/ProjectState.h"
#include "core/ProjectPaths.h"
#include "documents/DocumentManager.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

ProjectPane::ProjectPane(TlvFuncs &tlv, const ProjectState &project, MainWindowViews &views,
                         DocumentManager &documents, QObject *parent)
    : QObject(parent)
    , m_tlv(tlv)
    , m_project(project)
    , m_main(views)
    , m_documents(documents)
{
    connectCommands();
}

QListWidget *ProjectPane::widget()
{
    QListWidget *list = m_main.projectFiles();
    if (m_prepared != list) {
        prepare(list);
        m_prepared = list;
    }
    return list;
}

void ProjectPane::connectCommands()
{
    auto on = [this](QLatin1StringView name, void (ProjectPane::*slot)()) {
        connect(m_main.action(name), &QAction::triggered, this, slot);
    };
    on(ActionIds::PFPopupAdd, &ProjectPane::addExistingFile);
    on(ActionIds::PFPopupAddNew, &ProjectPane::addNewFile);
    on(ActionIds::PFPopupRemove, &ProjectPane::removeFile);
    on(ActionIds::PFPopupUp, &ProjectPane::moveUp);
    on(ActionIds::PFPopupDown, &ProjectPane::moveDown);
    on(ActionIds::PFPopupTop, &ProjectPane::moveTop);
    on(ActionIds::PFPopupBottom, &ProjectPane::moveBottom);
    on(ActionIds::PFPopupWhite, &ProjectPane::insertBlankLine);
}

void ProjectPane::prepare(QListWidget *list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    connect(list, &QListWidget::itemSelectionChanged, this, &ProjectPane::takeSelectionFromWidget);
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list](QListWidgetItem *item) { openEntry(list->row(item)); });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &pos) { popup(list->viewport()->mapToGlobal(pos)); });
}

void ProjectPane::show(const ProjectList &list)
{
    keep(list);
    QListWidget *view = widget();
    const QSignalBlocker blocker(view);
    view->clear();
    for (const ProjectEntry &entry : m_list.entries)
        view->addItem(shownText(entry.text));
    emit listChanged();
}

void ProjectPane::clear()
{
    // Only this fills the window's list, so a list not yet wired to this is
    // empty: clearing at start need not make it.
    if (m_prepared) {
        show(ProjectList());
        return;
    }
    keep(ProjectList());
    emit listChanged();
}

void ProjectPane::keep(const ProjectList &list)
{
    m_list = list;
    m_list.select(-1);
    m_unsaved = false;
}

QString ProjectPane::shownText(const QString &entry)
{
    // The name the compiler reads, so an entry in quotes or with blanks in
    // front reads the same as any other; lines naming no source show as they are.
    const QString name = ProjectPaths::entryName(entry);
    return name.isEmpty() ? entry : name;
}

void ProjectPane::popup(const QPoint &globalPos)
{
    if (!m_project.isOpen())
        return;
    m_main.projectPopup()->popup(globalPos);
}

void ProjectPane::takeSelectionFromWidget()
{
    const QList<QListWidgetItem *> selected = widget()->selectedItems();
    m_list.select(selected.isEmpty() ? -1 : widget()->row(selected.first()));
}

void ProjectPane::refresh()
{
    QListWidget *view = widget();
    const QSignalBlocker blocker(view);
    while (view->count() > m_list.count())
        delete view->takeItem(view->count() - 1);
    for (int i = 0; i < m_list.count(); ++i) {
        const QString text = shownText(m_list.entries.at(i).text);
        if (i >= view->count())
            view->addItem(text);
        else if (view->item(i)->text() != text)
            view->item(i)->setText(text);
    }
    view->clearSelection();
    view->setCurrentRow(m_list.selected());
    if (m_list.selected() < 0)
        view->setCurrentItem(nullptr);
    emit listChanged();
}

void ProjectPane::afterMove(bool exchanged)
{
    if (exchanged) {
        m_unsaved = true;
        emit orderChanged();
    }
    refresh();
}

void ProjectPane::openEntry(int index)
{
    if (index < 0 || index >= m_list.count())
        return;
    const QString name = ProjectPaths::entryFileName(m_list.entries.at(index).text, PathStyle::native());
    if (!name.isEmpty())
        m_documents.OpenDocument(name, 0);
}

void ProjectPane::addExistingFile()
{
    const QString path = m_tlv.prompter().openFile(QStringLiteral("Open"), m_tlv.FileFilter);
    if (path.isEmpty())
        return;
    // A file in the project folder or below it comes back relative to it.
    const QString name = ProjectPaths::RelativeToProject(path, m_project.ProjectFolder, PathStyle::native());
    m_list.append(ProjectPaths::entryText(name));
    m_unsaved = true;
    refresh();
}

void ProjectPane::addNewFile()
{
    const QString name = m_tlv.prompter().input(QStringLiteral("Name of file"));
    if (name.isEmpty())
        return;
    const PathStyle style = PathStyle::native();
    const QString native = style.toNative(name);
    const QString file = style.isAbsolute(native) ? native : style.join(m_project.ProjectFolder, native);
    if (QFile::exists(file)) {
        m_tlv.prompter().message(QStringLiteral("File exists! Use the \"Add Existing File\" option"));
        return;
    }
    const FileWriter::Result created = FileWriter::create(file, "\r\n");
    if (!created.ok) {
        m_tlv.prompter().message(QStringLiteral("There was a problem writing to ") + file + QStringLiteral(".\n")
                                 + created.error);
        return;
    }
    m_list.append(ProjectPaths::entryText(ProjectPaths::RelativeToProject(name, m_project.ProjectFolder, style)));
    m_unsaved = true;
    refresh();
    m_documents.OpenDocument(file, 0);
}

void ProjectPane::removeFile()
{
    const int index = m_list.selected();
    if (index < 0)
        return;
    const QString question = QStringLiteral("Remove file \"") + shownText(m_list.entries.at(index).text)
                             + QStringLiteral("\" from project?");
    if (m_tlv.prompter().message(question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    m_list.remove(index);
    m_unsaved = true;
    refresh();
}

void ProjectPane::moveUp()
{
    afterMove(m_list.moveUp());
}

void ProjectPane::moveDown()
{
    afterMove(m_list.moveDown());
}

void ProjectPane::moveTop()
{
    afterMove(m_list.moveTop());
}

void ProjectPane::moveBottom()
{
    afterMove(m_list.moveBottom());
}

void ProjectPane::insertBlankLine()
{
    afterMove(m_list.insertBlankLine());
}

void ProjectPane::SwapProjectEntry(int index)
{
    afterMove(m_list.SwapProjectEntry(index));
}

void ProjectPane::MoveProjectEntry(int target)
{
    afterMove(m_list.MoveProjectEntry(target));
}
