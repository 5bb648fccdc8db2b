// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ProjectList.h"

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>

class QPoint;
class TlvFuncs;
struct ProjectState;
class MainWindowViews;
class DocumentManager;

// The project pane: the entries of the open project in the list at the
// left, opened by a double-click and edited through the right-click menu.
// The list here holds the entries with the lines of the file the pane does
// not show; the list widget mirrors it.
class ProjectPane : public QObject
{
    Q_OBJECT
public:
    ProjectPane(TlvFuncs &tlv, const ProjectState &project, MainWindowViews &views, DocumentManager &documents,
                QObject *parent);

    const ProjectList &list() const { return m_list; }
    ProjectList &list() { return m_list; }
    void show(const ProjectList &list);
    void clear();

    // Entries added, removed, inserted or moved since the list was shown or
    // last saved; unlike the project's ProjectChanged, which asks for a compile.
    bool isUnsaved() const { return m_unsaved; }
    void markSaved() { m_unsaved = false; }

    // The right-click menu, only while a project is open.
    void popup(const QPoint &globalPos);

    void openEntry(int index);
    void addExistingFile();
    void addNewFile();
    void removeFile();
    void moveUp();
    void moveDown();
    void moveTop();
    void moveBottom();
    void insertBlankLine();
    void SwapProjectEntry(int index);
    void MoveProjectEntry(int target);

signals:
    // The entries were shown afresh or changed (added, removed, moved).
    void listChanged();
    // Two entries changed places: the compiler reads them in another order.
    void orderChanged();

private:
    static QString shownText(const QString &entry);
    // The window's list, wired to this the first time it is asked for.
    QListWidget *widget();
    void prepare(QListWidget *list);
    void keep(const ProjectList &list);
    void connectCommands();
    void takeSelectionFromWidget();
    // Brings the widget in line with the list after a command.
    void refresh();
    void afterMove(bool exchanged);

    TlvFuncs &m_tlv;
    const ProjectState &m_project;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    ProjectList m_list;
    bool m_unsaved = false;
    QPointer<QListWidget> m_prepared;
};
