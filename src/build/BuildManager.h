// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompilerMessagesModel.h"
#include "core/MessageScanner.h"
#include "core/MessagesFilter.h"

#include "common/BottomPane.h"

#include <QElapsedTimer>

#include <QObject>
#include <QString>

class DocumentManager;
class EngineConsole;
class MainWindowViews;
class ProjectManager;
class QListView;
class QTimer;
class TlvFuncs;

// Compile through the compiler driver, the log reader, the Immediate list
// and the jump to compiler messages, and Execute. Owns the state of the
// compile and of the run that may wait for it.
class BuildManager : public QObject
{
    Q_OBJECT
public:
    BuildManager(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, ProjectManager &projects);
    // A compile still running is ended with its compiler: it would outlive
    // the program otherwise.
    ~BuildManager() override;

    void Compile();
    void Execute();
    // Ends the running compile, driver and compiler; nothing runs after it.
    void Stop();
    bool compileRunning() const { return m_compileRunning; }
    // The compile's log poll ("Timer1"), running while a compile does.
    QTimer *timer1() const { return m_timer1; }

    // Execute on a changed project compiles first; the run then waits for a
    // good compile.
    bool RunAfterCompile() const { return m_runAfterCompile; }
    void setRunAfterCompile(bool pending) { m_runAfterCompile = pending; }
    // The last log read had no error.
    bool CompileSucceeded() const { return m_compileSucceeded; }
    // The answer last given to "Command to run:", offered again next time;
    // until there is one the box offers exampleRunCommand().
    QString LastRunCommand() const { return m_lastRunCommand; }
    static QString exampleRunCommand() { return QStringLiteral("+map start"); }
    void setLastRunCommand(const QString &command) { m_lastRunCommand = command; }
    // Where the last jump to a message left the scan of its text.
    const MessageScanner &scanner() const { return m_scanner; }

    // Reads the log once the compiler has written it; run by Timer1's tick.
    void ReadCompileLog();
    // mode non-zero: error mode; zero: warning mode.
    void GoToMessage(int mode, const QString &line);
    // The double-click on an Immediate item: a file line opens that file, a
    // warning or error line its place under the project folder.
    void openMessage(int row);
    CompilerMessagesModel &messages() { return m_messages; }
    // The Immediate list, made when first needed.
    QListView *immediate();
    // What the Immediate list shows of the messages; its "Clear" hides them there only.
    MessagesFilter &immediateFilter();

    // The status line while the compiler runs, after seconds.
    static QString progressText(qint64 seconds);

    // The compiler driver in the program folder.
    QString driverPath() const;
    // "immediate.log" in the compiler's working folder.
    QString logPath() const;
    // Execute runs the engine through the console when there is one.
    void setEngineConsole(EngineConsole *console) { m_engine = console; }

    // The engine to start: a bare name in the Quake folder, then on PATH;
    // a path as it is. Empty when it is found nowhere.
    static QString findEngine(const QString &quakeFolder, const QString &engine);

private:
    void timer1Tick();
    BottomPane::ListPage makeImmediate(QWidget *parent);
    // Stop is offered exactly while a compile runs.
    void setCompileRunning(bool running);
    void endDriverGroup();
    bool copyOutput();
    void startEngine(const QString &quakeFolder, const QString &engine);
    // The game data a mod needs, asked about when the Quake folder lacks
    // it; false when the user chose not to start the engine.
    bool confirmGameData(const QString &quakeFolder);

    TlvFuncs &m_tlv;
    MainWindowViews &m_views;
    DocumentManager &m_documents;
    ProjectManager &m_projects;
    QTimer *m_timer1 = nullptr;
    MessageScanner m_scanner;
    bool m_runAfterCompile = false;
    bool m_compileSucceeded = false;
    QString m_lastRunCommand;
    // The Quake folder whose missing game data the user chose to run without.
    QString m_gameDataWaived;
    CompilerMessagesModel m_messages;
    MessagesFilter m_immediateFilter{CompilerMessagesModel::KindRole};
    QListView *m_immediate = nullptr;
    int m_immediateTab = -1;
    QElapsedTimer m_compileClock;
    QString m_compiledProject;
    EngineConsole *m_engine = nullptr;
    bool m_compileRunning = false;
    // The driver leads the process group of the compile; 0 when unknown.
    qint64 m_driverGroup = 0;
};
