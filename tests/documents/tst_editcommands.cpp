// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "documents/DocumentManager.h"
#include "documents/DocumentPrinter.h"
#include "documents/EditCommands.h"
#include "documents/EditorAdapter.h"
#include "documents/FindReplaceDialog.h"
#include "documents/frmDocument.h"
#include "platform/Clipboard.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

// Qt Test case that drives the main window's Edit, Tools macro and File Print actions against real
// document editors. It checks both the document bytes and the find dialog's state. init and
// cleanup bracket every test function with a fresh fixture, so no document, dialog, macro or
// clipboard text carries over between tests.
class tst_EditCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void undoRedo();
    void selectAll();
    void find_data();
    void find();
    void findNextWraps();
    void findBackwards();
    void findNothingSaysSoInDialog();
    void findNextWithoutSearchOpensFind();
    void replaceOne();
    void replaceAllIsOneUndoStep();
    void replaceAllInSelection();
    void replaceAllRegularExpression();
    void macroPlaysElsewhere();
    void clipboard();
    void clipboardEdgeCases();
    void nothingWithoutDocument();
    void shortcutsInEditor();
    void printToPdf_data();
    void printToPdf();
    void printCancelled();
    void printHeader();

private:
    frmDocument *documentWith(const QByteArray &text);
    void trigger(const char *name);
    QString text(frmDocument *document) const;
    FindReplaceDialog *openFind(const QString &what);
    template <typename T> T *child(const char *name) const;
    static int pdfPages(const QString &path);

    // Owns the environment and main window for one test; start() in init builds them and finish()
    // in cleanup tears them down.
    MainWindowFixture m_fixture;
    // Both members are references into the fixture's own members, not copies, so they see the
    // objects that start() creates each time without being reassigned.
    std::unique_ptr<TestEnvironment> &m_env = m_fixture.env;
    frmMain *&m_main = m_fixture.main;
};

void tst_EditCommands::init()
{
    m_fixture.start();
    // Emptied before each test because several checks expect an empty clipboard, and text copied
    // in an earlier test would otherwise leak in.
    Clipboard::setText(QString());
}

void tst_EditCommands::cleanup()
{
    m_fixture.finish();
}

frmDocument *tst_EditCommands::documentWith(const QByteArray &content)
{
    // loadContent replaces the whole text of a fresh document. processEvents then delivers queued
    // events, so the editor has settled before a test reads selections or positions.
    frmDocument *document = m_env->subsystems().documents.NewDocument(true);
    document->loadContent(content);
    QCoreApplication::processEvents();
    return document;
}

void tst_EditCommands::trigger(const char *name)
{
    // Looks the action up by object name and triggers it synchronously, the same path a menu click
    // or shortcut takes, so tests exercise the command wiring rather than the editor directly.
    m_main->action(QLatin1String(name))->trigger();
}

QString tst_EditCommands::text(frmDocument *document) const
{
    // Decodes the document bytes as Latin-1, one character per byte, so QString lengths equal byte
    // counts; printToPdf relies on this when comparing sizes with the loaded content.
    return QString::fromLatin1(document->content().data(), document->content().size());
}

template <typename T>
T *tst_EditCommands::child(const char *name) const
{
    // Returns null until a Find or Replace command has created the dialog, so callers that
    // dereference the result must trigger one of those first.
    FindReplaceDialog *dialog = m_env->subsystems().documents.editCommands()->findDialog();
    return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
}

FindReplaceDialog *tst_EditCommands::openFind(const QString &what)
{
    // The dialog is only known to exist after the menu command runs; when it does not, the text is
    // left unset and null comes back for the caller to check.
    trigger("mnuEditFind");
    FindReplaceDialog *dialog = m_env->subsystems().documents.editCommands()->findDialog();
    if (dialog)
        dialog->findChild<QLineEdit *>(QStringLiteral("txtFind"))->setText(what);
    return dialog;
}

