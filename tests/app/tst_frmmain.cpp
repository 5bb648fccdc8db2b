// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/BottomPane.h"
#include "common/OpenFilesBox.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "project/ProjectManager.h"
#include "app/Subsystems.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {
struct Item
{
    const char *name;
    const char *caption; // nullptr for a separator
    QKeySequence shortcut;
};

QList<Item> separatorAware(std::initializer_list<Item> items)
{
    return QList<Item>(items);
}
} // namespace

class tst_frmMain : public QObject
{
    Q_OBJECT

private slots:
    void menuTable_data();
    void menuTable();
    void popupMenusAndPanes();
    void freshStoreLoad();
    void recentProjectsSubmenu();
    void badSettingsDoNotHurt();
    void offScreenPlacementComesBack();
    void exitWritesKeys();
    void exitWhileMinimised();
    void cancelledExitWritesNothing();
    void placementSurvivesRestart();
    void aboutAndWebLinks();
    void toolbarRoutesByKey();
    void openFilesBoxSize();
    void tiling();
    void paneProportions();
    void shortcutsUnique();
    void f6CyclesFocus();
    void bottomPaneKeepsItsHeight();
    void commandsNeedWhatTheyActOn_data();
    void commandsNeedWhatTheyActOn();
    void severalFilesOnTheCommandLine_data();
    void severalFilesOnTheCommandLine();
    void filesHandedOverWaitForADialog();

private:
    static QStringList namesIn(const QMenu *menu, const QSet<QString> &known);
};

QStringList tst_frmMain::namesIn(const QMenu *menu, const QSet<QString> &known)
{
    QStringList names;
    for (const QAction *a : menu->actions()) {
        if (known.contains(a->objectName()))
            names << a->objectName();
    }
    return names;
}

