// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/LongLines.h"
#include "core/TextFile.h"

#include <QByteArrayView>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QStatusBar;
class QsciScintilla;
class EditorAdapter;
class QuakeCLexer;
class TlvFuncs;
class DocumentManager;

// A document window: one file (or an untitled text) in a QuakeC editor,
// with the caret position in its status bar.
class frmDocument : public QWidget
{
    Q_OBJECT
public:
    frmDocument(TlvFuncs &tlv, DocumentManager &documents, QWidget *parent = nullptr);

    QsciScintilla *rtfText() const { return m_editor; }
    EditorAdapter &adapter() const { return *m_adapter; }
    QuakeCLexer *lexer() const { return m_lexer; }

    // The caption is the document's name, with "* " in front while changed.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // The caption without the "* " mark.
    QString name() const;
    // The file's name alone, with the "* " mark while changed: a tab's label.
    QString tabLabel() const;

    // 0 unchanged since loaded or saved, 1 changed. Follows the editor's
    // undo history: undoing back to the saved text is unchanged again.
    int edited = 0;
    // A 1-based line to go to at the next activation; 0 for none.
    int goline = 0;

    void checkgoline();
    void updatelinenum();
    // The activation step; the document manager queues it after the command
    // that activated the window.
    void activationStep();

    // Panel 1 of the status bar, for messages of other commands.
    void setMessage(const QString &text);
    QString message() const;
    QString lineText() const;

    // The file's bytes become the text; no change mark, no undo step. A
    // file with a line too long to edit fluently is shown read-only, its
    // long lines cut into pieces for display (see LongLines).
    void loadContent(QByteArrayView bytes);
    // The file's bytes as loaded or edited, never the display's cuts.
    QByteArrayView content() const;
    // Shown cut and read-only because of a very long line.
    bool showsLongLinesCut() const { return m_longLines != nullptr; }
    // 0-based lines and columns as the file counts them (the index, compile
    // messages, Go to Line) and as the editor shows them; the two differ
    // only while long lines are shown cut.
    void toShown(int fileLine, int fileColumn, int *line, int *column) const;
    void toFile(int line, int column, int *fileLine, int *fileColumn) const;
    int fileLineCount() const;
    // Clears the change state after a load or a save under name.
    void markSaved(const QString &name);
    // Counts as changed without a change of text (its file was deleted or
    // differs from it), so closing asks and Save writes it; no undo clears it.
    void markChanged();

    // Room for 80 columns and 25 lines of the editor's font with its
    // margins, scroll bars and status bar: what a new window is given at
    // least, where there is room.
    QSize usefulSize() const;

    // Set once the window has accepted its close.
    bool isClosed() const { return m_closed; }

signals:
    // The text or the change state moved (a text change, an undo back to
    // the saved text, markChanged); edited says which way.
    void changed();
    // The user edited the text (not a load): the compiled program is out of date.
    void textEdited();
    // The window has accepted its close.
    void closed();
    // loadContent replaced the whole text (a file opened or read again).
    void contentLoaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createEditor();
    void createStatusBar();
    void connectEditor();
    void textChanged();
    void updateChangeMark();
    void applyLanguage();
    bool closingStep();
    void showCut(QByteArrayView bytes, QByteArrayView lineBreak, qsizetype longestLength, qint64 longestLine);

    TlvFuncs &m_tlv;
    DocumentManager &m_documents;
    QsciScintilla *m_editor = nullptr;
    EditorAdapter *m_adapter = nullptr;
    QuakeCLexer *m_lexer = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_panel1 = nullptr;
    QLabel *m_panel2 = nullptr;
    QString m_caption;
    bool m_loading = false;
    // Set by markChanged: changed whatever the undo history says.
    bool m_changedApart = false;
    bool m_closed = false;
    // Set while the text is shown cut: the file's own bytes, and the map
    // between its lines and the shown ones.
    std::unique_ptr<LongLines> m_longLines;
    QByteArray m_fileBytes;
};