int tst_EditCommands::pdfPages(const QString &path)
{
    const QByteArray pdf = TestEnvironment::readFile(path);
    // Counts page objects in the raw PDF. "/Type /Page" must be followed by a character other than
    // "s", so the "/Type /Pages" tree node is not counted, while "/Type /Page/" or "/Type /Page>>"
    // are.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

void tst_EditCommands::undoRedo()
{
    frmDocument *document = documentWith("");
    // Typed through key events so the editor records the change in its undo history; the single
    // Undo below clears all five characters.
    QTest::keyClicks(document->rtfText(), QStringLiteral("float"));
    trigger("mnuEditUndo");
    QCOMPARE(text(document), QString());
    trigger("mnuEditRedo");
    QCOMPARE(text(document), QStringLiteral("float"));
    // Nothing to redo: nothing happens.
    trigger("mnuEditRedo");
    QCOMPARE(text(document), QStringLiteral("float"));
}

void tst_EditCommands::selectAll()
{
    frmDocument *document = documentWith("void() a;\r\nvoid() b;");
    trigger("mnuEditSelectall");
    // 20 counts bytes: two 9-byte statements plus the 2-byte CRLF between them, so the line ending
    // is selected whole.
    QCOMPARE(document->adapter().SelLength(), 20);
    QCOMPARE(document->adapter().SelText(), QStringLiteral("void() a;\r\nvoid() b;"));
}

void tst_EditCommands::find_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("expectedStart");
    // In "local selfish; x = SELF;" the first "self" in any case starts at 6, inside "selfish".
    // Matching case skips it for "SELF" at 19. Whole-word skips it because it is part of a longer
    // word, so that search also lands on 19.
    QTest::newRow("any case") << "SELF" << false << false << 6;
    QTest::newRow("with case") << "SELF" << true << false << 19;
    QTest::newRow("whole word") << "self" << false << true << 19;
}

void tst_EditCommands::find()
{
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, expectedStart);
    frmDocument *document = documentWith("local selfish; x = SELF;");
    FindReplaceDialog *dialog = openFind(what);
    QVERIFY(dialog && dialog->isVisible());
    // The dialog is modeless, so the editor stays usable while it is open.
    QVERIFY(!dialog->isModal());
    child<QCheckBox>("chkMatchCase")->setChecked(matchCase);
    child<QCheckBox>("chkWholeWord")->setChecked(wholeWord);
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), expectedStart);
    QCOMPARE(document->adapter().SelLength(), 4);
    // A successful search leaves the status line empty; only failures write there.
    QCOMPARE(dialog->status(), QString());
}

void tst_EditCommands::findNextWraps()
{
    // Matches of "if" start at 0, 6 and 12; the fourth Find Next, from 12, wraps to 0.
    frmDocument *document = documentWith("if a; if b; if c;");
    openFind(QStringLiteral("if"));
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(document->adapter().SelLength(), 2);
    const auto selStart = [document] {
        return int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    };
    QCOMPARE(selStart(), 0);
    trigger("mnuEditFindNext");
    QCOMPARE(selStart(), 6);
    trigger("mnuEditFindNext");
    QCOMPARE(selStart(), 12);
    trigger("mnuEditFindNext");
    QCOMPARE(selStart(), 0);

    // Without wrapping the last match stays the last.
    child<QCheckBox>("chkWrap")->setChecked(false);
    // Starting from the wrapped selection at 0, two clicks reach 6 and then 12. The third finds
    // nothing after 12, so it keeps the selection there and writes a message to the status line
    // instead.
    child<QPushButton>("cmdFindNext")->click();
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(selStart(), 12);
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(selStart(), 12);
    QVERIFY(!m_env->subsystems().documents.editCommands()->findDialog()->status().isEmpty());
}

void tst_EditCommands::findBackwards()
{
    frmDocument *document = documentWith("if a; if b; if c;");
    // Caret at 8 sits just after the "if" starting at 6, so an upward search finds that match
    // first, then the one at 0, then wraps to the last one at 12.
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 8UL);
    openFind(QStringLiteral("if"));
    child<QRadioButton>("optUp")->setChecked(true);
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 6);
    trigger("mnuEditFindNext");
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 0);
    trigger("mnuEditFindNext");
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 12);
}

void tst_EditCommands::findNothingSaysSoInDialog()
{
    frmDocument *document = documentWith("void() main;");
    // A failed search must leave the caret where it was (3), with no selection.
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3UL);
    FindReplaceDialog *dialog = openFind(QStringLiteral("entity"));
    child<QPushButton>("cmdFindNext")->click();
    QCOMPARE(dialog->status(), QStringLiteral("Cannot find \"entity\"."));
    // The failure is reported only in the dialog's status line; no message box is raised through
    // the prompter.
    QVERIFY(m_env->prompter.asked().isEmpty());
    QCOMPARE(document->adapter().SelLength(), 0);
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)), 3);
}