void tst_frmMain::menuTable_data()
{
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("menuCaption");
    QTest::addColumn<QList<Item>>("items");

    QTest::newRow("File") << "mnuFile" << "&File"
                          << separatorAware({{"mnuFileNew", "&New", QKeySequence(QStringLiteral("Ctrl+N"))},
                                             {"mnuFileOpen", "&Open...", QKeySequence(QStringLiteral("Ctrl+O"))},
                                             {"mnuFileClose", "&Close", QKeySequence(QStringLiteral("Ctrl+W"))},
                                             {"mnuFileCloseAll", "Close All", {}},
                                             {"mnuFileSave", "&Save", QKeySequence(QStringLiteral("Ctrl+S"))},
                                             {"mnuFileSaveAs", "Save &As...", {}},
                                             {"mnuFileSaveAll", "Save All", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
                                             {"mnuFileBar3", nullptr, {}},
                                             {"mnuFilePrint", "&Print...", {}},
                                             {"mnuFileBar0", nullptr, {}},
                                             {"mnuFileBar1", nullptr, {}},
                                             {"mnuFileExit", "E&xit", QKeySequence(QStringLiteral("Ctrl+Q"))}});
    QTest::newRow("Edit") << "mnuEdit" << "&Edit"
                          << separatorAware({{"mnuEditUndo", "Undo", QKeySequence(QStringLiteral("Ctrl+Z"))},
                                             {"mnuEditRedo", "Redo", QKeySequence(QStringLiteral("Ctrl+Y"))},
                                             {"mnueditbar4", nullptr, {}},
                                             {"mnuEditSelectall", "Select All", QKeySequence(QStringLiteral("Ctrl+A"))},
                                             {"mnuEditCut", "Cu&t", QKeySequence(QStringLiteral("Ctrl+X"))},
                                             {"mnuEditCopy", "&Copy", QKeySequence(QStringLiteral("Ctrl+C"))},
                                             {"mnuEditPaste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V"))},
                                             {"mnuEditBar0", nullptr, {}},
                                             {"mnuEditFind", "Find", QKeySequence(QStringLiteral("Ctrl+F"))},
                                             {"mnuEditFindNext", "Find Next", QKeySequence(QStringLiteral("F3"))},
                                             {"mnuEditFindFiles", "Find in Files", QKeySequence(QStringLiteral("Ctrl+Shift+F"))},
                                             {"mnuEditReplace", "Replace...", QKeySequence(QStringLiteral("Ctrl+H"))},
                                             {"mnuEditBarCode", nullptr, {}},
                                             {"mnuEditGoToDefinition", "Go to &Definition", QKeySequence(QStringLiteral("F12"))},
                                             {"mnuEditGoToDeclaration", "Go to D&eclaration", QKeySequence(QStringLiteral("Ctrl+F12"))},
                                             {"mnuEditGoBack", "Go &Back", QKeySequence(QStringLiteral("Alt+Left"))},
                                             {"mnuEditFindReferences", "Find &References", QKeySequence(QStringLiteral("Shift+F12"))},
                                             {"mnuEditGoToSymbol", "Go to &Symbol...", QKeySequence(QStringLiteral("Ctrl+T"))},
                                             {"mnuEditCompleteWord", "Complete &Word", QKeySequence(QStringLiteral("Ctrl+Space"))}});
    QTest::newRow("Tools") << "mnuTools" << "Tools"
                           << separatorAware({{"mnuToolsRecMacro", "Record Macro", {}},
                                              {"mnuToolsPlayMacro", "Play Macro", {}},
                                              {"mnuToolsOptions", "Options", {}}});
    QTest::newRow("Project") << "mnuProject" << "&Project"
                             << separatorAware({{"mnuProjectNew", "New Project Wizard", {}},
                                                {"mnuProjectOpen", "Open Project", {}},
                                                {"mnuProjectRecent", "Recent Projects...", {}},
                                                {"mnuProjectClose", "Close Project", {}},
                                                {"mnuProjectSave", "Save Project", {}},
                                                {"mnuProjectSaveAs", "Save As Project", {}}});
    QTest::newRow("Build") << "mnuBuild" << "Build"
                           << separatorAware({{"mnuBuildCompile", "Compile", QKeySequence(QStringLiteral("F7"))},
                                              {"mnuBuildExecute", "Execute", QKeySequence(QStringLiteral("F5"))},
                                              {"mnuBuildStop", "Stop", QKeySequence(QStringLiteral("Ctrl+Pause"))},
                                              {"mnuBuildBar0", nullptr, {}},
                                              {"mnuBuildNextMessage", "Next Message", QKeySequence(QStringLiteral("F8"))},
                                              {"mnuBuildPreviousMessage", "Previous Message",
                                               QKeySequence(QStringLiteral("Shift+F8"))}});
    QTest::newRow("Web") << "mnuWeb" << "&Web"
                         << separatorAware({{"mnuWebUpdates", "Check for updates", {}},
                                            {"mnuWebomepage", "Talvik Homepage", {}},
                                            {"mnuWebFenmark", "Talvik Community", {}}});
    QTest::newRow("Window") << "mnuWindow" << "&Window"
                            << separatorAware({{"mnuWindowNewWindow", "&New Window", {}},
                                               {"mnuWindowBar0", nullptr, {}},
                                               {"mnuWindowCascade", "&Cascade", {}},
                                               {"mnuWindowTileHorizontal", "Tile &Horizontal", {}},
                                               {"mnuWindowTileVertical", "Tile &Vertical", {}},
                                               {"mnuWindowArrangeIcons", "&Arrange Icons", {}}});
    QTest::newRow("Help") << "mnuHelp" << "&Help"
                          << separatorAware({{"mnuHelpContents", "&Contents", {}},
                                             {"mnuHelpSearchForHelpOn", "&Search For Help On...", {}},
                                             {"mnuHelpBar0", nullptr, {}},
                                             {"mnuHelpAbout", "&About ", {}}});
}

void tst_frmMain::menuTable()
{
    QFETCH(QString, menuName);
    QFETCH(QString, menuCaption);
    QFETCH(QList<Item>, items);

    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    QMenu *menu = main->menu(menuName);
    QVERIFY(menu);
    QCOMPARE(menu->title(), menuCaption);

    QSet<QString> known;
    QStringList expectedOrder;
    for (const Item &item : items) {
        known << QLatin1String(item.name);
        expectedOrder << QLatin1String(item.name);
    }
    QCOMPARE(namesIn(menu, known), expectedOrder);

    for (const Item &item : items) {
        QAction *action = main->action(QLatin1String(item.name));
        QVERIFY2(action, item.name);
        if (!item.caption) {
            QVERIFY2(action->isSeparator(), item.name);
            continue;
        }
        QCOMPARE(action->text(), QLatin1String(item.caption));
        QCOMPARE(action->shortcut(), item.shortcut);
    }
}

