// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ActionIds.h"
#include "app/frmMain.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

namespace {
enum class Kind { Command, Separator, Submenu, Menu };

// The menus, menu bar and toolbar buttons an item is shown in listen to it
// themselves; with those cut, whatever still listens is the program's own
// handler. Cutting is why every probe gets a window of its own.
bool hasHandler(QAction *action)
{
    for (QObject *shownIn : action->associatedObjects()) {
        if (qobject_cast<QMenu *>(shownIn) || qobject_cast<QMenuBar *>(shownIn) || qobject_cast<QToolBar *>(shownIn)
            || qobject_cast<QToolButton *>(shownIn))
            QObject::disconnect(action, nullptr, shownIn, nullptr);
    }
    const bool triggered = QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    const bool toggled = QObject::disconnect(action, &QAction::toggled, nullptr, nullptr);
    return triggered || toggled;
}

bool isControlName(const QString &name)
{
    return name.startsWith(QLatin1String("mnu")) || name.startsWith(QLatin1String("tb"));
}
} // namespace

Q_DECLARE_METATYPE(Kind)

// Every name in ActionIds against a loaded main window: the name is still
// the string the window is built with, the item is there, of the kind its
// users expect, and a command has a handler (a misspelt name in a look-up is
// a null connect that nothing else would report).
class tst_ActionIds : public QObject
{
    Q_OBJECT

private slots:
    void everyNameIsWired_data();
    void everyNameIsWired();
    void everyNamedItemInTheWindowHasAHandler();
    void anUnwiredItemIsCaught();
};

