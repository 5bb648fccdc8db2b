// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/OpenFilesBox.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "core/QuakeCLanguage.h"
#include "documents/QuakeCLexer.h"
#include "documents/frmDocument.h"
#include "core/LongLines.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class tst_DocumentWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newWindowState();
    void modifiedMark();
    void markFollowsTheSavePoint_data();
    void markFollowsTheSavePoint();
    void messageWholeInTooltip();
    void newWindowsFillTheArea_data();
    void newWindowsFillTheArea();
    void namesForScreenReaders();
    void lineNumberFollowsCaret();
    void messagePanelStays();
    void gotoLine_data();
    void gotoLine();
    void activationKeepsCaretAndText();
    void lexerColoursWhatIsShown();
    void newDefinitionRecolours();
    void preprocessorAndInactiveLines();
    void continuationKeptWhenEdited();
    void closePrompt_data();
    void closePrompt();
    void closeUnchangedAsksNothing();
    void editorFont();
    void longLineShownCut();
    void lineAtTheLimitStaysEditable();

private:
    frmDocument *newDocument();
    static int styleAt(frmDocument *document, int position);

    MainWindowFixture m_fixture;
    std::unique_ptr<TestEnvironment> &m_env = m_fixture.env;
    frmMain *&m_main = m_fixture.main;
};

void tst_DocumentWindow::init()
{
    m_fixture.start();
}

void tst_DocumentWindow::cleanup()
{
    m_fixture.finish();
}

frmDocument *tst_DocumentWindow::newDocument()
{
    frmDocument *document = m_env->subsystems().documents.NewDocument(true);
    QCoreApplication::processEvents();
    return document;
}

int tst_DocumentWindow::styleAt(frmDocument *document, int position)
{
    return int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position));
}

void tst_DocumentWindow::newWindowState()
{
    {
        frmDocument unshown(*m_env->tlv, m_env->subsystems().documents);
        QCOMPARE(unshown.lineText(), QStringLiteral("Line 1"));
    }
    frmDocument *document = newDocument();
    QCOMPARE(document->message(), QString());
    QCOMPARE(document->edited, 0);
    QCOMPARE(document->caption(), QStringLiteral("Document 1"));
    QVERIFY(!document->rtfText()->isUtf8());
    document->rtfText()->setFocus();
    document->updatelinenum();
    QCOMPARE(document->lineText(), QStringLiteral("Line 1, col 1"));
}

void tst_DocumentWindow::modifiedMark()
{
    newDocument();
    frmDocument *document = newDocument();
    QCOMPARE(document->caption(), QStringLiteral("Document 2"));
    m_env->subsystems().projects.setProjectChanged(false);
    QTest::keyClicks(document->rtfText(), QStringLiteral("v"));
    QCOMPARE(document->caption(), QStringLiteral("* Document 2"));
    QCOMPARE(document->edited, 1);
    QVERIFY(m_env->subsystems().projects.state().ProjectChanged);
    QTest::keyClicks(document->rtfText(), QStringLiteral("oid"));
    QCOMPARE(document->caption(), QStringLiteral("* Document 2"));
    QCOMPARE(document->name(), QStringLiteral("Document 2"));
    QCOMPARE(document->parentWidget()->windowTitle(), QStringLiteral("* Document 2"));
}

// The "* " mark is the undo history's: edits leave the saved text, undo
// and redo come back to it, a save moves it, and a change made apart from
// the text (the file went on disk) stays whatever is undone.
void tst_DocumentWindow::markFollowsTheSavePoint_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("marked"); // after each step
    QTest::newRow("edit, then undo back")
        << QStringList{"type", "undo"} << QList<bool>{true, false};
    QTest::newRow("undo past the saved text and redo to it")
        << QStringList{"type", "save", "type", "undo", "undo", "redo"} << QList<bool>{true, false, true, false, true, false};
    QTest::newRow("two edits, one undone") << QStringList{"type", "type", "undo", "undo"}
                                           << QList<bool>{true, true, true, false};
    QTest::newRow("redo after undo") << QStringList{"type", "undo", "redo"} << QList<bool>{true, false, true};
    QTest::newRow("a change apart is no undo step")
        << QStringList{"apart", "type", "undo"} << QList<bool>{true, true, true};
    QTest::newRow("saved, the change apart goes") << QStringList{"apart", "save", "type", "undo"}
                                                  << QList<bool>{true, false, true, false};
}