void tst_frmMain::popupMenusAndPanes()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    QStringList popup;
    for (const QAction *a : main->projectPopup()->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(popup, (QStringList{QStringLiteral("Add Existing File"), QStringLiteral("Add New File"), QStringLiteral("Remove File"),
                                 QStringLiteral("-"), QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Top"),
                                 QStringLiteral("Bottom"), QStringLiteral("Insert Blank Line")}));
    QCOMPARE(main->bottomPopup()->actions().size(), 1);
    QCOMPARE(main->bottomPopup()->actions().first()->text(), QStringLiteral("Clear"));

    QTabWidget *tabs = main->bottomTabs();
    QVERIFY(tabs->count() >= 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Immediate"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Find in Files 1"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Find in Files 2"));
    // Further output tabs come after those three.
    QStringList later;
    for (int i = 3; i < tabs->count(); ++i)
        later << tabs->tabText(i);
    QVERIFY(later.contains(QStringLiteral("Problems")));
    QVERIFY(later.contains(QStringLiteral("References")));
    QVERIFY(later.contains(QStringLiteral("Engine")));
    QCOMPARE(main->action(QStringLiteral("tbCompile"))->data().toString(), QStringLiteral("Compile"));
    QCOMPARE(main->action(QStringLiteral("tbExecute"))->data().toString(), QStringLiteral("Execute"));

    // No project: panes hidden, Build and the toolbar buttons disabled.
    main->show();
    QVERIFY(!main->projectPane()->isVisible());
    QVERIFY(!main->immediatePane()->isVisible());
    QVERIFY(!main->menu(QStringLiteral("mnuBuild"))->menuAction()->isEnabled());
    QVERIFY(!main->action(QStringLiteral("tbCompile"))->isEnabled());
    QVERIFY(!main->action(QStringLiteral("tbExecute"))->isEnabled());
    // F8 and Shift+F8 stay off with the menu they belong to.
    QVERIFY(!main->action(QStringLiteral("mnuBuildNextMessage"))->isEnabled());
    QVERIFY(!main->action(QStringLiteral("mnuBuildPreviousMessage"))->isEnabled());
    main->setProjectControlsVisible(true);
    QVERIFY(main->action(QStringLiteral("mnuBuildNextMessage"))->isEnabled());
    QVERIFY(main->action(QStringLiteral("mnuBuildPreviousMessage"))->isEnabled());
}

void tst_frmMain::freshStoreLoad()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Talvik IDE v4.28"));
    QCOMPARE(env.settings.read(QStringLiteral("Settings"), QStringLiteral("showblank")), QStringLiteral("1"));
    QCOMPARE(env.tlv->WarningLevel, 2);
    QVERIFY(!main->action(QStringLiteral("mnuProjectRecent"))->isVisible());
    // The share of the screen the designed 6500 by 6500 twips took of 800 by
    // 600 pixels, centred on the screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize share(qRound(available.width() * 6500.0 / 12000.0), qRound(available.height() * 6500.0 / 9000.0));
    QCOMPARE(main->size(), share);
    QCOMPARE(main->geometry().center(), QRect(available.topLeft(), share).translated(
                                            (available.width() - share.width()) / 2,
                                            (available.height() - share.height()) / 2).center());
    QCOMPARE(main->windowState(), Qt::WindowNoState);
    // The first-run marker is written once only.
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("showblank"), QStringLiteral("0"));
    env.loadMainWindow();
    QCOMPARE(env.settings.read(QStringLiteral("Settings"), QStringLiteral("showblank")), QStringLiteral("0"));
}

