#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TlvFuncs;
class frmMain;
class frmDocument;

// The document operations: creating, opening, saving and closing document
// windows, and the main window's open-files list.
class DocumentManager : public QObject
{
    Q_OBJECT
public:
    DocumentManager(TlvFuncs &tlv, frmMain &mainWindow);

    frmDocument *NewDocument();
    // A name without a root counts from ProjectFolder; line 0 means no line.
    // Returns the window showing the file, or nullptr when it could not be read.
    frmDocument *OpenDocument(const QString &name, int line);
    void SaveAllDocuments();

    frmDocument *activeDocument() const;
    QList<frmDocument *> documents() const;

    // Closes every document window, each with its own prompt; false when the
    // user cancelled one (the remaining windows stay open).
    bool closeAllDocuments();

private:
    TlvFuncs &m_tlv;
    frmMain &m_main;
};