void tst_DocumentWindow::markFollowsTheSavePoint()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, marked);
    const QString path = m_env->writeFile(QStringLiteral("saved.qc"), "float a;\r\n");
    frmDocument *document = m_env->subsystems().documents.OpenDocument(path, 0);
    QVERIFY(document);
    QCOMPARE(document->caption(), path);
    QsciScintilla *editor = document->rtfText();
    int typed = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        if (step == QLatin1String("type")) {
            // Apart in time and place, so the editor keeps them as two undo steps.
            editor->setCursorPosition(0, 0);
            QTest::keyClicks(editor, QString::number(typed++));
            editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
            editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        } else if (step == QLatin1String("undo")) {
            editor->undo();
        } else if (step == QLatin1String("redo")) {
            editor->redo();
        } else if (step == QLatin1String("save")) {
            QVERIFY(m_env->subsystems().documents.SaveDocument(document->caption(), document));
        } else if (step == QLatin1String("apart")) {
            document->markChanged();
        }
        const QString why = QStringLiteral("after step %1 (%2)").arg(i + 1).arg(step);
        QVERIFY2(document->caption() == (marked[i] ? QStringLiteral("* ") + path : path), qPrintable(why));
        QVERIFY2(document->edited == (marked[i] ? 1 : 0), qPrintable(why));
        QVERIFY2(document->parentWidget()->windowTitle().startsWith(QLatin1Char('*')) == marked[i], qPrintable(why));
    }
    // Closing asks only while it is marked.
    if (marked.constLast())
        m_env->prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(document->parentWidget()->close());
    QCOMPARE(m_env->prompter.messages().size(), marked.constLast() ? 1 : 0);
}

void tst_DocumentWindow::messageWholeInTooltip()
{
    frmDocument *document = newDocument();
    const QSize before = document->parentWidget()->size();
    const QString message = QStringLiteral("Read-only: ") + QString(400, QLatin1Char('x')) + QStringLiteral(" end");
    document->setMessage(message);
    auto *panel = document->findChild<QLabel *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->toolTip(), message);
    QCOMPARE(document->message(), message);
    QCoreApplication::processEvents();
    // The message is cut to the window, which does not grow to hold it.
    QCOMPARE(document->parentWidget()->size(), before);
    document->setMessage(QString());
    QCOMPARE(panel->toolTip(), QString());
}

void tst_DocumentWindow::newWindowsFillTheArea_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("roomForTheLeast");
    QTest::newRow("a large window") << QSize(1500, 1000) << true;
    QTest::newRow("a small window") << QSize(500, 350) << false;
}