void tst_frmMain::recentProjectsSubmenu()
{
    TestEnvironment env;
    env.settings.write(QStringLiteral("RecentProjects"), QStringLiteral("NumProjects"), 3);
    for (int i = 1; i <= 3; ++i)
        env.settings.write(QStringLiteral("RecentProjects"), QStringLiteral("project%1").arg(i), QStringLiteral("/q/mod%1/progs.src").arg(i));
    frmMain *main = env.loadMainWindow();
    QVERIFY(main->action(QStringLiteral("mnuProjectRecent"))->isVisible());
    QStringList captions;
    for (const QAction *a : main->menu(QStringLiteral("mnuProjectRecent"))->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("/q/mod1/progs.src"), QStringLiteral("/q/mod2/progs.src"),
                                    QStringLiteral("/q/mod3/progs.src")}));
}

void tst_frmMain::badSettingsDoNotHurt()
{
    TestEnvironment env;
    const QString s = QStringLiteral("Settings");
    env.settings.write(s, QStringLiteral("MainLeft"), QStringLiteral("left"));
    env.settings.write(s, QStringLiteral("MainWidth"), QStringLiteral("-99999"));
    env.settings.write(s, QStringLiteral("windowstate"), QStringLiteral("huge"));
    env.settings.write(s, QStringLiteral("warninglevel"), QStringLiteral("9"));
    env.settings.write(QStringLiteral("RecentProjects"), QStringLiteral("NumProjects"), QStringLiteral("2000000000"));
    frmMain *main = env.loadMainWindow();
    QCOMPARE(main->x(), main->twipsToPixelsX(1000));
    QVERIFY(main->width() > 0);
    QCOMPARE(main->windowState(), Qt::WindowNoState);
    QCOMPARE(env.tlv->WarningLevel, 2);
    QVERIFY(main->menu(QStringLiteral("mnuProjectRecent"))->actions().size() <= 256);
}

void tst_frmMain::offScreenPlacementComesBack()
{
    TestEnvironment env;
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("9000000"));
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("-9000000"));
    frmMain *main = env.loadMainWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(QRect(main->pos(), main->size())), "the window must land on a screen");
}

void tst_frmMain::exitWritesKeys()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    env.tlv->WarningLevel = 4;
    main->move(main->twipsToPixelsX(1500), main->twipsToPixelsY(1200));
    QVERIFY(main->exitProgram());
    const QString s = QStringLiteral("Settings");
    QCOMPARE(env.settings.read(s, QStringLiteral("warninglevel")), QStringLiteral("4"));
    QCOMPARE(env.settings.read(s, QStringLiteral("shownewdialog")), QStringLiteral("0"));
    QCOMPARE(env.settings.read(s, QStringLiteral("windowstate")), QStringLiteral("0"));
    QCOMPARE(env.settings.read(s, QStringLiteral("MainLeft")), QStringLiteral("1500"));
    QCOMPARE(env.settings.read(s, QStringLiteral("MainTop")), QStringLiteral("1200"));
    // The first run's size, as the twips of its pixels.
    QCOMPARE(env.settings.read(s, QStringLiteral("MainWidth")), QString::number(main->pixelsToTwipsX(main->width())));
    QCOMPARE(env.settings.read(s, QStringLiteral("BottomHeight")), QStringLiteral("1500"));
}

void tst_frmMain::exitWhileMinimised()
{
    TestEnvironment env;
    const QString s = QStringLiteral("Settings");
    env.settings.write(s, QStringLiteral("MainLeft"), QStringLiteral("777"));
    env.settings.write(s, QStringLiteral("windowstate"), 1);
    frmMain *main = env.loadMainWindow();
    QVERIFY(main->windowState() & Qt::WindowMinimized);
    QVERIFY(main->exitProgram());
    QCOMPARE(env.settings.read(s, QStringLiteral("windowstate")), QStringLiteral("1"));
    QCOMPARE(env.settings.read(s, QStringLiteral("MainLeft")), QStringLiteral("777"));
    QVERIFY(!env.settings.contains(s, QStringLiteral("MainWidth")));
}

