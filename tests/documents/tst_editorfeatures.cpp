// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/EditorOptions.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "documents/EditorAppearance.h"
#include "documents/EditorPreferences.h"
#include "documents/QuakeCLexer.h"
#include "documents/ViewCommands.h"
#include "app/SessionRestore.h"
#include "core/SessionState.h"
#include "documents/frmDocument.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/TestEnvironment.h"
#include "platform/ScriptedPrompter.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

using Base = QsciScintillaBase;

// What a document's editor shows and does beyond plain text: margins,
// braces, indentation, folding, zoom and colours.
class tst_EditorFeatures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dressing();
    void numberMarginFollowsLineCount();
    void autoIndent_data();
    void autoIndent();
    void folding();
    void zoomKeys_data();
    void zoomKeys();
    void wheelZoomIsShared();
    void noStrayCharacters_data();
    void noStrayCharacters();
    void optionsReachOpenEditors();
    void goToLine_data();
    void goToLine();
    void tabbedView();
    void sessionRoundTrip();

private:
    frmDocument *newDocument();
    static long send(frmDocument *document, unsigned int message, unsigned long wParam = 0, long lParam = 0);
    static QByteArray text(frmDocument *document);

    // Reads the fixture's pointer on every call, so it always reflects the main window that
    // start() made for the current test.
    frmMain *m_main() const { return m_fixture.main; }

    MainWindowFixture m_fixture;
    // A reference into the fixture, so it follows the environment recreated for every test.
    std::unique_ptr<TestEnvironment> &m_env = m_fixture.env;
};

void tst_EditorFeatures::init()
{
    // Every test gets a fresh main window, documents and settings.
    m_fixture.start();
}

void tst_EditorFeatures::cleanup()
{
    m_fixture.finish();
}

frmDocument *tst_EditorFeatures::newDocument()
{
    frmDocument *document = m_env->subsystems().documents.NewDocument(true);
    // processEvents lets the new window finish showing; focusing the editor makes QTest key events
    // and shortcuts reach it.
    QCoreApplication::processEvents();
    document->rtfText()->setFocus();
    return document;
}

long tst_EditorFeatures::send(frmDocument *document, unsigned int message, unsigned long wParam, long lParam)
{
    // Thin wrapper for raw Scintilla messages that returns each message's result as a long.
    return document->rtfText()->SendScintilla(message, wParam, lParam);
}

QByteArray tst_EditorFeatures::text(frmDocument *document)
{
    // Raw bytes of the document, so line endings can be compared exactly as stored (CRLF here).
    return document->content().toByteArray();
}

void tst_EditorFeatures::dressing()
{
    frmDocument *document = newDocument();
    QsciScintilla *editor = document->rtfText();
    // These are the defaults a new editor must show: line numbers and a fold margin, boxed-tree
    // folding, loose brace matching, a highlighted caret line, indentation guides, auto-indent,
    // 4-column tabs and hidden whitespace.
    QCOMPARE(editor->marginType(EditorAppearance::numberMargin), QsciScintilla::NumberMargin);
    QVERIFY(editor->marginWidth(EditorAppearance::numberMargin) > 0);
    QVERIFY(editor->marginWidth(EditorAppearance::foldMargin) > 0);
    QCOMPARE(editor->folding(), QsciScintilla::BoxedTreeFoldStyle);
    QCOMPARE(editor->braceMatching(), QsciScintilla::SloppyBraceMatch);
    QVERIFY(send(document, Base::SCI_GETCARETLINEVISIBLE) != 0);
    QVERIFY(send(document, Base::SCI_GETINDENTATIONGUIDES) != 0);
    QVERIFY(editor->autoIndent());
    QCOMPARE(editor->tabWidth(), 4);
    QCOMPARE(editor->whitespaceVisibility(), QsciScintilla::WsInvisible);
}

void tst_EditorFeatures::numberMarginFollowsLineCount()
{
    frmDocument *document = newDocument();
    // Width before any text is loaded, for a document of one line.
    const int narrow = document->rtfText()->marginWidth(EditorAppearance::numberMargin);
    // 20000 lines need more digits, so the number margin widens; loading a single line must then
    // shrink it back to exactly the starting width.
    document->loadContent(QByteArray("x;\r\n").repeated(20000));
    QVERIFY(document->rtfText()->marginWidth(EditorAppearance::numberMargin) > narrow);
    document->loadContent("x;");
    QCOMPARE(document->rtfText()->marginWidth(EditorAppearance::numberMargin), narrow);
}

