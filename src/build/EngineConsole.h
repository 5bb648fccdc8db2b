// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "build/EngineOutputModel.h"
#include "core/EngineLogReader.h"
#include "core/EngineRun.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CodeIndex;
class DocumentManager;
class MainWindowViews;
class ProjectManager;
class QListView;
class QTimer;
class TlvFuncs;

// The Engine tab: the engine runs through the relay in the program folder,
// started apart from this program as the engine always was, so it outlives
// it; the relay's log in the per-user state folder is followed into the tab
// until the relay says how the engine ended. A line naming a QuakeC place
// opens it when clicked; a function named by a stack line is looked up in
// the code index when there is one.
class EngineConsole : public QObject
{
    Q_OBJECT
public:
    EngineConsole(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, ProjectManager &projects,
                  const CodeIndex *index);
    // Without an index, a function named by a stack line is searched for in
    // the printed file alone.
    void setCodeIndex(const CodeIndex *index) { m_index = index; }

    // Runs program in folder with the arguments and follows its output;
    // false, with the reason in the tab and the status bar, when nothing
    // could be started.
    bool start(const QString &folder, const QString &program, const QStringList &arguments);

    // Opens the place the line at row names; false when it names none or
    // it cannot be found (the status bar says which).
    bool openLocation(int row);

    // The Engine tab's list, made when first needed.
    QListView *view();
    EngineOutputModel &output() { return m_output; }
    int tabIndex() const { return m_tabIndex; }
    // Whether a run's output is still being followed.
    bool following() const;

    QString relayPath() const;
    QString logFolder() const;
    // Tests keep the logs in their own folder.
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

private:
    void poll();
    QString newLogPath() const;
    void removeOldLogs() const;
    void report(const QString &text);
    // A run that failed: its reason in the status bar, the tab in front.
    void reportFailure(const EngineRun::Status &status);
    QStringList projectFiles() const;
    struct Place
    {
        QString file;
        int line = 0; // 1-based, 0 when not found
    };
    // Where function is defined: through the code index when there is one,
    // else by a whole-word search in the printed file.
    Place definitionOf(const QString &path, const QString &function) const;
    int functionLine(const QString &path, const QString &function) const;

    TlvFuncs &m_tlv;
    MainWindowViews &m_views;
    DocumentManager &m_documents;
    ProjectManager &m_projects;
    const CodeIndex *m_index = nullptr;
    EngineOutputModel m_output;
    EngineLogReader m_reader;
    QListView *m_view = nullptr;
    QTimer *m_poll = nullptr;
    int m_tabIndex = -1;
    QString m_logFolder;
};