void tst_frmMain::cancelledExitWritesNothing()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    // A Cancel to "Save Project?" inside Close Project stops the exit.
    QVERIFY(env.subsystems().projects.LoadProject(env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\n")));
    env.subsystems().projects.setProjectChanged(true);
    env.prompter.answerMessage(Prompter::Answer::Cancel);
    QSignalSpy finished(main, &frmMain::exitFinished);
    QVERIFY(!main->exitProgram());
    QCOMPARE(env.prompter.messages(), QStringList{QStringLiteral("Save Project?")});
    QVERIFY(main->isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(!env.settings.contains(QStringLiteral("Settings"), QStringLiteral("windowstate")));
    QVERIFY(!env.settings.contains(QStringLiteral("Settings"), QStringLiteral("warninglevel")));
    // The abandoned exit leaves nothing behind: the next one asks again and goes through.
    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(main->exitProgram());
    QCOMPARE(env.prompter.messages().size(), 2);
    QCOMPARE(finished.count(), 1);
}

void tst_frmMain::placementSurvivesRestart()
{
    TestEnvironment env;
    const QString s = QStringLiteral("Settings");
    env.settings.write(s, QStringLiteral("MainLeft"), QStringLiteral("1001"));
    env.settings.write(s, QStringLiteral("MainHeight"), QStringLiteral("7001"));
    for (int run = 0; run < 3; ++run) {
        frmMain *main = env.loadMainWindow();
        main->show();
        QVERIFY(main->exitProgram());
    }
    QCOMPARE(env.settings.read(s, QStringLiteral("MainLeft")), QStringLiteral("1001"));
    QCOMPARE(env.settings.read(s, QStringLiteral("MainHeight")), QStringLiteral("7001"));
}

void tst_frmMain::aboutAndWebLinks()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    env.prompter.answerMessage(Prompter::Answer::Ok);
    main->action(QStringLiteral("mnuHelpAbout"))->trigger();
    QCOMPARE(env.prompter.asked().size(), 1);
    const ScriptedPrompter::Asked about = env.prompter.asked().first();
    QCOMPARE(about.title, QStringLiteral("Talvik"));
    QCOMPARE(about.buttons, Prompter::Buttons::Ok);
    const QStringList firstSplit = about.text.split(QStringLiteral("\r\n"));
    QCOMPARE(firstSplit.size(), 2);
    QCOMPARE(firstSplit.at(0), QStringLiteral("Talvik IDE v4.28"));
    const QStringList secondSplit = firstSplit.at(1).split(QLatin1Char('\r'));
    QCOMPARE(secondSplit.size(), 2);
    QVERIFY(secondSplit.at(0).contains(QStringLiteral("Talvik team")));
    QVERIFY(secondSplit.at(0).contains(QStringLiteral("GPL-3.0-or-later")));
    QVERIFY(secondSplit.at(1).contains(QStringLiteral("QScintilla")));

    main->action(QStringLiteral("mnuWebUpdates"))->trigger();
    main->action(QStringLiteral("mnuWebomepage"))->trigger();
    main->action(QStringLiteral("mnuWebFenmark"))->trigger();
    QCOMPARE(env.shell.urls, (QStringList{QStringLiteral("https://talvik.invalid/talvik/update.cfm?version=4.28"),
                                          QStringLiteral("https://talvik.invalid/talvik"),
                                          QStringLiteral("https://talvik.invalid")}));
    QCOMPARE(QUrl(env.shell.urls.first()).query(), QStringLiteral("version=4.28"));
}

void tst_frmMain::toolbarRoutesByKey()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    // Only the two known keys do anything; an unknown key must be harmless.
    main->toolbarButtonClick(QStringLiteral("compile"));
    main->toolbarButtonClick(QString());
    QCOMPARE(env.prompter.asked().size(), 0);
    QCOMPARE(env.shell.runs.size(), 0);
}

void tst_frmMain::openFilesBoxSize()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    OpenFilesBox *box = main->openFiles();
    // The room a box asking Qt for 20 characters and an icon gets.
    QComboBox reference;
    reference.setFont(box->font());
    reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    reference.setMinimumContentsLength(20);
    // Its list is built on the first opening, not with the window.
    QVERIFY(!box->findChild<QAbstractItemView *>());
    QCOMPARE(box->sizeHint(), reference.sizeHint());
    QCOMPARE(box->minimumSizeHint(), reference.minimumSizeHint());
    const int widthBefore = box->width();
    box->addItem(QStringLiteral("a rather long file name that is wider than twenty characters.qc"));
    box->addItem(QStringLiteral("short.qc"));
    box->showPopup();
    QVERIFY(box->view()->isVisible());
    QCOMPARE(box->view()->model()->rowCount(), 2);
    box->hidePopup();
    QCOMPARE(box->sizeHint(), reference.sizeHint());
    QCOMPARE(box->minimumSizeHint(), reference.minimumSizeHint());
    QCOMPARE(box->width(), widthBefore);
}