void tst_EditorFeatures::autoIndent_data()
{
    // The rows cover four cases. The previous line's indent is kept, and an open brace on its own
    // line indents the next line. A "}" typed on an indented line drops its indent, and a brace
    // inside a // comment adds none. Expected bytes use CRLF and tab indentation.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    // "|" stands for the Return key.
    QTest::newRow("keeps the indent") << "\tx;|y" << QByteArray("\tx;\r\n\ty");
    QTest::newRow("indents after a brace") << "void() f =|{|x;" << QByteArray("void() f =\r\n{\r\n\tx;");
    QTest::newRow("closing brace goes back") << "{|x;|}" << QByteArray("{\r\n\tx;\r\n}");
    QTest::newRow("brace in a comment") << "// {|x" << QByteArray("// {\r\nx");
}

void tst_EditorFeatures::autoIndent()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    frmDocument *document = newDocument();
    QsciScintilla *editor = document->rtfText();
    // Each character is sent as its own key event, so Return and Tab pass through the editor's key
    // handling, where indentation is applied.
    for (const QChar c : typed) {
        if (c == QLatin1Char('|'))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (c == QLatin1Char('\t'))
            QTest::keyClick(editor, Qt::Key_Tab);
        else
            QTest::keyClicks(editor, QString(c));
    }
    QCOMPARE(text(document), expected);
}

void tst_EditorFeatures::folding()
{
    frmDocument *document = newDocument();
    document->loadContent("void() f =\r\n{\r\n\tif (x) {\r\n\t\ty;\r\n\t}\r\n};\r\n/* a\r\nb */\r\n");
    // Lexing the whole text (0 to -1, the end) forces fold levels to be computed now rather than
    // when the lines are painted.
    send(document, Base::SCI_COLOURISE, 0, -1);
    auto level = [document](int line) { return int(send(document, Base::SCI_GETFOLDLEVEL, line)); };
    const int header = Base::SC_FOLDLEVELHEADERFLAG;
    const int base = Base::SC_FOLDLEVELBASE;
    QCOMPARE(level(0), base);
    QCOMPARE(level(1), base | header);
    QCOMPARE(level(2), (base + 1) | header);
    QCOMPARE(level(3), base + 2);
    QCOMPARE(level(6), base | header);

    auto visible = [document](int line) { return send(document, Base::SCI_GETLINEVISIBLE, line) != 0; };
    document->adapter().foldAll(true);
    QVERIFY(!visible(2));
    QVERIFY(!visible(3));
    QVERIFY(!visible(5));
    QVERIFY(visible(6));
    QVERIFY(!visible(7));
    document->adapter().foldAll(false);
    for (int line = 0; line < 8; ++line)
        QVERIFY(visible(line));

    // A brace typed at the top nests everything below one level deeper.
    document->rtfText()->setCursorPosition(1, 0);
    QTest::keyClicks(document->rtfText(), QStringLiteral("{"));
    send(document, Base::SCI_COLOURISE, 0, -1);
    QCOMPARE(level(3), base + 3);
}

void tst_EditorFeatures::zoomKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // Each row gives the key, its text, the modifiers as an int, the zoom set beforehand and the
    // zoom expected after one press.
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    const int shift = Qt::ShiftModifier;
    // Ctrl+= and Ctrl++ step up by 1, and Ctrl+- steps down by 1, even below 0 to -1. Ctrl+0
    // resets to 0 from either side, and the keypad versions behave alike.
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << "=" << ctrl << 0 << 1;
    QTest::newRow("Ctrl++ (Shift and =)") << int(Qt::Key_Plus) << "+" << (ctrl | shift) << 0 << 1;
    QTest::newRow("Ctrl++ keypad") << int(Qt::Key_Plus) << "+" << (ctrl | keypad) << 2 << 3;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << "-" << ctrl << 0 << -1;
    QTest::newRow("Ctrl+- keypad") << int(Qt::Key_Minus) << "-" << (ctrl | keypad) << 1 << 0;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << "0" << ctrl << 4 << 0;
    QTest::newRow("Ctrl+0 keypad") << int(Qt::Key_0) << "0" << (ctrl | keypad) << -2 << 0;
    // At maxZoom, Ctrl+= leaves the zoom where it is.
    QTest::newRow("zoom in stops at the top") << int(Qt::Key_Equal) << "=" << ctrl << EditorOptions::maxZoom
                                              << EditorOptions::maxZoom;
}

