// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class QsciMacro;
class QsciPrinter;
class QsciScintilla;

// What the document operations and the edit commands ask of a document's
// editor, in the editor's own bytes: every byte 0-255 is one character
// (Latin-1), NUL included.
class EditorAdapter : public QObject
{
    Q_OBJECT
public:
    // The command codes the menu items pass to ExecuteCmd.
    enum Command {
        Undo = 129,
        Redo = 139,
        SelectAll = 137,
        Find = 178,
        FindNext = 176,
        Replace = 169,
        RecordMacro = 213,
    };

    explicit EditorAdapter(QsciScintilla &editor);

    // Carries out the editor's own command for a code; false for a code it
    // does not know.
    bool ExecuteCmd(int code);

    // Replaces the whole text without an undo step, leaving the caret at the start.
    void setContent(QByteArrayView bytes);
    // The whole text; valid until the text next changes.
    QByteArrayView content() const;

    QString SelText() const;
    void setSelText(const QString &text);
    int SelLength() const;

    // Prints the whole text, or the lines of the selection when the printer
    // was set to print the selection.
    void SelPrint(QsciPrinter &printer);

    // Line and column of the selection's first position, counted from 0.
    void selectionStart(int *line, int *column) const;
    // Puts the caret at the start of a line counted from 0 and brings it into view.
    void goToLine(int line);

    // Folds every block (contract) or opens them all.
    void foldAll(bool contract);

    bool isRecordingMacro() const { return m_recording; }
    // The macro recorded last in this editor, as text.
    QString lastMacro() const { return m_lastMacro; }
    // Plays a macro recorded in any editor, as one undo step.
    void playMacro(const QString &macro);

    QsciScintilla &editor() const { return m_editor; }

signals:
    // The search commands show dialogs that belong to the main window.
    void findRequested();
    void findNextRequested();
    void replaceRequested();

private:
    void toggleMacroRecording();

    QsciScintilla &m_editor;
    QsciMacro *m_macro = nullptr;
    QString m_lastMacro;
    bool m_recording = false;
};
