#pragma once

#include <QObject>

class TlvFuncs;
class frmMain;

// Compile through the compiler driver, the log reader, and Execute.
class BuildManager : public QObject
{
    Q_OBJECT
public:
    BuildManager(TlvFuncs &tlv, frmMain &mainWindow);

    void Compile();
    void Execute();

private:
    TlvFuncs &m_tlv;
    frmMain &m_main;
};
