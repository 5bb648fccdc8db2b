#pragma once

#include "core/CompilerMessagesModel.h"
#include "core/MessageScanner.h"

#include <QObject>
#include <QString>

class TlvFuncs;
class frmMain;

// Compile through the compiler driver, the log reader, the jump to compiler
// messages, the bottom pane's "Clear", and Execute.
class BuildManager : public QObject
{
    Q_OBJECT
public:
    BuildManager(TlvFuncs &tlv, frmMain &mainWindow);

    void Compile();
    void Execute();

    // Reads the log once the compiler has written it; run by Timer1's tick.
    void ReadCompileLog();
    // mode non-zero: error mode; zero: warning mode.
    void GoToMessage(int mode, const QString &line);
    // The double-click on an Immediate item: a file line opens that file, a
    // warning or error line its place under the project folder.
    void openMessage(int row);
    CompilerMessagesModel &messages() { return m_messages; }
    // Empties the bottom list that PopupListIndex names.
    void clearBottomList(int index);

    // The compiler driver in the program folder.
    QString driverPath() const;
    // "immediate.log" in the compiler's working folder.
    QString logPath() const;
    // The engine to start: a bare name in the Quake folder, then on PATH;
    // a path as it is. Empty when it is found nowhere.
    static QString findEngine(const QString &quakeFolder, const QString &engine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void timer1Tick();
    bool copyOutput();
    void startEngine(const QString &quakeFolder, const QString &engine);

    TlvFuncs &m_tlv;
    frmMain &m_main;
    MessageScanner m_scanner;
    CompilerMessagesModel m_messages;
    QString m_compiledProject;
};