void tst_DocumentWindow::newWindowsFillTheArea()
{
    QFETCH(QSize, window);
    QFETCH(bool, roomForTheLeast);
    m_main->resize(window);
    QTRY_COMPARE(m_main->size(), window.expandedTo(m_main->minimumSizeHint()));
    QCoreApplication::processEvents();
    const QSize area = m_main->mdiArea()->contentsRect().size();
    frmDocument *first = newDocument();
    auto *firstWindow = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    QCOMPARE(firstWindow->geometry(), QRect(QPoint(0, 0), area));
    frmDocument *second = newDocument();
    auto *secondWindow = qobject_cast<QMdiSubWindow *>(second->parentWidget());
    const QRect next = secondWindow->geometry();
    const QSize useful = second->usefulSize();
    if (roomForTheLeast) {
        // One title bar down and right of the first, to the area's corner.
        QVERIFY(next.x() > 0);
        QCOMPARE(next.x(), next.y());
        QVERIFY(next.x() < 60);
        QCOMPARE(next.bottomRight(), QRect(QPoint(0, 0), area).bottomRight());
        // Never smaller than 80 columns and 25 lines of the editor.
        QVERIFY2(second->rtfText()->width() >= useful.width() - second->rtfText()->frameWidth() * 2 - 40,
                 qPrintable(QStringLiteral("%1 < %2").arg(second->rtfText()->width()).arg(useful.width())));
        QVERIFY(second->width() >= useful.width());
        QVERIFY(second->height() >= useful.height());
        // Cascaded on until there is no room: then back to the corner.
        QMdiSubWindow *last = secondWindow;
        for (int i = 0; i < 100 && last->x() > 0; ++i) {
            last = qobject_cast<QMdiSubWindow *>(newDocument()->parentWidget());
            QVERIFY(last->widget()->width() >= useful.width());
            QVERIFY(last->widget()->height() >= useful.height());
        }
        QCOMPARE(last->geometry(), QRect(QPoint(0, 0), area));
    } else {
        // The area is smaller than 80 by 25: each window fills it.
        QVERIFY(area.width() < useful.width() || area.height() < useful.height());
        QCOMPARE(next, QRect(QPoint(0, 0), area));
    }
}

void tst_DocumentWindow::namesForScreenReaders()
{
    frmDocument *first = newDocument();
    QCOMPARE(first->rtfText()->accessibleName(), QStringLiteral("Editor, Document 1"));
    QTest::keyClicks(first->rtfText(), QStringLiteral("x"));
    QCOMPARE(first->rtfText()->accessibleName(), QStringLiteral("Editor, * Document 1"));
    // The toolbar's box names the active document, and follows it.
    QTRY_COMPARE(m_main->openFiles()->accessibleName(), QStringLiteral("Open files: * Document 1"));
    frmDocument *second = newDocument();
    QTRY_COMPARE(m_main->openFiles()->accessibleName(), QStringLiteral("Open files: Document 2"));
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QTRY_COMPARE(m_main->openFiles()->accessibleName(), QStringLiteral("Open files: * Document 1"));
    first->rtfText()->undo();
    QTRY_COMPARE(m_main->openFiles()->accessibleName(), QStringLiteral("Open files: Document 1"));
    QVERIFY(second->parentWidget()->close());
    QVERIFY(first->parentWidget()->close());
    QTRY_COMPARE(m_main->openFiles()->accessibleName(), QStringLiteral("Open files"));
}

