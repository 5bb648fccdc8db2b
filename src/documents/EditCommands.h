// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SearchOptions.h"
#include "documents/EditorSearch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class DocumentManager;
class EditorAdapter;
class FindReplaceDialog;
class TlvFuncs;
class frmDocument;
class MainWindowViews;

// The Edit menu, the macro items of the Tools menu and File > Print, acting
// on the active document window's editor.
class EditCommands : public QObject
{
    Q_OBJECT
public:
    EditCommands(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents);
    ~EditCommands() override;

    // Lets a new document window's editor reach the search dialogs.
    void attach(frmDocument *document);

    // Passes a command code to the active editor; nothing without one.
    void executeCmd(int code);
    void cut();
    void copy();
    void paste();
    void print();
    void playMacro();

    // The search dialogs, started by the editor commands.
    void showFind();
    void showReplace();
    void findNext();

    // nullptr until Find or Replace was first shown.
    FindReplaceDialog *findDialog() const;
    QString lastMacro() const { return m_lastMacro; }

private:
    void connectCommands();
    FindReplaceDialog *dialog();
    void showDialog(bool replace);
    void runSearch(const SearchOptions &options);
    // Takes the dialog's options as the last search; a search over the
    // active editor, or nothing without one.
    std::optional<EditorSearch> takeDialogSearch();
    void dialogFindNext();
    void dialogReplace();
    void dialogReplaceAll();
    void toggleRecording(EditorAdapter &adapter);
    void updateRecordingMark();
    static QString notFound(const SearchOptions &options);

    TlvFuncs &m_tlv;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    QPointer<FindReplaceDialog> m_dialog;
    SearchOptions m_lastSearch;
    QPointer<EditorAdapter> m_recorder;
    QString m_lastMacro;
};