void tst_ActionIds::everyNameIsWired_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    // Whether the window's own look-up (action() or menu()) knows the name.
    QTest::addColumn<bool>("lookedUp");

    // The row's tag is the name as it must stay, spelt out.
    auto row = [](const char *exact, QLatin1StringView name, Kind kind, bool lookedUp) {
        QTest::newRow(exact) << QString(name) << kind << lookedUp;
    };
    row("mnuFile", ActionIds::FileMenu, Kind::Menu, true);
    row("mnuFileNew", ActionIds::FileNew, Kind::Command, true);
    row("mnuFileOpen", ActionIds::FileOpen, Kind::Command, true);
    row("mnuFileClose", ActionIds::FileClose, Kind::Command, true);
    row("mnuFileCloseAll", ActionIds::FileCloseAll, Kind::Command, true);
    row("mnuFileSave", ActionIds::FileSave, Kind::Command, true);
    row("mnuFileSaveAs", ActionIds::FileSaveAs, Kind::Command, true);
    row("mnuFileSaveAll", ActionIds::FileSaveAll, Kind::Command, true);
    row("mnuFileBar3", ActionIds::FileBar3, Kind::Separator, true);
    row("mnuFilePrint", ActionIds::FilePrint, Kind::Command, true);
    row("mnuFileBar0", ActionIds::FileBar0, Kind::Separator, true);
    row("mnuRUF1", ActionIds::RecentFile1, Kind::Command, true);
    row("mnuFileBar1", ActionIds::FileBar1, Kind::Separator, true);
    row("mnuFileExit", ActionIds::FileExit, Kind::Command, true);
    row("mnuEdit", ActionIds::EditMenu, Kind::Menu, true);
    row("mnuEditUndo", ActionIds::EditUndo, Kind::Command, true);
    row("mnuEditRedo", ActionIds::EditRedo, Kind::Command, true);
    row("mnueditbar4", ActionIds::EditBar4, Kind::Separator, true);
    row("mnuEditSelectall", ActionIds::EditSelectAll, Kind::Command, true);
    row("mnuEditCut", ActionIds::EditCut, Kind::Command, true);
    row("mnuEditCopy", ActionIds::EditCopy, Kind::Command, true);
    row("mnuEditPaste", ActionIds::EditPaste, Kind::Command, true);
    row("mnuEditBar0", ActionIds::EditBar0, Kind::Separator, true);
    row("mnuEditFind", ActionIds::EditFind, Kind::Command, true);
    row("mnuEditFindNext", ActionIds::EditFindNext, Kind::Command, true);
    row("mnuEditFindFiles", ActionIds::EditFindFiles, Kind::Command, true);
    row("mnuEditReplace", ActionIds::EditReplace, Kind::Command, true);
    row("mnuEditBarGoTo", ActionIds::EditBarGoTo, Kind::Separator, true);
    row("mnuEditGoToLine", ActionIds::EditGoToLine, Kind::Command, true);
    row("mnuEditBarCode", ActionIds::EditBarCode, Kind::Separator, true);
    row("mnuEditGoToDefinition", ActionIds::EditGoToDefinition, Kind::Command, true);
    row("mnuEditGoToDeclaration", ActionIds::EditGoToDeclaration, Kind::Command, true);
    row("mnuEditGoBack", ActionIds::EditGoBack, Kind::Command, true);
    row("mnuEditFindReferences", ActionIds::EditFindReferences, Kind::Command, true);
    row("mnuEditGoToSymbol", ActionIds::EditGoToSymbol, Kind::Command, true);
    row("mnuEditCompleteWord", ActionIds::EditCompleteWord, Kind::Command, true);
    row("mnuView", ActionIds::ViewMenu, Kind::Menu, true);
    row("mnuViewZoomIn", ActionIds::ViewZoomIn, Kind::Command, true);
    row("mnuViewZoomOut", ActionIds::ViewZoomOut, Kind::Command, true);
    row("mnuViewZoomReset", ActionIds::ViewZoomReset, Kind::Command, true);
    row("mnuViewBar0", ActionIds::ViewBar0, Kind::Separator, true);
    row("mnuViewFoldAll", ActionIds::ViewFoldAll, Kind::Command, true);
    row("mnuViewUnfoldAll", ActionIds::ViewUnfoldAll, Kind::Command, true);
    row("mnuViewBar1", ActionIds::ViewBar1, Kind::Separator, true);
    row("mnuViewWhitespace", ActionIds::ViewWhitespace, Kind::Command, true);
    row("mnuViewBar3", ActionIds::ViewBar3, Kind::Separator, true);
    row("mnuViewNextPane", ActionIds::ViewNextPane, Kind::Command, true);
    row("mnuViewPreviousPane", ActionIds::ViewPreviousPane, Kind::Command, true);
    row("mnuViewBar2", ActionIds::ViewBar2, Kind::Separator, true);
    row("mnuViewOutline", ActionIds::ViewOutline, Kind::Command, true);
    row("mnuTools", ActionIds::ToolsMenu, Kind::Menu, true);
    row("mnuToolsRecMacro", ActionIds::ToolsRecMacro, Kind::Command, true);
    row("mnuToolsPlayMacro", ActionIds::ToolsPlayMacro, Kind::Command, true);
    row("mnuToolsOptions", ActionIds::ToolsOptions, Kind::Command, true);
    row("mnuProject", ActionIds::ProjectMenu, Kind::Menu, true);
    row("mnuProjectNew", ActionIds::ProjectNew, Kind::Command, true);
    row("mnuProjectOpen", ActionIds::ProjectOpen, Kind::Command, true);
    row("mnuProjectRecent", ActionIds::ProjectRecent, Kind::Submenu, true);
    row("mnuProjectRecentMenu", ActionIds::ProjectRecentMenu, Kind::Menu, false);
    row("mnuProjectRecentProject0", ActionIds::ProjectRecentProject0, Kind::Command, true);
    row("mnuProjectClose", ActionIds::ProjectClose, Kind::Command, true);
    row("mnuProjectSave", ActionIds::ProjectSave, Kind::Command, true);
    row("mnuProjectSaveAs", ActionIds::ProjectSaveAs, Kind::Command, true);
    row("mnuBuild", ActionIds::BuildMenu, Kind::Menu, true);
    row("mnuBuildCompile", ActionIds::BuildCompile, Kind::Command, true);
    row("mnuBuildExecute", ActionIds::BuildExecute, Kind::Command, true);
    row("mnuBuildStop", ActionIds::BuildStop, Kind::Command, true);
    row("mnuBuildBar0", ActionIds::BuildBar0, Kind::Separator, true);
    row("mnuBuildNextMessage", ActionIds::BuildNextMessage, Kind::Command, true);
    row("mnuBuildPreviousMessage", ActionIds::BuildPreviousMessage, Kind::Command, true);
    row("mnuWeb", ActionIds::WebMenu, Kind::Menu, true);
    row("mnuWebUpdates", ActionIds::WebUpdates, Kind::Command, true);
    row("mnuWebomepage", ActionIds::WebHomepage, Kind::Command, true);
    row("mnuWebFenmark", ActionIds::WebFenmark, Kind::Command, true);
    row("mnuWindow", ActionIds::WindowMenu, Kind::Menu, true);
    row("mnuWindowNewWindow", ActionIds::WindowNewWindow, Kind::Command, true);
    row("mnuWindowBar0", ActionIds::WindowBar0, Kind::Separator, true);
    row("mnuWindowCascade", ActionIds::WindowCascade, Kind::Command, true);
    row("mnuWindowTileHorizontal", ActionIds::WindowTileHorizontal, Kind::Command, true);
    row("mnuWindowTileVertical", ActionIds::WindowTileVertical, Kind::Command, true);
    row("mnuWindowArrangeIcons", ActionIds::WindowArrangeIcons, Kind::Command, true);
    row("mnuWindowTabbed", ActionIds::WindowTabbed, Kind::Command, true);
    row("mnuHelp", ActionIds::HelpMenu, Kind::Menu, true);
    row("mnuHelpContents", ActionIds::HelpContents, Kind::Command, true);
    row("mnuHelpSearchForHelpOn", ActionIds::HelpSearchForHelpOn, Kind::Command, true);
    row("mnuHelpBar0", ActionIds::HelpBar0, Kind::Separator, true);
    row("mnuHelpAbout", ActionIds::HelpAbout, Kind::Command, true);
    row("mnuPFPopup", ActionIds::PFPopupMenu, Kind::Menu, false);
    row("mnuPFPopupAdd", ActionIds::PFPopupAdd, Kind::Command, true);
    row("mnuPFPopupAddNew", ActionIds::PFPopupAddNew, Kind::Command, true);
    row("mnuPFPopupRemove", ActionIds::PFPopupRemove, Kind::Command, true);
    row("mnuPFPopupbar", ActionIds::PFPopupBar, Kind::Separator, true);
    row("mnuPFPopupUp", ActionIds::PFPopupUp, Kind::Command, true);
    row("mnuPFPopupDown", ActionIds::PFPopupDown, Kind::Command, true);
    row("mnuPFPopupTop", ActionIds::PFPopupTop, Kind::Command, true);
    row("mnuPFPopupBottom", ActionIds::PFPopupBottom, Kind::Command, true);
    row("mnuPFPopupWhite", ActionIds::PFPopupWhite, Kind::Command, true);
    row("mnuPopupBottom", ActionIds::PopupBottomMenu, Kind::Menu, false);
    row("mnuPopupBottomClear", ActionIds::PopupBottomClear, Kind::Command, false);
    row("tbCompile", ActionIds::ToolbarCompile, Kind::Command, true);
    row("tbExecute", ActionIds::ToolbarExecute, Kind::Command, true);
}