void tst_DocumentWindow::lineNumberFollowsCaret()
{
    frmDocument *document = newDocument();
    QsciScintilla *editor = document->rtfText();
    QTest::keyClicks(editor, QStringLiteral("void() x;"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QCOMPARE(document->lineText(), QStringLiteral("Line 2, col 4"));
    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(document->lineText(), QStringLiteral("Line 1, col 4"));
    editor->setSelection(0, 2, 1, 1);
    QCOMPARE(document->lineText(), QStringLiteral("Line 1, col 3"));
}

void tst_DocumentWindow::messagePanelStays()
{
    frmDocument *document = newDocument();
    document->setMessage(QStringLiteral("ERROR world.qc:3: oops"));
    QTest::keyClicks(document->rtfText(), QStringLiteral("abc"));
    QCOMPARE(document->message(), QStringLiteral("ERROR world.qc:3: oops"));
    QCOMPARE(document->lineText(), QStringLiteral("Line 1, col 4"));
}

void tst_DocumentWindow::gotoLine_data()
{
    QTest::addColumn<int>("goline");
    QTest::addColumn<int>("expectedLine");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("middle") << 40000 << 39999;
    QTest::newRow("last") << 50001 << 50000;
    QTest::newRow("past the end") << 60000 << 0;
}

void tst_DocumentWindow::gotoLine()
{
    QFETCH(int, goline);
    QFETCH(int, expectedLine);
    frmDocument *document = newDocument();
    document->loadContent(QByteArray("x\n").repeated(50000) + "last");
    document->goline = goline;
    document->checkgoline();
    QCOMPARE(document->goline, 0);
    int line = -1;
    int index = -1;
    document->rtfText()->getCursorPosition(&line, &index);
    QCOMPARE(line, expectedLine);
    QCOMPARE(index, 0);
    const int first = document->rtfText()->firstVisibleLine();
    const int shown = int(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    QVERIFY(line >= first && line <= first + std::max(shown, 1));
}

void tst_DocumentWindow::activationKeepsCaretAndText()
{
    frmDocument *document = newDocument();
    document->loadContent("void() main =\n{\n};\n");
    document->rtfText()->setCursorPosition(1, 1);
    document->activationStep();
    document->activationStep();
    int line = -1;
    int index = -1;
    document->rtfText()->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QCOMPARE(index, 1);
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), QByteArray("void() main =\n{\n};\n"));
    QCOMPARE(document->edited, 0);
    QCOMPARE(m_main->openFiles()->shownText(), document->caption());
}

void tst_DocumentWindow::lexerColoursWhatIsShown()
{
    frmDocument *document = newDocument();
    QByteArray text = "/* open\nstill */ void VOID .float $frame \"a\\\"b\" 12\n";
    const int tailStart = int(text.size());
    text += QByteArray("float x;\n").repeated(200000);
    document->loadContent(text);
    document->rtfText()->repaint();
    QCoreApplication::processEvents();

    QCOMPARE(styleAt(document, 0), int(QuakeCScanner::BlockComment));
    QCOMPARE(styleAt(document, 10), int(QuakeCScanner::BlockComment));
    const int line2 = 8;
    QCOMPARE(styleAt(document, line2 + 9), int(QuakeCScanner::Keyword));       // void
    QCOMPARE(styleAt(document, line2 + 14), int(QuakeCScanner::Default));      // VOID
    QCOMPARE(styleAt(document, line2 + 19), int(QuakeCScanner::Keyword));      // .float
    QCOMPARE(styleAt(document, line2 + 26), int(QuakeCScanner::SecondWord));   // $frame
    QCOMPARE(styleAt(document, line2 + 36), int(QuakeCScanner::String));       // "a\"b"
    QCOMPARE(styleAt(document, line2 + 40), int(QuakeCScanner::Number));       // 12
    QCOMPARE(styleAt(document, tailStart), int(QuakeCScanner::Keyword));

    // Only what was shown has been coloured, not the whole file.
    const long styledTo = document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    QVERIFY2(styledTo < text.size() / 10, qPrintable(QString::number(styledTo)));

    // Jumping far down colours the lines shown there.
    document->goline = 150000;
    document->checkgoline();
    document->rtfText()->repaint();
    const long here = document->rtfText()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 149999UL);
    QCOMPARE(styleAt(document, int(here)), int(QuakeCScanner::Keyword));
}

void tst_DocumentWindow::newDefinitionRecolours()
{
    frmDocument *document = newDocument();
    document->loadContent("void entity;\n");
    document->rtfText()->repaint();
    QCOMPARE(styleAt(document, 0), int(QuakeCScanner::Keyword));
    QCOMPARE(styleAt(document, 5), int(QuakeCScanner::Keyword));

    // An equal definition keeps the colouring; another one colours again.
    const long styled = document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    document->lexer()->setLanguage(QuakeCLanguage::build(m_env->tlv->QuakeCKeywords));
    QCOMPARE(long(document->rtfText()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)), styled);
    document->lexer()->setLanguage(QuakeCLanguage::build(QStringLiteral("entity")));
    document->rtfText()->repaint();
    QCOMPARE(styleAt(document, 0), int(QuakeCScanner::Default));
    QCOMPARE(styleAt(document, 5), int(QuakeCScanner::Keyword));
}

