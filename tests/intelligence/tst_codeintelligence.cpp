// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/FindResultsModel.h"
#include "core/LongLines.h"
#include "core/QuakeCScanner.h"
#include "core/SymbolIndex.h"
#include "documents/DocumentManager.h"
#include "documents/QuakeCLexer.h"
#include "documents/frmDocument.h"
#include "intelligence/CodeIndex.h"
#include "intelligence/CodeIntelligence.h"
#include "intelligence/CompletionHelper.h"
#include "intelligence/EditorSymbols.h"
#include "intelligence/HoverHelper.h"
#include "intelligence/OutlinePane.h"
#include "intelligence/SignatureHelper.h"
#include "intelligence/SymbolListPopup.h"
#include "project/ProjectManager.h"
#include "app/Subsystems.h"
#include "support/TestEnvironment.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QToolTip>
#include <QTest>

namespace {
using Sci = QsciScintillaBase;

// The fixture project: a prototype in defs.qc and the body in world.qc, a
// local that shadows a field in monster.qc, frame macros, builtins.
const char *const fixtureFiles[] = {"progs.src", "defs.qc", "world.qc", "monster.qc"};
} // namespace

class tst_CodeIntelligence : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    frmMain *m_main = nullptr;
    QString m_folder;

    CodeIntelligence &intelligence() { return m_env->subsystems().intelligence; }
    QString fixture(const QString &name) const { return QDir(m_folder).filePath(name); }

    frmDocument *open(const QString &name)
    {
        frmDocument *document = m_env->subsystems().documents.OpenDocument(fixture(name), 0);
        if (document)
            QCoreApplication::processEvents();
        return document;
    }

    // Puts the caret on the occurrence-th "word" of line (0-based), offset
    // bytes into it.
    static bool placeCaret(frmDocument *document, int line, const QByteArray &word, int occurrence = 0, int offset = 1)
    {
        QsciScintilla *editor = document->rtfText();
        const QByteArray text = editor->text(line).toLatin1();
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i) {
            at = text.indexOf(word, at + 1);
            if (at < 0)
                return false;
        }
        editor->setCursorPosition(line, int(at) + offset);
        return true;
    }

    // The project of the current dialect in place of the classic one, indexed.
    bool loadModernProject()
    {
        for (const char *name : {"progs.src", "defs.qc", "items.qc", "player.qc"}) {
            m_env->writeFile(QStringLiteral("modern/src/") + QLatin1String(name),
                             TestEnvironment::readFile(QStringLiteral(TALVIK_SOURCE_DIR "/tests/core/data/modern/")
                                                       + QLatin1String(name)));
        }
        m_folder = m_env->path(QStringLiteral("modern/src"));
        if (!m_env->subsystems().projects.LoadProject(fixture(QStringLiteral("progs.src"))))
            return false;
        return QTest::qWaitFor([this] {
            return !m_env->subsystems().codeIndex.snapshot().fileSymbols(fixture(QStringLiteral("player.qc"))).isEmpty();
        });
    }

    static QByteArray textAtCaret(frmDocument *document, int length)
    {
        int line = 0;
        int column = 0;
        document->rtfText()->getCursorPosition(&line, &column);
        return document->rtfText()->text(line).toLatin1().mid(column, length);
    }

    static int caretLine(frmDocument *document)
    {
        int line = 0;
        int column = 0;
        document->rtfText()->getCursorPosition(&line, &column);
        return line;
    }

    // Types text at the end of line as keys, so the editor's own
    // notifications run as they do for the user.
    static void typeAtEndOf(frmDocument *document, int line, const QString &text)
    {
        QsciScintilla *editor = document->rtfText();
        editor->setCursorPosition(line, editor->text(line).trimmed().size() + 1);
        editor->setCursorPosition(line, int(editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))
                                            - editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, text);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        for (const char *name : fixtureFiles) {
            m_env->writeFile(QStringLiteral("mod/src/") + QLatin1String(name),
                             TestEnvironment::readFile(QStringLiteral(TEST_DATA_DIR "/project/") + QLatin1String(name)));
        }
        m_folder = m_env->path(QStringLiteral("mod/src"));
        m_main = m_env->loadMainWindow();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QVERIFY(m_env->subsystems().projects.LoadProject(fixture(QStringLiteral("progs.src"))));
        QTRY_VERIFY(!m_env->subsystems().codeIndex.snapshot().fileSymbols(fixture(QStringLiteral("monster.qc"))).isEmpty());
    }

    void cleanup()
    {
        QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join(", ")));
        m_main = nullptr;
        m_env.reset();
    }

    void goToDefinition_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("toLine");
        QTest::newRow("body, not the prototype") << "monster.qc" << 9 << QByteArray("T_Damage") << 0 << "world.qc" << 3;
        QTest::newRow("local shadows the field") << "monster.qc" << 9 << QByteArray("health") << 0 << "monster.qc" << 4;
        QTest::newRow("field after a dot") << "monster.qc" << 5 << QByteArray("health") << 1 << "defs.qc" << 5;
        QTest::newRow("frame macro") << "monster.qc" << 8 << QByteArray("stand2") << 0 << "monster.qc" << 0;
        QTest::newRow("builtin") << "world.qc" << 15 << QByteArray("sound") << 0 << "defs.qc" << 11;
        QTest::newRow("parameter") << "world.qc" << 6 << QByteArray("damage") << 0 << "world.qc" << 3;
        QTest::newRow("global in another file") << "monster.qc" << 7 << QByteArray("time") << 0 << "defs.qc" << 3;
    }
    void goToDefinition()
    {
        QFETCH(QString, from);
        QFETCH(int, line);
        QFETCH(QByteArray, word);
        QFETCH(int, occurrence);
        QFETCH(QString, to);
        QFETCH(int, toLine);
        frmDocument *document = open(from);
        QVERIFY(document);
        QVERIFY(placeCaret(document, line, word, occurrence));
        QVERIFY(intelligence().goToDefinition());
        frmDocument *target = m_env->subsystems().documents.activeDocument();
        QVERIFY(target);
        QCOMPARE(target->name(), fixture(to));
        QCOMPARE(caretLine(target), toLine);
        QCOMPARE(textAtCaret(target, word.size()), word);

        // Back where the jump started.
        QVERIFY(intelligence().goBack());
        QCOMPARE(m_env->subsystems().documents.activeDocument(), document);
        QCOMPARE(caretLine(document), line);
        QVERIFY(!intelligence().history().canGoBack());
    }

    // The current dialect through the window: a project with enums, typedefs,
    // structs, macros and an "#ifdef" its progs.src answers.
    void currentDialect_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("toLine");
        QTest::newRow("struct member") << "items.qc" << 21 << QByteArray("frame") << 0 << "defs.qc" << 13;
        QTest::newRow("typedef") << "items.qc" << 0 << QByteArray("pose_t") << 0 << "defs.qc" << 14;
        QTest::newRow("macro with arguments") << "items.qc" << 21 << QByteArray("SQUARE") << 0 << "defs.qc" << 19;
        QTest::newRow("vector part") << "items.qc" << 22 << QByteArray("v_forward_x") << 0 << "defs.qc" << 4;
        QTest::newRow("statement macro") << "items.qc" << 23 << QByteArray("SKIP_IN_COOP") << 0 << "defs.qc" << 20;
        QTest::newRow("enum member") << "player.qc" << 5 << QByteArray("STATE_RUN") << 0 << "defs.qc" << 6;
        QTest::newRow("member of a named struct") << "player.qc" << 5 << QByteArray("first") << 0 << "defs.qc" << 16;
    }
    void currentDialect()
    {
        QFETCH(QString, from);
        QFETCH(int, line);
        QFETCH(QByteArray, word);
        QFETCH(int, occurrence);
        QFETCH(QString, to);
        QFETCH(int, toLine);
        QVERIFY(loadModernProject());
        frmDocument *document = open(from);
        QVERIFY(document);
        QVERIFY(placeCaret(document, line, word, occurrence));
        QVERIFY(intelligence().goToDefinition());
        frmDocument *target = m_env->subsystems().documents.activeDocument();
        QVERIFY(target);
        QCOMPARE(target->name(), fixture(to));
        QCOMPARE(caretLine(target), toLine);
    }

    void currentDialectCompletionOutlineAndColours()
    {
        QVERIFY(loadModernProject());

        // The Outline of defs.qc lists enums, typedefs and macros.
        frmDocument *defs = open(QStringLiteral("defs.qc"));
        QVERIFY(defs);
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        OutlinePane *outline = intelligence().outline();
        QTRY_VERIFY(outline->shownNames().contains("pose_t"));
        for (const char *name : {"STATE_IDLE", "Weapon", "mdl", "anim_t", "SQUARE"})
            QVERIFY2(outline->shownNames().contains(name), name);

        // After a struct variable and ".", its members.
        frmDocument *items = open(QStringLiteral("items.qc"));
        QVERIFY(items);
        CompletionHelper *completion = intelligence().completionOf(items);
        typeAtEndOf(items, 22, QStringLiteral("pose."));
        QTRY_VERIFY(items->rtfText()->SendScintilla(Sci::SCI_AUTOCACTIVE));
        QList<QByteArray> names;
        for (const CompletionList::Entry &entry : completion->offered().entries())
            names << entry.name;
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{"frame", "mdl"}));
        items->rtfText()->SendScintilla(Sci::SCI_AUTOCCANCEL);

        // The "#else" branch a progs.src define leaves out is greyed; "#ifdef" is a preprocessor line.
        const auto styleAt = [items](int line) {
            const auto position = items->rtfText()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            return int(items->rtfText()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position + 2)));
        };
        QTRY_COMPARE(styleAt(10), int(QuakeCScanner::Inactive));
        QVERIFY(styleAt(8) != int(QuakeCScanner::Inactive));
        QCOMPARE(styleAt(7), int(QuakeCScanner::Preprocessor));
    }

    void nothingToGoTo()
    {
        frmDocument *document = open(QStringLiteral("world.qc"));
        QVERIFY(document);
        // A name inside a comment, and a word nothing declares.
        QVERIFY(placeCaret(document, 2, "T_Damage"));
        QVERIFY(!intelligence().goToDefinition());
        QVERIFY(placeCaret(document, 0, "float"));
        QVERIFY(!intelligence().goToDefinition());
        QVERIFY(document->message().contains(QStringLiteral("float")));
        QCOMPARE(m_env->subsystems().documents.activeDocument(), document);
        QVERIFY(!intelligence().goBack());
    }

    void keysReachTheCommands()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QVERIFY(placeCaret(document, 9, "T_Damage"));
        QTest::keyClick(document->rtfText(), Qt::Key_F12);
        frmDocument *world = m_env->subsystems().documents.activeDocument();
        QCOMPARE(world->name(), fixture(QStringLiteral("world.qc")));
        QCOMPARE(caretLine(world), 3);
        QTest::keyClick(world->rtfText(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(m_env->subsystems().documents.activeDocument(), document);
        QCOMPARE(caretLine(document), 9);

        // No key of the look-ups is taken by the editor first.
        for (const char *name : {"mnuEditGoToDefinition", "mnuEditGoToDeclaration", "mnuEditGoBack",
                                 "mnuEditFindReferences", "mnuEditGoToSymbol", "mnuEditCompleteWord"}) {
            const QAction *action = m_main->action(QLatin1String(name));
            QVERIFY2(action && !action->shortcut().isEmpty(), name);
            const int key = action->shortcut()[0].toCombined();
            for (QsciCommand *command : document->rtfText()->standardCommands()->commands()) {
                QVERIFY2(command->key() != key && command->alternateKey() != key,
                         qPrintable(QLatin1String(name) + QStringLiteral(" taken by ") + command->description()));
            }
        }
    }

    void ctrlClickGoesToDefinition()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        QsciScintilla *editor = document->rtfText();
        // The line must be on screen however small the window came up.
        editor->setFirstVisibleLine(9);
        QCoreApplication::processEvents();
        const qsizetype at = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 9UL) + editor->text(9).indexOf(QStringLiteral("T_Damage")) + 2;
        const QPoint point(int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(at))),
                           int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(at))) + 2);
        QVERIFY(editor->viewport()->rect().contains(point));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        frmDocument *world = m_env->subsystems().documents.activeDocument();
        QCOMPARE(world->name(), fixture(QStringLiteral("world.qc")));
        QCOMPARE(caretLine(world), 3);
        // A plain click only moves the caret.
        QTest::mouseClick(world->rtfText()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(m_env->subsystems().documents.activeDocument(), world);
    }

    void declarationsListed()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        QVERIFY(placeCaret(document, 9, "T_Damage"));
        QVERIFY(intelligence().goToDeclaration());
        SymbolListPopup *popup = intelligence().declarationList();
        QVERIFY(popup);
        QListWidget *list = popup->list();
        // In compile order: the prototype, then the body.
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().contains(QStringLiteral("defs.qc:17")));
        QVERIFY(list->item(1)->text().contains(QStringLiteral("world.qc:4")));
        list->setCurrentRow(0);
        emit list->itemActivated(list->item(0));
        frmDocument *defs = m_env->subsystems().documents.activeDocument();
        QCOMPARE(defs->name(), fixture(QStringLiteral("defs.qc")));
        QCOMPARE(caretLine(defs), 16);

        // One declaration: straight there.
        QVERIFY(placeCaret(defs, 12, "dprint"));
        QVERIFY(intelligence().goToDeclaration());
        QCOMPARE(caretLine(defs), 12);
    }

    void references_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QStringList>("expected");
        // Not the comment or the string that name it.
        QTest::newRow("function") << "world.qc" << 14 << QByteArray("T_Damage")
                                  << QStringList{"defs.qc::17", "world.qc::4", "world.qc::15", "monster.qc::10"};
        // Only inside its function, and not the field of the same name.
        QTest::newRow("local") << "monster.qc" << 9 << QByteArray("health")
                               << QStringList{"monster.qc::5", "monster.qc::6", "monster.qc::10"};
        QTest::newRow("frame macro") << "monster.qc" << 8 << QByteArray("stand2")
                                     << QStringList{"monster.qc::1", "monster.qc::9"};
    }
    void references()
    {
        QFETCH(QString, from);
        QFETCH(int, line);
        QFETCH(QByteArray, word);
        QFETCH(QStringList, expected);
        frmDocument *document = open(from);
        QVERIFY(document);
        QVERIFY(placeCaret(document, line, word));
        QVERIFY(intelligence().findReferences());
        FindResultsModel *model = intelligence().references();
        QStringList found;
        for (int row = 0; row < model->rowCount(); ++row)
            found << QDir(m_folder).relativeFilePath(model->path(row)) + QStringLiteral("::") + QString::number(model->line(row));
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QVERIFY(intelligence().referencesView()->isVisibleTo(m_main));

        // The list opens its lines as the Find in Files lists do.
        const QModelIndex first = model->index(0);
        QTest::mouseClick(intelligence().referencesView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          intelligence().referencesView()->visualRect(first).center());
        frmDocument *opened = m_env->subsystems().documents.activeDocument();
        QCOMPARE(opened->name(), model->path(0));
        QTRY_COMPARE(caretLine(opened), int(model->line(0)) - 1);
    }

    void completionOffersScopeFirst()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        QsciScintilla *editor = document->rtfText();
        CompletionHelper *completion = intelligence().completionOf(document);
        QVERIFY(completion);
        // Three characters open the list by themselves: the local first.
        typeAtEndOf(document, 8, QStringLiteral("hea"));
        QVERIFY(editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
        QList<QByteArray> names;
        for (const CompletionList::Entry &entry : completion->offered().entries())
            names << entry.name;
        QVERIFY(names.size() >= 2);
        QCOMPARE(names.first(), QByteArray("health"));
        QCOMPARE(completion->offered().entries().first().image, CompletionList::LocalImage);
        QVERIFY(names.contains("health_bonus"));
        editor->SendScintilla(Sci::SCI_AUTOCCOMPLETE);
        QCOMPARE(editor->text(9).trimmed(), QStringLiteral("health"));

        // After a "." only fields, and the list opens at the dot.
        QTest::keyClicks(editor, QStringLiteral(" = self."));
        QVERIFY(editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
        QVERIFY(!completion->offered().isEmpty());
        for (const CompletionList::Entry &entry : completion->offered().entries())
            QCOMPARE(entry.image, CompletionList::FieldImage);
        QTest::keyClicks(editor, QStringLiteral("nex"));
        editor->SendScintilla(Sci::SCI_AUTOCCOMPLETE);
        QCOMPARE(editor->text(9).trimmed(), QStringLiteral("health = self.nextthink"));

        // Ctrl+Space with two letters; keywords come after the project's names.
        QTest::keyClick(editor, Qt::Key_Semicolon);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("re"));
        QVERIFY(!editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
        QVERIFY(intelligence().completeWord());
        QVERIFY(completion->offered().entries().size() >= 1);
        QCOMPARE(completion->offered().entries().last().name, QByteArray("return"));
        editor->SendScintilla(Sci::SCI_AUTOCCANCEL);

        // Nothing opens inside a comment.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("// hea"));
        QVERIFY(!editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
    }

    void signatureFollowsTheArgument()
    {
        frmDocument *document = open(QStringLiteral("world.qc"));
        QVERIFY(document);
        QsciScintilla *editor = document->rtfText();
        SignatureHelper *signature = intelligence().signatureOf(document);
        QVERIFY(signature);
        typeAtEndOf(document, 15, QStringLiteral("sound("));
        QVERIFY(signature->isShowing());
        QVERIFY(editor->SendScintilla(Sci::SCI_CALLTIPACTIVE));
        QCOMPARE(signature->markedText(), QByteArray("entity e"));
        QVERIFY(signature->shownText().endsWith(") sound"));
        QTest::keyClicks(editor, QStringLiteral("self, \"a, b\", "));
        QCOMPARE(signature->markedText(), QByteArray("string samp"));
        QTest::keyClicks(editor, QStringLiteral("1, 0)"));
        QVERIFY(!signature->isShowing());

        // A variadic builtin marks "..." past its named parameters.
        QTest::keyClick(editor, Qt::Key_Semicolon);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("dprint(\"x\", 1, "));
        QVERIFY(signature->isShowing());
        QCOMPARE(signature->markedText(), QByteArray("..."));
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    void hoverShowsDeclarationAndComment_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("contains");
        QTest::newRow("builtin with line comment") << "world.qc" << 15 << QByteArray("sound")
                                                   << "plays a sample" << "float chan";
        QTest::newRow("function with block comment") << "monster.qc" << 9 << QByteArray("T_Damage")
                                                     << "takes damage" << "entity targ";
        QTest::newRow("global without comment") << "monster.qc" << 7 << QByteArray("time") << "float" << "time";
    }
    void hoverShowsDeclarationAndComment()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QByteArray, word);
        QFETCH(QString, start);
        QFETCH(QString, contains);
        frmDocument *document = open(file);
        QVERIFY(document);
        QVERIFY(placeCaret(document, line, word));
        EditorSymbols *symbols = intelligence().symbolsOf(document);
        const QString note = intelligence().hoverOf(document)->noteAt(symbols->caret());
        QVERIFY2(note.startsWith(start), qPrintable(note));
        QVERIFY2(note.contains(contains), qPrintable(note));
    }

    void restingMouseShowsTheNote()
    {
        frmDocument *document = open(QStringLiteral("world.qc"));
        QVERIFY(document);
        QsciScintilla *editor = document->rtfText();
        EditorSymbols *symbols = intelligence().symbolsOf(document);
        QCOMPARE(int(editor->SendScintilla(Sci::SCI_GETMOUSEDWELLTIME)), HoverHelper::restMilliseconds);
        const qsizetype at = symbols->positionOf(14, editor->text(14).indexOf(QStringLiteral("T_Damage")) + 1);
        emit editor->SCN_DWELLSTART(int(at), 10, 10);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("takes damage from targ's health")), qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("void(entity targ, float damage) T_Damage")));
        emit editor->SCN_DWELLEND(int(at), 10, 10);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void noHoverInStringsOrComments()
    {
        frmDocument *document = open(QStringLiteral("world.qc"));
        QVERIFY(document);
        EditorSymbols *symbols = intelligence().symbolsOf(document);
        HoverHelper *hover = intelligence().hoverOf(document);
        const auto at = [document, symbols](int line, const char *word) {
            return symbols->positionOf(line, document->rtfText()->text(line).indexOf(QLatin1String(word)) + 1);
        };
        QVERIFY(!hover->noteAt(at(9, "dprint")).isEmpty());
        QVERIFY(hover->noteAt(at(9, "T_Damage")).isEmpty());
        QVERIFY(hover->noteAt(at(2, "T_Damage")).isEmpty());
        QVERIFY(hover->noteAt(-1).isEmpty());
    }

    void outlineFollowsTheDocument()
    {
        QDockWidget *dock = intelligence().outlineDock();
        QAction *show = m_main->action(QStringLiteral("mnuViewOutline"));
        QVERIFY(show);
        QVERIFY(!dock->isVisible());
        show->trigger();
        QVERIFY(dock->isVisible());
        OutlinePane *outline = intelligence().outline();

        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        QTRY_COMPARE(outline->shownNames(), (QList<QByteArray>{"stand1", "stand2", "monster_stand"}));
        document->rtfText()->setCursorPosition(6, 2);
        QTRY_COMPARE(outline->list()->currentItem()->text(), QStringLiteral("monster_stand"));

        outline->filterBox()->setText(QStringLiteral("STAND2"));
        QCOMPARE(outline->shownNames(), (QList<QByteArray>{"stand2"}));
        outline->filterBox()->clear();

        frmDocument *defs = open(QStringLiteral("defs.qc"));
        QVERIFY(defs);
        QTRY_VERIFY(outline->shownNames().contains("T_Damage"));
        const QList<QByteArray> names = outline->shownNames();
        QCOMPARE(names.first(), QByteArray("self"));
        QCOMPARE(names.last(), QByteArray("T_Damage"));
        QVERIFY(names.indexOf("health") < names.indexOf("sound"));

        // A click jumps to the symbol.
        QListWidgetItem *item = outline->list()->findItems(QStringLiteral("MOVETYPE_NONE"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        emit outline->list()->itemClicked(item);
        QCOMPARE(caretLine(defs), 14);
        QTRY_COMPARE(outline->list()->currentItem(), item);
    }

    // The outline's contents are made when the dock is first shown: shown
    // over a document already open, it lists that document at once and
    // follows the caret from then on.
    void outlineShownLateCatchesUp()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        document->rtfText()->setCursorPosition(1, 0);
        QDockWidget *dock = intelligence().outlineDock();
        QVERIFY(!dock->findChild<OutlinePane *>());
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        QVERIFY(dock->isVisible());
        auto *outline = qobject_cast<OutlinePane *>(dock->widget());
        QVERIFY(outline);
        QCOMPARE(intelligence().outline(), outline);
        QCOMPARE(outline->objectName(), QStringLiteral("Outline"));
        QTRY_COMPARE(outline->shownNames(), (QList<QByteArray>{"stand1", "stand2", "monster_stand"}));
        QVERIFY(outline->list()->currentItem());
        QCOMPARE(outline->list()->currentItem()->text(), QStringLiteral("stand2"));
        document->rtfText()->setCursorPosition(6, 2);
        QTRY_COMPARE(outline->list()->currentItem()->text(), QStringLiteral("monster_stand"));
        QTRY_VERIFY(outline->isVisible());
        // The window gives the dock the room it gives one made at start.
        const QSize shownLate = dock->size();
        cleanup();
        init();
        intelligence().outline();
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        QTRY_VERIFY(intelligence().outline()->isVisible());
        QCOMPARE(shownLate, intelligence().outlineDock()->size());
        cleanup();
        init();
        document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        dock = intelligence().outlineDock();
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        outline = intelligence().outline();

        // Hidden and shown again, it is the same pane and still follows.
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        QVERIFY(!dock->isVisible());
        document->rtfText()->setCursorPosition(1, 0);
        m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
        QCOMPARE(dock->widget(), outline);
        QTRY_COMPARE(outline->list()->currentItem()->text(), QStringLiteral("stand2"));
    }

    void symbolSearchJumps()
    {
        frmDocument *document = open(QStringLiteral("monster.qc"));
        QVERIFY(document);
        SymbolListPopup *popup = intelligence().showSymbolSearch();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QTest::keyClicks(popup->searchBox(), QStringLiteral("wORLDsp"));
        QCOMPARE(popup->list()->count(), 1);
        QVERIFY(popup->list()->item(0)->text().startsWith(QStringLiteral("worldspawn")));
        QTest::keyClick(popup->searchBox(), Qt::Key_Return);
        frmDocument *world = m_env->subsystems().documents.activeDocument();
        QCOMPARE(world->name(), fixture(QStringLiteral("world.qc")));
        QCOMPARE(caretLine(world), 12);
        QTRY_VERIFY(!intelligence().showSymbolSearch()->list()->count());
    }

    // A file shown cut for a very long line: the index counts the file's
    // lines, the editor its pieces, and every jump lands on the right one.
    void cutDocumentKeepsItsLines()
    {
        const QByteArray longLine = "// " + QByteArray(40 * LongLines::pieceLength, 'x');
        m_env->writeFile(QStringLiteral("mod/src/long.qc"),
                         longLine + "\nfloat(float a) twice =\n{\n\tlocal float b;\n\tb = a * 2;\n\treturn b;\n};\n");
        frmDocument *document = open(QStringLiteral("long.qc"));
        QVERIFY(document);
        QVERIFY(document->showsLongLinesCut());
        const int extra = 40; // the long line's pieces, less the line itself
        QTRY_VERIFY(!m_env->subsystems().codeIndex.snapshot().fileSymbols(fixture(QStringLiteral("long.qc"))).isEmpty());

        // "b" on the file's line 5 is the local of line 3, found by scope.
        QVERIFY(placeCaret(document, 5 + extra, "b"));
        QVERIFY(intelligence().goToDefinition());
        QCOMPARE(m_env->subsystems().documents.activeDocument(), document);
        QCOMPARE(caretLine(document), 3 + extra);
        QCOMPARE(textAtCaret(document, 2), QByteArray("b;"));
        QVERIFY(intelligence().goBack());
        QCOMPARE(caretLine(document), 5 + extra);

        // A jump from elsewhere, given in the file's lines.
        QVERIFY(intelligence().jumpTo(fixture(QStringLiteral("long.qc")), 1, 15));
        QCOMPARE(caretLine(document), 1 + extra);
        QCOMPARE(textAtCaret(document, 5), QByteArray("twice"));
        // Into the long line itself: the piece that holds the column.
        QVERIFY(intelligence().jumpTo(fixture(QStringLiteral("long.qc")), 0, 3 * LongLines::pieceLength + 7));
        QCOMPARE(caretLine(document), 3);
    }

    // The model gives inactive lines in the file's lines; a line shown cut
    // is greyed in every piece.
    void inactiveLinesInTheFilesLines()
    {
        const QByteArray longLine = "// " + QByteArray(40 * LongLines::pieceLength, 'x');
        m_env->writeFile(QStringLiteral("mod/src/inactive.qc"),
                         "#if 0\n" + longLine + "\n#endif\nfloat x;\n#ifdef Y\nfloat y;\n#endif\n");
        frmDocument *document = open(QStringLiteral("inactive.qc"));
        QVERIFY(document);
        QVERIFY(document->showsLongLinesCut());
        const int extra = 40; // the long line's pieces, less the line itself
        EditorSymbols *symbols = intelligence().symbolsOf(document);
        QVERIFY(symbols);

        symbols->showInactiveLines({{1, 1}, {5, 5}});
        const QList<QPair<int, int>> shown{{1, 1 + extra}, {5 + extra, 5 + extra}};
        QCOMPARE(document->lexer()->inactiveLines(), shown);
        QsciScintilla *editor = document->rtfText();
        editor->repaint();
        const auto styleOfLine = [editor](int line) {
            const auto start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            const auto end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
            editor->SendScintilla(Sci::SCI_COLOURISE, 0UL, end);
            return int(editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(start)));
        };
        QCOMPARE(styleOfLine(1 + extra), int(QuakeCScanner::Inactive));
        QCOMPARE(styleOfLine(2 + extra), int(QuakeCScanner::Preprocessor));
        QCOMPARE(styleOfLine(3 + extra), int(QuakeCScanner::Keyword));
        QCOMPARE(styleOfLine(5 + extra), int(QuakeCScanner::Inactive));

        symbols->showInactiveLines({});
        QVERIFY(document->lexer()->inactiveLines().isEmpty());
        QCOMPARE(styleOfLine(5 + extra), int(QuakeCScanner::Keyword));
    }
};

QTEST_MAIN(tst_CodeIntelligence)
#include "tst_codeintelligence.moc"