void tst_EditorFeatures::zoomKeys()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(int, modifiers);
    QFETCH(int, start);
    QFETCH(int, expected);
    frmDocument *other = newDocument();
    frmDocument *document = newDocument();
    EditorPreferences *preferences = m_env->subsystems().documents.editorPreferences();
    // The zoom is set through the shared preferences and must reach the editor at once.
    preferences->setZoom(start);
    QCOMPARE(int(send(document, Base::SCI_GETZOOM)), start);

    // The key text is sent along, so a shortcut that the editor failed to consume would insert a
    // character; the empty document shows that it did not.
    QTest::sendKeyEvent(QTest::Click, document->rtfText(), Qt::Key(key), keyText,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(text(document), QByteArray());
    QCOMPARE(int(send(document, Base::SCI_GETZOOM)), expected);
    // One zoom for every document, kept for the next run.
    QCOMPARE(int(send(other, Base::SCI_GETZOOM)), expected);
    // Read back from settings, so the value persists.
    QCOMPARE(EditorOptions::read(m_env->tlv->settings()).zoom, expected);
    // A document created after the change starts at the new zoom.
    QCOMPARE(int(send(newDocument(), Base::SCI_GETZOOM)), expected);
}

void tst_EditorFeatures::wheelZoomIsShared()
{
    frmDocument *other = newDocument();
    frmDocument *document = newDocument();
    // Zooming the editor directly, without going through the preference object, must still update
    // the shared preference and the other open editor.
    document->rtfText()->zoomIn();
    QCOMPARE(m_env->subsystems().documents.editorPreferences()->zoom(), 1);
    QCOMPARE(int(send(other, Base::SCI_GETZOOM)), 1);
}

void tst_EditorFeatures::noStrayCharacters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("expected");
    // Some rows are key combinations that are neither typing nor zoom and must insert nothing;
    // others must type their character. Ctrl+Alt counts as AltGr and types "@". In every row the
    // zoom stays at 0.
    QTest::newRow("Ctrl+Shift+-") << int(Qt::Key_Underscore) << "_" << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QByteArray();
    QTest::newRow("Ctrl+;") << int(Qt::Key_Semicolon) << ";" << int(Qt::ControlModifier) << QByteArray();
    QTest::newRow("Ctrl+Shift+0") << int(Qt::Key_ParenRight) << ")" << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QByteArray();
    QTest::newRow("Alt+q") << int(Qt::Key_Q) << "q" << int(Qt::AltModifier) << QByteArray();
    QTest::newRow("Meta+x") << int(Qt::Key_X) << "x" << int(Qt::MetaModifier) << QByteArray();
    QTest::newRow("AltGr as Ctrl+Alt types") << int(Qt::Key_At) << "@" << int(Qt::ControlModifier | Qt::AltModifier)
                                             << QByteArray("@");
    QTest::newRow("Shift types") << int(Qt::Key_Plus) << "+" << int(Qt::ShiftModifier) << QByteArray("+");
    QTest::newRow("keypad types") << int(Qt::Key_Minus) << "-" << int(Qt::KeypadModifier) << QByteArray("-");
}

void tst_EditorFeatures::noStrayCharacters()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, expected);
    frmDocument *document = newDocument();
    // Sent with its text, so anything not consumed as a command would land in the document.
    QTest::sendKeyEvent(QTest::Click, document->rtfText(), Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(text(document), expected);
    QCOMPARE(int(send(document, Base::SCI_GETZOOM)), 0);
}