void tst_frmMain::tiling()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < 2; ++i) {
        windows << main->mdiArea()->addSubWindow(new QWidget);
        windows.last()->show();
    }
    main->arrange(2);
    QCOMPARE(windows[0]->y(), windows[1]->y());
    QVERIFY(windows[0]->x() + windows[0]->width() <= windows[1]->x());
    main->arrange(1);
    QCOMPARE(windows[0]->x(), windows[1]->x());
    QVERIFY(windows[0]->y() + windows[0]->height() <= windows[1]->y());
    windows[0]->showMinimized();
    windows[1]->showMinimized();
    main->arrange(3);
    QCOMPARE(windows[0]->y(), windows[1]->y());
    QVERIFY(windows[0]->x() != windows[1]->x());
    main->arrange(0);
}

void tst_frmMain::paneProportions()
{
    TestEnvironment env;
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainWidth"), 12000);
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainHeight"), 9000);
    frmMain *main = env.loadMainWindow();
    // As when a project is loaded from the command line, before the window shows.
    main->setProjectControlsVisible(true);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const int bottom = main->twipsToPixelsY(1500);
    QTRY_VERIFY2(qAbs(main->immediatePane()->height() - bottom) <= 2,
                 qPrintable(QStringLiteral("bottom pane %1, wanted %2").arg(main->immediatePane()->height()).arg(bottom)));
    QTRY_VERIFY(qAbs(main->projectPane()->width() - main->width() / 6) <= 8);
    main->resize(main->width() + 300, main->height() + 200);
    QTRY_VERIFY(qAbs(main->projectPane()->width() - main->width() / 6) <= 8);
    QTRY_VERIFY(qAbs(main->immediatePane()->height() - bottom) <= 2);
}

void tst_frmMain::shortcutsUnique()
{
    // A key given to two items runs neither: Qt reports it as ambiguous.
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    QHash<QKeySequence, QString> owners;
    for (const QAction *action : main->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString owner = owners.value(key);
            QVERIFY2(owner.isEmpty(), qPrintable(key.toString() + QStringLiteral(": ") + owner + QStringLiteral(" and ")
                                                 + action->objectName()));
            owners.insert(key, action->objectName());
        }
    }
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("F12"))), QStringLiteral("mnuEditGoToDefinition"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("F6"))), QStringLiteral("mnuViewNextPane"));
    QCOMPARE(owners.value(QKeySequence(QStringLiteral("Shift+F6"))), QStringLiteral("mnuViewPreviousPane"));
}

// F6 walks editor, project list and bottom pane and round again; Shift+F6
// walks back.
void tst_frmMain::f6CyclesFocus()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->activateWindow();
    QVERIFY(env.subsystems().projects.LoadProject(
        env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\na.qc\r\n")));
    frmDocument *document = env.subsystems().documents.NewDocument(true);
    QVERIFY(document);
    document->rtfText()->setFocus();
    QTRY_VERIFY(document->isAncestorOf(QApplication::focusWidget()));
    QWidget *bottom = main->bottomPane().currentWidget();
    QVERIFY(bottom);
    const auto focusIn = [](QWidget *widget) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    };

    QWidget *forward[] = {main->projectFiles(), bottom, document};
    for (QWidget *expected : forward) {
        main->action(QStringLiteral("mnuViewNextPane"))->trigger();
        QTRY_VERIFY(focusIn(expected));
    }
    main->action(QStringLiteral("mnuViewPreviousPane"))->trigger();
    QTRY_VERIFY(focusIn(bottom));
}