void tst_DocumentWindow::preprocessorAndInactiveLines()
{
    frmDocument *document = newDocument();
    QsciScintilla *editor = document->rtfText();
    document->loadContent("#ifdef X\nvoid a;\n#endif\nvoid b;\n");
    editor->repaint();
    const auto lineStart = [editor](int line) {
        return int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    };
    QCOMPARE(styleAt(document, 0), int(QuakeCScanner::Preprocessor));
    QCOMPARE(styleAt(document, lineStart(1)), int(QuakeCScanner::Keyword));
    const long level = editor->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 0UL);
    QVERIFY(level & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG);
    QCOMPARE(document->lexer()->color(QuakeCScanner::Inactive).rgb() & 0xFFFFFF,
             document->lexer()->scheme().text[QuakeCScanner::Inactive]);
    QCOMPARE(document->lexer()->description(QuakeCScanner::Preprocessor), QStringLiteral("Preprocessor line"));

    document->lexer()->setInactiveLines({{1, 1}});
    editor->repaint();
    QCOMPARE(styleAt(document, lineStart(1)), int(QuakeCScanner::Inactive));
    QCOMPARE(styleAt(document, lineStart(2)), int(QuakeCScanner::Preprocessor));
    QCOMPARE(styleAt(document, lineStart(3)), int(QuakeCScanner::Keyword));

    // Lines no longer inactive get their colours back.
    document->lexer()->setInactiveLines({});
    editor->repaint();
    QCOMPARE(styleAt(document, lineStart(1)), int(QuakeCScanner::Keyword));
}

void tst_DocumentWindow::continuationKeptWhenEdited()
{
    // An edit colours again from its line, which must know that the line
    // before goes on.
    frmDocument *document = newDocument();
    QsciScintilla *editor = document->rtfText();
    document->loadContent("#define A \\\nvoid\nvoid\n");
    editor->repaint();
    const int line1 = int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL));
    QCOMPARE(styleAt(document, line1), int(QuakeCScanner::Preprocessor));
    editor->insertAt(QStringLiteral("x "), 1, 0);
    editor->repaint();
    QVERIFY(int(editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)) > line1 + 2);
    QCOMPARE(styleAt(document, line1 + 2), int(QuakeCScanner::Preprocessor));
    const int line2 = int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL));
    QCOMPARE(styleAt(document, line2), int(QuakeCScanner::Keyword));
}

void tst_DocumentWindow::closePrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes") << int(Prompter::Answer::Yes) << true;
    QTest::newRow("no") << int(Prompter::Answer::No) << true;
    QTest::newRow("cancel") << int(Prompter::Answer::Cancel) << false;
}

void tst_DocumentWindow::closePrompt()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    const QString path = m_env->writeFile(QStringLiteral("a.qc"), "old\r\n");
    frmDocument *document = m_env->subsystems().documents.OpenDocument(path, 0);
    QVERIFY(document);
    QTest::keyClicks(document->rtfText(), QStringLiteral("new "));
    m_env->prompter.answerMessage(Prompter::Answer(answer));
    const bool closed = document->parentWidget()->close();
    QCOMPARE(closed, closes);
    QCOMPARE(m_env->prompter.messages(), QStringList{QStringLiteral("Save file before closing?")});
    QCOMPARE(m_env->prompter.asked().first().buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(m_main->openFiles()->shownText(), QString());
    QCOMPARE(m_main->openFiles()->findText(path) >= 0, !closes);
    const QByteArray onDisk = TestEnvironment::readFile(path);
    QCOMPARE(onDisk, answer == int(Prompter::Answer::Yes) ? QByteArray("new old\r\n") : QByteArray("old\r\n"));
    QCOMPARE(m_env->subsystems().documents.documents().size(), closes ? 0 : 1);
}