void tst_EditorFeatures::optionsReachOpenEditors()
{
    frmDocument *document = newDocument();
    EditorPreferences *preferences = m_env->subsystems().documents.editorPreferences();
    // Starts from the current options, so only the three fields changed below differ.
    EditorOptions options = preferences->options();
    options.tabWidth = 8;
    options.showWhitespace = true;
    options.scheme = EditorOptions::Scheme::Dark;
    // setOptions must apply to editors that are already open, not just new ones, and must also
    // save to settings.
    preferences->setOptions(options);
    QsciScintilla *editor = document->rtfText();
    QCOMPARE(editor->tabWidth(), 8);
    QCOMPARE(editor->whitespaceVisibility(), QsciScintilla::WsVisible);
    const EditorScheme dark = EditorScheme::darkScheme();
    QCOMPARE(document->lexer()->scheme().paper, dark.paper);
    // Colours are compared as 24-bit RGB; masking with 0xFFFFFF drops the alpha byte that rgb()
    // includes.
    QCOMPARE(document->lexer()->color(QuakeCScanner::Keyword).rgb() & 0xFFFFFF,
             dark.text[QuakeCScanner::Keyword]);
    QCOMPARE(document->lexer()->paper(QuakeCScanner::Keyword).rgb() & 0xFFFFFF, dark.paper);
    QCOMPARE(EditorOptions::read(m_env->tlv->settings()).tabWidth, 8);

    // Switching the scheme back replaces the lexer's colours again.
    options.scheme = EditorOptions::Scheme::Light;
    preferences->setOptions(options);
    QCOMPARE(document->lexer()->scheme().paper, EditorScheme::light().paper);
}

void tst_EditorFeatures::goToLine_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("expectedLine");
    QTest::newRow("a line") << "5" << 5;
    QTest::newRow("blanks around") << " 3 " << 3;
    QTest::newRow("zero is the first") << "0" << 1;
    QTest::newRow("negative is the first") << "-7" << 1;
    QTest::newRow("past the end is the last") << "9999999999" << 10;
    QTest::newRow("not a number stays") << "ten" << 2;
    QTest::newRow("cancel stays") << "" << 2;
}

void tst_EditorFeatures::goToLine()
{
    QFETCH(QString, answer);
    QFETCH(int, expectedLine);
    frmDocument *document = newDocument();
    // Nine "x;" lines plus "last" make 10 lines.
    document->loadContent(QByteArray("x;\r\n").repeated(9) + "last");
    document->adapter().goToLine(1);
    // Queued before triggering, so the scripted prompter answers the Go to Line prompt without a
    // dialog.
    m_env->prompter.answerInput(answer);
    m_main()->action(QStringLiteral("mnuEditGoToLine"))->trigger();
    const ScriptedPrompter::Asked &asked = m_env->prompter.asked().last();
    QCOMPARE(asked.title, QStringLiteral("Go to Line"));
    QCOMPARE(asked.text, QStringLiteral("Line number (1 - 10):"));
    QCOMPARE(asked.initial, QStringLiteral("2"));
    int line = 0;
    int column = 0;
    // The line is 0-based, hence the +1; the jump always lands in column 0.
    document->adapter().selectionStart(&line, &column);
    QCOMPARE(line + 1, expectedLine);
    QCOMPARE(column, 0);
}