void tst_EditCommands::findNextWithoutSearchOpensFind()
{
    documentWith("text");
    // No dialog exists until a find command is used. Find Next with no search term opens the
    // dialog in find mode instead of searching.
    QVERIFY(!m_env->subsystems().documents.editCommands()->findDialog());
    trigger("mnuEditFindNext");
    FindReplaceDialog *dialog = m_env->subsystems().documents.editCommands()->findDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->isReplaceMode());
}

void tst_EditCommands::replaceOne()
{
    frmDocument *document = documentWith("a = 1; a = 2;");
    trigger("mnuEditReplace");
    FindReplaceDialog *dialog = m_env->subsystems().documents.editCommands()->findDialog();
    QVERIFY(dialog->isReplaceMode());
    child<QLineEdit>("txtFind")->setText(QStringLiteral("a"));
    child<QLineEdit>("txtReplace")->setText(QStringLiteral("bb"));
    // The first Replace click only selects a match. The second click, with a match already
    // selected, replaces it with "bb" and then selects the next "a".
    child<QPushButton>("cmdReplace")->click(); // finds the first
    QCOMPARE(text(document), QStringLiteral("a = 1; a = 2;"));
    child<QPushButton>("cmdReplace")->click(); // replaces it, finds the next
    QCOMPARE(text(document), QStringLiteral("bb = 1; a = 2;"));
    QCOMPARE(document->adapter().SelText(), QStringLiteral("a"));
}

void tst_EditCommands::replaceAllIsOneUndoStep()
{
    frmDocument *document = documentWith("self.x = self.y + self.z;");
    // The typed "// " gives the undo history an earlier step, so the single Undo below proves that
    // all three replacements are grouped and that undoing them stops at the typing.
    QTest::keyClicks(document->rtfText(), QStringLiteral("// "));
    trigger("mnuEditReplace");
    child<QLineEdit>("txtFind")->setText(QStringLiteral("self"));
    child<QLineEdit>("txtReplace")->setText(QStringLiteral("other"));
    child<QPushButton>("cmdReplaceAll")->click();
    QCOMPARE(text(document), QStringLiteral("// other.x = other.y + other.z;"));
    // The status counts every replacement made.
    QCOMPARE(m_env->subsystems().documents.editCommands()->findDialog()->status(), QStringLiteral("Replaced 3 occurrences."));
    trigger("mnuEditUndo");
    QCOMPARE(text(document), QStringLiteral("// self.x = self.y + self.z;"));
}

void tst_EditCommands::replaceAllInSelection()
{
    frmDocument *document = documentWith("x x x x");
    // In "x x x x" the x's sit at 0, 2, 4 and 6; selecting 2 to 5 covers the ones at 2 and 4, so
    // only those two become "yy".
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2UL, 5L);
    trigger("mnuEditReplace");
    child<QLineEdit>("txtFind")->setText(QStringLiteral("x"));
    child<QLineEdit>("txtReplace")->setText(QStringLiteral("yy"));
    child<QCheckBox>("chkSelection")->setChecked(true);
    child<QPushButton>("cmdReplaceAll")->click();
    QCOMPARE(text(document), QStringLiteral("x yy yy x"));
}

void tst_EditCommands::replaceAllRegularExpression()
{
    frmDocument *document = documentWith("f1 f22 g3");
    trigger("mnuEditReplace");
    child<QLineEdit>("txtFind")->setText(QStringLiteral("f([0-9]+)"));
    // "\1" inserts the first captured group, so "f1" becomes "n1" and "f22" becomes "n22"; "g3"
    // has no "f" and is left alone.
    child<QLineEdit>("txtReplace")->setText(QStringLiteral("n\\1"));
    child<QCheckBox>("chkRegExp")->setChecked(true);
    child<QPushButton>("cmdReplaceAll")->click();
    QCOMPARE(text(document), QStringLiteral("n1 n22 g3"));
}