void tst_ActionIds::everyNameIsWired()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(bool, lookedUp);
    QCOMPARE(name, QString::fromLatin1(QTest::currentDataTag()));

    TestEnvironment env;
    frmMain *main = env.loadMainWindow();

    if (kind == Kind::Menu) {
        auto *menu = main->findChild<QMenu *>(name);
        QVERIFY(menu);
        if (lookedUp)
            QCOMPARE(main->menu(name), menu);
        return;
    }

    auto *item = main->findChild<QAction *>(name);
    QVERIFY(item);
    if (lookedUp)
        QCOMPARE(main->action(name), item);
    switch (kind) {
    case Kind::Separator:
        QVERIFY(item->isSeparator());
        break;
    case Kind::Submenu:
        QVERIFY(item->menu());
        QCOMPARE(main->menu(name), item->menu());
        break;
    case Kind::Command:
        QVERIFY(!item->isSeparator());
        QVERIFY(!item->menu());
        QVERIFY2(hasHandler(item), "nothing handles the item");
        break;
    case Kind::Menu:
        break;
    }
}

// Items that have no constant (added later, or numbered at run time) are
// held to the same rule: an item with a control name does something.
void tst_ActionIds::everyNamedItemInTheWindowHasAHandler()
{
    TestEnvironment env;
    // Two recent projects, so the run-time items beyond the first exist.
    env.settings.write(SettingsKeys::RecentProjectsSection, SettingsKeys::RecentProjectsCount, 2);
    env.settings.write(SettingsKeys::RecentProjectsSection, SettingsKeys::recentProjectKey(1), env.path(QStringLiteral("a/progs.src")));
    env.settings.write(SettingsKeys::RecentProjectsSection, SettingsKeys::recentProjectKey(2), env.path(QStringLiteral("b/progs.src")));
    frmMain *main = env.loadMainWindow();
    QVERIFY(main->findChild<QAction *>(ActionIds::recentProject(1)));

    int probed = 0;
    for (QAction *item : main->findChildren<QAction *>()) {
        if (!isControlName(item->objectName()) || item->isSeparator() || item->menu())
            continue;
        QVERIFY2(hasHandler(item), qPrintable(item->objectName() + QStringLiteral(": nothing handles the item")));
        ++probed;
    }
    QVERIFY(probed > 0);
}

// The probe itself: an item shown in a menu and on the toolbar but handled
// by nothing must read as unwired, or the tests above could not fail.
void tst_ActionIds::anUnwiredItemIsCaught()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    auto *stray = new QAction(QStringLiteral("Stray"), main);
    main->menu(ActionIds::FileMenu)->addAction(stray);
    main->findChild<QToolBar *>()->addAction(stray);
    QVERIFY(!hasHandler(stray));

    connect(stray, &QAction::triggered, main, [] {});
    QVERIFY(hasHandler(stray));
}

QTEST_MAIN(tst_ActionIds)
#include "tst_actionids.moc"
