#pragma once

#include <QObject>

class TlvFuncs;
class frmMain;

// Edit > "Find in Files": the dialog and the two result lists.
class FindInFiles : public QObject
{
    Q_OBJECT
public:
    FindInFiles(TlvFuncs &tlv, frmMain &mainWindow);

    void showDialog();

private:
    TlvFuncs &m_tlv;
    frmMain &m_main;
};