void tst_EditCommands::macroPlaysElsewhere()
{
    frmDocument *document = documentWith("one\ntwo\n");
    QsciScintilla *editor = document->rtfText();
    QAction *record = m_main->action(QStringLiteral("mnuToolsRecMacro"));
    // Recording is a checked state on the action, and its label does not change while recording.
    trigger("mnuToolsRecMacro");
    QVERIFY(record->isChecked());
    QCOMPARE(record->text(), QStringLiteral("Record Macro"));
    // The recorded keys are the two typed characters and End, which moves to the end of the line,
    // so each playback leaves the caret after the line it edited.
    QTest::keyClicks(editor, QStringLiteral("a;"));
    QTest::keyClick(editor, Qt::Key_End);
    trigger("mnuToolsRecMacro");
    QVERIFY(!record->isChecked());
    QCOMPARE(text(document), QStringLiteral("a;one\ntwo\n"));

    editor->setCursorPosition(1, 0);
    trigger("mnuToolsPlayMacro");
    QCOMPARE(text(document), QStringLiteral("a;one\na;two\n"));

    // In another window, too.
    frmDocument *other = documentWith("x\n");
    // Playback goes to whichever document is active, here the newly created one with its caret at
    // the start.
    trigger("mnuToolsPlayMacro");
    QCOMPARE(text(other), QStringLiteral("a;x\n"));
}

void tst_EditCommands::clipboard()
{
    frmDocument *document = documentWith("void() main;");
    // Selects bytes 0 to 4, "void". After Cut the text is "() main;", 8 bytes long, so the empty
    // selection at 8 puts the paste at the end.
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 4L);
    trigger("mnuEditCopy");
    QCOMPARE(Clipboard::text(), QStringLiteral("void"));
    trigger("mnuEditCut");
    QCOMPARE(text(document), QStringLiteral("() main;"));
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 8UL, 8L);
    trigger("mnuEditPaste");
    QCOMPARE(text(document), QStringLiteral("() main;void"));

    // Latin-1 characters travel whole.
    Clipboard::setText(QStringLiteral("caf\u00e9"));
    trigger("mnuEditPaste");
    // U+00E9 is the single Latin-1 byte 0xE9, so the pasted character lands as one byte rather
    // than a multibyte sequence.
    QCOMPARE(document->content().back(), char(0xe9));
}

void tst_EditCommands::clipboardEdgeCases()
{
    frmDocument *document = documentWith("keep this");
    // Caret at 4 with nothing selected: Copy and Cut must each empty the clipboard rather than
    // keep "before".
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4UL);
    Clipboard::setText(QStringLiteral("before"));
    trigger("mnuEditCopy");
    QCOMPARE(Clipboard::text(), QString());

    Clipboard::setText(QStringLiteral("before"));
    trigger("mnuEditCut");
    QCOMPARE(Clipboard::text(), QString());
    QCOMPARE(text(document), QStringLiteral("keep this"));
    // Cut with no selection leaves the text untouched and the edited counter at 0.
    QCOMPARE(document->edited, 0);

    Clipboard::setText(QString());
    // Pasting an empty clipboard over bytes 4 to 9 deletes " this", just as pasting any text would
    // replace it.
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 4UL, 9L);
    trigger("mnuEditPaste");
    QCOMPARE(text(document), QStringLiteral("keep"));
}

void tst_EditCommands::nothingWithoutDocument()
{
    Clipboard::setText(QStringLiteral("kept"));
    // With no document open every command must do nothing: the clipboard is kept, no dialog is
    // created, recording does not start, no prompt is shown (not even for Print) and no document
    // is opened as a side effect.
    for (const char *name : {"mnuEditUndo", "mnuEditRedo", "mnuEditSelectall", "mnuEditFind", "mnuEditFindNext",
                             "mnuEditReplace", "mnuToolsRecMacro", "mnuToolsPlayMacro", "mnuEditCut", "mnuEditCopy",
                             "mnuEditPaste", "mnuFilePrint"})
        trigger(name);
    QCOMPARE(Clipboard::text(), QStringLiteral("kept"));
    QVERIFY(!m_env->subsystems().documents.editCommands()->findDialog());
    QVERIFY(!m_main->action(QStringLiteral("mnuToolsRecMacro"))->isChecked());
    QVERIFY(m_env->prompter.asked().isEmpty());
    QVERIFY(m_env->subsystems().documents.documents().isEmpty());
}