// The height the user drags the bottom pane to stays: through the panes
// showing again for a compile or a search, a larger and a smaller window,
// and an exit and a new start.
void tst_frmMain::bottomPaneKeepsItsHeight()
{
    TestEnvironment env;
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainWidth"), 12000);
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("MainHeight"), 9000);
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(env.subsystems().projects.LoadProject(env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\n")));
    QDockWidget *pane = main->immediatePane();
    const int designed = main->twipsToPixelsY(1500);
    QTRY_VERIFY(qAbs(pane->height() - designed) <= 2);

    // The separator above the pane, between it and the document area,
    // dragged up by the user.
    const int x = main->width() / 2;
    const QPoint separator(x, (main->mdiArea()->geometry().bottom() + pane->geometry().top()) / 2);
    QTest::mousePress(main, Qt::LeftButton, {}, separator);
    // The window moves the separator on its next turn of the event loop,
    // as it would while a hand drags it.
    QTest::mouseMove(main, separator - QPoint(0, 40));
    QTRY_VERIFY(pane->height() > designed + 20);
    QTest::mouseMove(main, separator - QPoint(0, 80));
    QTRY_VERIFY2(pane->height() > designed + 60, qPrintable(QString::number(pane->height())));
    QTest::mouseRelease(main, Qt::LeftButton, {}, separator - QPoint(0, 80));
    const int chosen = pane->height();
    QCOMPARE(main->bottomPaneHeight(), chosen);

    // A compile's list, a search's list, the window larger and smaller.
    main->bottomPane().showList(0);
    QCoreApplication::processEvents();
    QCOMPARE(pane->height(), chosen);
    main->bottomPane().showList(1);
    QCoreApplication::processEvents();
    QCOMPARE(pane->height(), chosen);
    main->resize(main->width() + 200, main->height() + 150);
    QTRY_COMPARE(pane->height(), chosen);
    main->resize(main->width() - 300, main->height() - 200);
    QTRY_COMPARE(pane->height(), chosen);
    // A click elsewhere on the window is no choice of height.
    QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(x, main->height() - 2));
    QCOMPARE(main->bottomPaneHeight(), chosen);

    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(main->exitProgram());
    const double stored = env.settings.readSingle(QStringLiteral("Settings"), QStringLiteral("BottomHeight"), 0);
    QCOMPARE(main->twipsToPixelsY(stored), chosen);

    frmMain *again = env.loadMainWindow();
    QCOMPARE(again->bottomPaneHeight(), chosen);
    again->setProjectControlsVisible(true);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QTRY_COMPARE(again->immediatePane()->height(), chosen);
}

void tst_frmMain::commandsNeedWhatTheyActOn_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("byDocument"); // enabled by an open document
    QTest::addColumn<bool>("byProject");  // enabled by an open project
    const char *documentItems[] = {"mnuFileClose", "mnuFileCloseAll", "mnuFileSave", "mnuFileSaveAs", "mnuFileSaveAll",
                                   "mnuFilePrint", "mnuEditUndo", "mnuEditRedo", "mnuEditSelectall", "mnuEditCut",
                                   "mnuEditCopy", "mnuEditPaste", "mnuEditFind", "mnuEditFindNext", "mnuEditReplace",
                                   "mnuEditGoToLine", "mnuEditGoToDefinition", "mnuEditGoToDeclaration",
                                   "mnuEditFindReferences", "mnuEditCompleteWord", "mnuViewFoldAll", "mnuViewUnfoldAll",
                                   "mnuToolsRecMacro", "mnuToolsPlayMacro", "mnuWindowCascade",
                                   "mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuWindowArrangeIcons"};
    for (const char *item : documentItems)
        QTest::newRow(item) << item << true << false;
    for (const char *item : {"mnuProjectClose", "mnuProjectSave", "mnuProjectSaveAs", "mnuBuildCompile",
                             "mnuBuildExecute", "tbCompile", "tbExecute"})
        QTest::newRow(item) << item << false << true;
    QTest::newRow("mnuEditGoToSymbol") << "mnuEditGoToSymbol" << true << true;
    // Needing neither: always offered.
    for (const char *item : {"mnuFileNew", "mnuFileOpen", "mnuEditFindFiles", "mnuProjectNew", "mnuProjectOpen",
                             "mnuToolsOptions", "mnuWindowNewWindow", "mnuViewZoomIn", "mnuHelpContents"})
        QTest::newRow(item) << item << false << false;
}

