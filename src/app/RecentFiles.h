#pragma once

#include <QObject>
#include <QString>

class TlvFuncs;
class frmMain;

// RUF: the recently used files between the File menu's separators.
class RecentFiles : public QObject
{
    Q_OBJECT
public:
    RecentFiles(TlvFuncs &tlv, frmMain &mainWindow);

    void LoadRecentFiles();
    void AddRecentFile(const QString &path);

    int RufCount = 0;
    int RufMaxFiles = 0;

private:
    TlvFuncs &m_tlv;
    frmMain &m_main;
};
