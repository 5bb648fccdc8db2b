// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TlvFuncs;
class MainWindowViews;
class RecentFiles;
class frmDocument;
class QMdiSubWindow;
class EditCommands;
class EditorPreferences;
class ViewCommands;
class DocumentWatcher;
class DocumentPlacer;

// The document operations: creating, opening, saving and closing document
// windows, and the main window's open-files list.
class DocumentManager : public QObject
{
    Q_OBJECT
public:
    DocumentManager(TlvFuncs &tlv, MainWindowViews &views, RecentFiles &recentFiles);
    ~DocumentManager() override;

    // addToList puts the new window's name into the open-files list.
    frmDocument *NewDocument(bool addToList = true);
    // A name without a root counts from the project folder; line 0 means no line.
    // Returns the window showing the file, or nullptr when it could not be read.
    frmDocument *OpenDocument(const QString &name, int line);
    // The same with the line as text (from a compiler message or a search
    // result); a text that is not a whole number fails for a new window and
    // is ignored for a window already open.
    frmDocument *OpenDocument(const QString &name, const QString &line);
    // Saves window's text under name (asking for one when it is empty or
    // untitled); true when the file was written.
    bool SaveDocument(const QString &name, frmDocument *window);
    // Saves every changed document; false when the user answered Cancel to
    // a question on the way, which stops the rest (and what the save was for).
    bool SaveAllDocuments();

    void AddOpenFile(const QString &name);
    void RemoveOpenFile(const QString &name);
    // Shows text in the open-files box without changing its entries.
    void showInOpenFiles(const QString &text);

    frmDocument *activeDocument() const;
    // In the order they were created; windows that have closed are left out.
    QList<frmDocument *> documents() const;

    // Closes every document window, each with its own prompt; false when the
    // user cancelled one (the remaining windows stay open).
    bool closeAllDocuments();

    // The File menu commands.
    void openFileCommand();
    void closeActiveDocument();
    void saveActiveDocument();
    void saveActiveDocumentAs();
    void CloseAll();

    // A document brought back from a journal: its text, changed, under
    // path (an untitled window when path is empty). The file itself is not
    // touched; a window already holding it takes the text.
    frmDocument *restoreDocument(const QString &path, const QByteArray &text);

    // The open project's folder (empty without one), set by the project's
    // owner: names without a root count from here.
    QString projectFolder() const { return m_projectFolder; }
    void setProjectFolder(const QString &folder) { m_projectFolder = folder; }

    int untitledCounter() const { return m_untitledCounter; }
    DocumentWatcher *watcher() const { return m_watcher; }
    EditCommands *editCommands() const { return m_editCommands; }
    EditorPreferences *editorPreferences() const { return m_editorPreferences; }

    // In tabbed view each tab shows its file's name, the full path in its
    // tooltip; the platform resets a tab's text at every change of the title.
    void relabelTabs();

signals:
    void documentCreated(frmDocument *document);
    // Written to its file; no longer changed. A project file saved here is
    // read again by the project's owner.
    void documentSaved(frmDocument *document);

private:
    enum class LineRequest { None, Line, Invalid };
    // Where the Open and Save dialogs start: the folder of the document's
    // file, else the project's folder.
    QString dialogFolder(const frmDocument *document) const;
    frmDocument *openDocument(const QString &name, LineRequest request, int line);
    frmDocument *findOpenDocument(const QString &name) const;
    frmDocument *loadNewDocument(const QString &name, LineRequest request, int line);
    void activate(frmDocument *document);
    void subWindowActivated(QMdiSubWindow *window);
    void connectCommands();

    TlvFuncs &m_tlv;
    MainWindowViews &m_main;
    RecentFiles &m_recentFiles;
    QString m_projectFolder;
    int m_untitledCounter = 0;
    // Set by SaveDocument when the user cancelled it.
    bool m_saveCancelled = false;
    EditCommands *m_editCommands = nullptr;
    EditorPreferences *m_editorPreferences = nullptr;
    ViewCommands *m_viewCommands = nullptr;
    DocumentWatcher *m_watcher = nullptr;
    DocumentPlacer *m_placer = nullptr;
};