void tst_frmMain::commandsNeedWhatTheyActOn()
{
    QFETCH(QString, item);
    QFETCH(bool, byDocument);
    QFETCH(bool, byProject);
    const bool always = !byDocument && !byProject;
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QAction *action = main->action(item);
    QVERIFY(action);
    QCOMPARE(action->isEnabled(), always);

    frmDocument *document = env.subsystems().documents.NewDocument(true);
    QTRY_COMPARE(action->isEnabled(), always || byDocument);
    QVERIFY(document->parentWidget()->close());
    QTRY_COMPARE(action->isEnabled(), always);

    QVERIFY(env.subsystems().projects.LoadProject(env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\n")));
    QTRY_COMPARE(action->isEnabled(), always || byProject);
    QVERIFY(env.subsystems().projects.CloseProject());
    QTRY_COMPARE(action->isEnabled(), always);
}

void tst_frmMain::severalFilesOnTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" is the folder the program starts in
    QTest::addColumn<QStringList>("documents"); // opened, in order
    QTest::addColumn<int>("caretLine");         // of the last document, 1-based
    QTest::addColumn<bool>("project");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("two files") << QStringList{"@/a.qc", "@/b.qc"} << QStringList{"@/a.qc", "@/b.qc"} << 1 << false
                               << QStringList{};
    QTest::newRow("relative to the start folder") << QStringList{"a.qc", "sub/c.qc"}
                                                  << QStringList{"@/a.qc", "@/sub/c.qc"} << 1 << false << QStringList{};
    QTest::newRow("a line and a project") << QStringList{"@/mod/src/progs.src", "@/b.qc/3"} << QStringList{"@/b.qc"}
                                          << 3 << true << QStringList{};
    // A file that cannot be read leaves the window made for it untitled, as
    // any open does; the files after it still open.
    QTest::newRow("a missing one among them")
        << QStringList{"@/a.qc", "@/gone.qc", "@/b.qc"} << QStringList{"@/a.qc", "Document 2", "@/b.qc"} << 1 << false
        << QStringList{"There was an error loading @/gone.qc"};
    QTest::newRow("the same file twice is one window") << QStringList{"@/a.qc", "a.qc"} << QStringList{"@/a.qc"} << 1
                                                       << false << QStringList{};
}

void tst_frmMain::severalFilesOnTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, documents);
    QFETCH(int, caretLine);
    QFETCH(bool, project);
    QFETCH(QStringList, messages);
    TestEnvironment env;
    const QString start = QDir(env.dir.path()).canonicalPath();
    const auto here = [&start](QStringList list) {
        for (QString &entry : list)
            entry.replace(QLatin1Char('@'), start);
        return list;
    };
    env.writeFile(QStringLiteral("a.qc"), "float a;\r\n");
    env.writeFile(QStringLiteral("b.qc"), "float b;\r\nfloat c;\r\nfloat d;\r\n");
    env.writeFile(QStringLiteral("sub/c.qc"), "float c;\r\n");
    env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\n");
    for (int i = 0; i < messages.size(); ++i)
        env.prompter.answerMessage(Prompter::Answer::Ok);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(start));
    frmMain *main = env.loadMainWindow(here(arguments));
    QDir::setCurrent(before);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QStringList opened;
    for (frmDocument *document : env.subsystems().documents.documents())
        opened << document->name();
    QCOMPARE(opened, here(documents));
    QCOMPARE(env.subsystems().projects.isOpen(), project);
    QCOMPARE(env.prompter.messages(), here(messages));
    frmDocument *last = env.subsystems().documents.documents().constLast();
    int line = -1;
    int column = -1;
    QTRY_VERIFY((last->rtfText()->getCursorPosition(&line, &column), line == caretLine - 1));
}

// A later start hands its files over: they open in this window, but not
// under a question still waiting for its answer.
void tst_frmMain::filesHandedOverWaitForADialog()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QString a = env.writeFile(QStringLiteral("later/a.qc"), "float a;\r\n");
    QDialog question(main);
    question.setModal(true);
    question.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &question);
    main->openRequested({env.path(QStringLiteral("later")), {QStringLiteral("a.qc")}});
    QCoreApplication::processEvents();
    QVERIFY(env.subsystems().documents.documents().isEmpty());
    question.close();
    QTRY_COMPARE(env.subsystems().documents.documents().size(), 1);
    QCOMPARE(env.subsystems().documents.documents().constFirst()->name(), a);
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