void tst_DocumentWindow::closeUnchangedAsksNothing()
{
    frmDocument *document = newDocument();
    QVERIFY(document->parentWidget()->close());
    QVERIFY(m_env->prompter.messages().isEmpty());
}

void tst_DocumentWindow::editorFont()
{
    const QFont font = QuakeCLexer::editorFont();
    QVERIFY(QFontInfo(font).fixedPitch());
    QCOMPARE(QFontInfo(font).pixelSize(), 12);
}

// A line too long to edit fluently: shown cut and read-only with a notice,
// while the file's bytes, line numbers and columns stay the file's own.
void tst_DocumentWindow::longLineShownCut()
{
    const QByteArray longLine = QByteArray("self.health = 10; ").repeated(8000); // 144,000 bytes
    const QByteArray bytes = "// first\r\n" + longLine + "\r\nvoid() last;\r\n";
    const QString path = m_env->writeFile(QStringLiteral("long.qc"), bytes);
    frmDocument *document = m_env->subsystems().documents.OpenDocument(path, 0);
    QVERIFY(document);
    QVERIFY(document->showsLongLinesCut());
    QsciScintilla *editor = document->rtfText();
    QVERIFY(editor->isReadOnly());
    QVERIFY(document->message().startsWith(QStringLiteral("Read-only: line 2 is 144000 characters long")));
    // Shown: the first line, the long one in pieces, the last line.
    const int pieces = int((longLine.size() + LongLines::pieceLength - 1) / LongLines::pieceLength);
    QCOMPARE(editor->lines(), 1 + pieces + 2);
    QCOMPARE(editor->lineLength(1), int(LongLines::pieceLength + 2));
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), bytes);

    // Typing changes nothing.
    editor->setCursorPosition(1, 0);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QCOMPARE(document->edited, 0);
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), bytes);

    // The status shows the file's line and column; Go to line finds the file's line.
    editor->setCursorPosition(3, 5);
    document->updatelinenum();
    QCOMPARE(document->lineText(), QStringLiteral("Line 2, col %1").arg(2 * LongLines::pieceLength + 6));
    document->goline = 3;
    document->checkgoline();
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 1 + pieces);
    QCOMPARE(editor->text(line), QStringLiteral("void() last;\r\n"));

    // Go to Line asks and answers in the file's lines too.
    editor->setCursorPosition(2, 0);
    m_env->prompter.answerInput(QStringLiteral("3"));
    m_main->action(QStringLiteral("mnuEditGoToLine"))->trigger();
    QCOMPARE(m_env->prompter.asked().last().text, QStringLiteral("Line number (1 - 4):"));
    QCOMPARE(m_env->prompter.asked().last().initial, QStringLiteral("2"));
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 1 + pieces);

    // Saving writes the file's bytes, not the pieces.
    document->markChanged();
    QVERIFY(m_env->subsystems().documents.SaveDocument(document->caption(), document));
    QCOMPARE(TestEnvironment::readFile(path), bytes);

    // Read again with short lines: editable as any other.
    document->loadContent("void() short;\n");
    QVERIFY(!document->showsLongLinesCut());
    QVERIFY(!editor->isReadOnly());
    QVERIFY(document->message().isEmpty());
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), QByteArray("void() short;\n"));
}

void tst_DocumentWindow::lineAtTheLimitStaysEditable()
{
    frmDocument *document = newDocument();
    document->loadContent(QByteArray(LongLines::editLimit, 'x') + "\n");
    QVERIFY(!document->showsLongLinesCut());
    QVERIFY(!document->rtfText()->isReadOnly());
    QCOMPARE(document->rtfText()->lines(), 2);
}

QTEST_MAIN(tst_DocumentWindow)
#include "tst_documentwindow.moc"