void tst_EditCommands::shortcutsInEditor()
{
    frmDocument *document = documentWith("if a; if b;");
    // Shortcuts only reach the action when the main window is active and the editor has focus;
    // both are set up again further down after the dialog has taken focus.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    document->rtfText()->setFocus();
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 2UL);

    // With nothing selected the menu's Copy empties the clipboard; the
    // editor's own copy would leave it alone.
    Clipboard::setText(QStringLiteral("before"));
    QTest::keyClick(document->rtfText(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard::text(), QString());

    // Selects "if" at 0 to 2; the same shortcut now copies it.
    document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 2L);
    QTest::keyClick(document->rtfText(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard::text(), QStringLiteral("if"));

    // F3 with no search yet opens Find; with one it finds the next match.
    QTest::keyClick(document->rtfText(), Qt::Key_F3);
    FindReplaceDialog *dialog = m_env->subsystems().documents.editCommands()->findDialog();
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("txtFind"))->setText(QStringLiteral("if"));
    // The search starts after the selected "if" at 0, so it finds the one at 6.
    dialog->findChild<QPushButton *>(QStringLiteral("cmdFindNext"))->click();
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 6);
    // Hiding the dialog and reactivating the main window puts keyboard focus back in the editor
    // for the next F3.
    dialog->hide();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    document->rtfText()->setFocus();
    // F3 now reuses the remembered "if" and wraps from 6 back to 0.
    QTest::keyClick(document->rtfText(), Qt::Key_F3);
    QCOMPARE(int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 0);
}

void tst_EditCommands::printToPdf_data()
{
    // Each row sets how many "float lineN;" lines to generate and whether to print only a
    // selection.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("select");
    QTest::newRow("short text") << 3 << false;
    QTest::newRow("long text") << 300 << false;
    QTest::newRow("longer text") << 600 << false;
    QTest::newRow("selection of a long text") << 600 << true;
}

void tst_EditCommands::printToPdf()
{
    QFETCH(int, lines);
    QFETCH(bool, select);
    QByteArray content;
    for (int i = 1; i <= lines; ++i)
        content += "float line" + QByteArray::number(i) + ";\n";
    frmDocument *document = documentWith(content);
    if (select)
        document->rtfText()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 30L);
    const QString pdf = m_env->path(QStringLiteral("out.pdf"));
    // The scripted prompter calls this in place of a print dialog. It points the printer at a PDF
    // file on A4 and returns true to accept; Selection is chosen only when the row selects text.
    m_env->prompter.answerPrint([pdf, select](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPrintRange(select ? QPrinter::Selection : QPrinter::AllPages);
        return true;
    });
    trigger("mnuFilePrint");
    QCOMPARE(m_env->prompter.asked().size(), 1);
    // The prompter records whether the request offered a selection, and that must match the row.
    QCOMPARE(m_env->prompter.asked().first().hasSelection, select);
    QVERIFY(QFileInfo::exists(pdf));

    // A4 holds between 40 and 120 lines of 12-pixel text with its header.
    const int pages = pdfPages(pdf);
    const int printed = select ? 3 : lines;
    // These are integer ceilings of printed/120 and printed/40. For 300 lines, (300+119)/120 = 3
    // and (300+39)/40 = 8, so 3 to 8 pages pass.
    QVERIFY2(pages >= (printed + 119) / 120 && pages <= (printed + 39) / 40,
             qPrintable(QStringLiteral("%1 pages for %2 lines").arg(pages).arg(printed)));
    if (printed <= 40)
        QCOMPARE(pages, 1);
    // Printing must not change the document.
    QCOMPARE(text(document).size(), content.size());
}

void tst_EditCommands::printCancelled()
{
    documentWith("float x;\n");
    const QString pdf = m_env->path(QStringLiteral("cancelled.pdf"));
    m_env->prompter.answerPrint([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Returning false declines the print, so nothing may be written even though a file name
        // was set.
        return false;
    });
    trigger("mnuFilePrint");
    QCOMPARE(m_env->prompter.asked().size(), 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

void tst_EditCommands::printHeader()
{
    // The printer is given only a path and lays out onto an image rather than a real printer, so
    // its pixels can be inspected.
    DocumentPrinter printer(QStringLiteral("/q/world.qc"));
    QImage page(600, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QRect area(10, 10, 580, 180);
    // With the flag set, formatPage moves the area's top down, and the loop below looks for any
    // non-white pixel in the band between the old top and the new one.
    printer.formatPage(painter, true, area, 7);
    painter.end();
    QVERIFY(area.top() > 10);
    bool inked = false;
    for (int y = 10; y < area.top() && !inked; ++y) {
        for (int x = 10; x < 590 && !inked; ++x)
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY(inked);
    QRect measured(10, 10, 580, 180);
    // With the flag cleared, a fresh rectangle must move by the same amount, so the body starts at
    // the same height for both values.
    printer.formatPage(painter, false, measured, 1);
    QCOMPARE(measured.top(), area.top());
}

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot as
// a test, with init and cleanup around each.
QTEST_MAIN(tst_EditCommands)
#include "tst_editcommands.moc"