void tst_EditorFeatures::tabbedView()
{
    const QString first = m_env->writeFile(QStringLiteral("src/world.qc"), "void() worldspawn = {};\r\n");
    const QString second = m_env->writeFile(QStringLiteral("src/items.qc"), "x;\r\n");
    frmDocument *world = m_env->subsystems().documents.OpenDocument(first, 0);
    frmDocument *items = m_env->subsystems().documents.OpenDocument(second, 0);
    QVERIFY(world && items);
    QMdiArea *area = m_main()->mdiArea();
    QAction *tabbed = m_main()->action(QStringLiteral("mnuWindowTabbed"));
    // Documents start in separate windows, with tabs off.
    QVERIFY(!tabbed->isChecked());
    QCOMPARE(area->viewMode(), QMdiArea::SubWindowView);
    QCOMPARE(world->parentWidget()->windowTitle(), first);

    // Toggling the checkable action switches the area to tabs and saves that choice in settings.
    tabbed->trigger();
    QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
    QVERIFY(EditorOptions::read(m_env->tlv->settings()).tabbedDocuments);
    auto *bar = area->findChild<QTabBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->count(), 2);
    // Tabs show only the file name; the full path moves to the tooltip.
    QCOMPARE(bar->tabText(0), QStringLiteral("world.qc"));
    QCOMPARE(bar->tabToolTip(0), first);
    QCOMPARE(bar->tabText(1), QStringLiteral("items.qc"));
    // The document keeps its full name for everything that compares names.
    QCOMPARE(world->caption(), first);
    // Opening the same path again returns the existing document instead of creating a second
    // window.
    QCOMPARE(m_env->subsystems().documents.OpenDocument(first, 0), world);

    world->rtfText()->setFocus();
    // Typing marks the document modified, which both the caption and the tab show with a "* "
    // prefix; the tooltip stays the bare path.
    QTest::keyClicks(world->rtfText(), QStringLiteral("x"));
    QCOMPARE(world->caption(), QStringLiteral("* ") + first);
    QCOMPARE(bar->tabText(0), QStringLiteral("* world.qc"));
    QCOMPARE(bar->tabToolTip(0), first);

    // Toggling again returns to separate windows, whose titles keep the modified mark.
    tabbed->trigger();
    QCOMPARE(area->viewMode(), QMdiArea::SubWindowView);
    QCOMPARE(world->parentWidget()->windowTitle(), QStringLiteral("* ") + first);
    m_main()->arrange(0);
    QVERIFY(world->parentWidget()->isVisible() && items->parentWidget()->isVisible());
    // Marks the typed-in document as saved under its own path before the test ends.
    world->markSaved(first);
}

void tst_EditorFeatures::sessionRoundTrip()
{
    const QString a = m_env->writeFile(QStringLiteral("src/a.qc"), QByteArray("a;\r\n").repeated(30));
    const QString b = m_env->writeFile(QStringLiteral("src/b.qc"), QByteArray("b;\r\n").repeated(30));
    const QString c = m_env->writeFile(QStringLiteral("src/c.qc"), QByteArray("c;\r\n").repeated(30));
    DocumentManager *documents = &m_env->subsystems().documents;
    // The second argument is a line to open at. The capture below records a at 12 and c at 30 as
    // given, and b, opened at 0, as 1.
    documents->OpenDocument(a, 12);
    documents->NewDocument(true); // untitled: nothing to come back to
    frmDocument *second = documents->OpenDocument(b, 0);
    documents->OpenDocument(c, 30);
    QCoreApplication::processEvents();
    // Makes b the active window, which the session should record.
    m_main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    QCoreApplication::processEvents();

    const SessionState session = SessionRestore::capture(m_env->subsystems());
    // The untitled document is left out, so the list has three entries and b's index is 1.
    QCOMPARE(session.documents,
             (QList<SessionState::Document>{{a, 12}, {b, 1}, {c, 30}}));
    QCOMPARE(session.active, 1);
    session.write(m_env->settings);
    // Writing the session and then reading the settings back must give an equal session.
    QCOMPARE(SessionState::read(m_env->tlv->settings()), session);

    // Back at a start with the first file already open and the last gone.
    QVERIFY(documents->closeAllDocuments());
    QCoreApplication::processEvents();
    documents->OpenDocument(a, 0);
    QVERIFY(QFile::remove(c));
    // restore leaves a in place rather than opening a second copy, opens and activates b, and
    // reports the missing c in the status bar.
    QCOMPARE(SessionRestore::restore(m_env->settings, m_env->subsystems(), *m_main()), 1);
    QCoreApplication::processEvents();
    QCOMPARE(documents->documents().size(), 2);
    QCOMPARE(documents->activeDocument()->name(), b);
    QVERIFY(m_main()->statusBar()->currentMessage().contains(c));

    EditorOptions options = documents->editorPreferences()->options();
    options.restoreSession = false;
    documents->editorPreferences()->setOptions(options);
    QVERIFY(documents->closeAllDocuments());
    // With restoreSession turned off, restore opens nothing and returns 0.
    QCOMPARE(SessionRestore::restore(m_env->settings, m_env->subsystems(), *m_main()), 0);
}

// QTEST_MAIN supplies main() and runs each private slot with init and cleanup around it.
QTEST_MAIN(tst_EditorFeatures)
#include "tst_editorfeatures.moc"
