// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmMain.h"

#include "common/ActionIds.h"
#include "app/FileTypeRegistration.h"
#include "common/OpenFilesBox.h"
#include "common/RecentFiles.h"
#include "app/SessionRestore.h"
#include "common/TlvFuncs.h"
#include "app/frmOptions.h"
#include "app/AppIcons.h"
#include "common/BottomPane.h"
#include "app/Subsystems.h"
#include "build/BuildManager.h"
#include "app/frmHelp.h"
#include "core/CommandLine.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/WindowPlacement.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "findinfiles/FindInFiles.h"
#include "intelligence/CodeIntelligence.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "project/ProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// A hand-edited "NumProjects" must not make the menu loop for ever.
const int maxRecentProjectItems = 256;

// Items that act on the active document, and do nothing without one.
const QLatin1StringView documentItems[] = {
    ActionIds::FileClose, ActionIds::FileCloseAll, ActionIds::FileSave, ActionIds::FileSaveAs,
    ActionIds::FileSaveAll, ActionIds::FilePrint, ActionIds::EditUndo, ActionIds::EditRedo,
    ActionIds::EditSelectAll, ActionIds::EditCut, ActionIds::EditCopy, ActionIds::EditPaste,
    ActionIds::EditFind, ActionIds::EditFindNext, ActionIds::EditReplace, ActionIds::EditGoToLine,
    ActionIds::EditGoToDefinition, ActionIds::EditGoToDeclaration, ActionIds::EditFindReferences,
    ActionIds::EditCompleteWord, ActionIds::ViewFoldAll, ActionIds::ViewUnfoldAll, ActionIds::ToolsPlayMacro,
    ActionIds::WindowCascade, ActionIds::WindowTileHorizontal, ActionIds::WindowTileVertical,
    ActionIds::WindowArrangeIcons};
// Items that act on the open project.
const QLatin1StringView projectItems[] = {ActionIds::ProjectClose, ActionIds::ProjectSave, ActionIds::ProjectSaveAs};
} // namespace

frmMain::frmMain(TlvFuncs &tlv, QWidget *parent)
    : QMainWindow(parent)
    , m_tlv(tlv)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(AppIcons::programIcon());

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    createActions();
    createMenus();
    createToolbar();
    createPanes();
    statusBar();
    createSubsystems();
    connectCommands();
    setAccessibleNames();
    updateMenus();
}

frmMain::~frmMain()
{
    // The document area activates its windows as they go, after this part
    // of the window is gone: it must not call back into it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Before the widgets: their signals may still reach the subsystems.
    m_subsystems.reset();
}

QAction *frmMain::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_actions.insert(name, action);
    return action;
}

void frmMain::addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    m_actions.insert(name, separator);
}

void frmMain::createActions()
{
    // The toolbar buttons are keyed, as the toolbar click routes by key.
    auto *compile = new QAction(AppIcons::compileIcon(), QStringLiteral("Compile"), this);
    compile->setObjectName(ActionIds::ToolbarCompile);
    compile->setData(QStringLiteral("Compile"));
    compile->setToolTip(QStringLiteral("Compile (F7)"));
    auto *execute = new QAction(AppIcons::executeIcon(), QStringLiteral("Execute"), this);
    execute->setObjectName(ActionIds::ToolbarExecute);
    execute->setData(QStringLiteral("Execute"));
    execute->setToolTip(QStringLiteral("Execute (F5)"));
    m_actions.insert(compile->objectName(), compile);
    m_actions.insert(execute->objectName(), execute);
}

void frmMain::createMenus()
{
    QMenuBar *bar = menuBar();
    auto addMenu = [this, bar](const QString &name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        return menu;
    };

    QMenu *file = addMenu(ActionIds::FileMenu, QStringLiteral("&File"));
    addItem(file, ActionIds::FileNew, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(file, ActionIds::FileOpen, QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, ActionIds::FileClose, QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W));
    addItem(file, ActionIds::FileCloseAll, QStringLiteral("Close All"));
    addItem(file, ActionIds::FileSave, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, ActionIds::FileSaveAs, QStringLiteral("Save &As..."));
    addItem(file, ActionIds::FileSaveAll, QStringLiteral("Save All"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addSeparator(file, ActionIds::FileBar3);
    addItem(file, ActionIds::FilePrint, QStringLiteral("&Print..."));
    addSeparator(file, ActionIds::FileBar0);
    addItem(file, ActionIds::RecentFile1, QStringLiteral("MRUList"));
    addSeparator(file, ActionIds::FileBar1);
    addItem(file, ActionIds::FileExit, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The separators around the recent files show even while the list is empty.
    file->setSeparatorsCollapsible(false);

    QMenu *edit = addMenu(ActionIds::EditMenu, QStringLiteral("&Edit"));
    // The editor answers these keys itself; the items only show them, as
    // the menu's own shortcuts would undo twice.
    for (QAction *shown : {addItem(edit, ActionIds::EditUndo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
                           addItem(edit, ActionIds::EditRedo, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y))})
        shown->setShortcutContext(Qt::WidgetShortcut);
    addSeparator(edit, ActionIds::EditBar4);
    addItem(edit, ActionIds::EditSelectAll, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(edit, ActionIds::EditCut, QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(edit, ActionIds::EditCopy, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, ActionIds::EditPaste, QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    addSeparator(edit, ActionIds::EditBar0);
    addItem(edit, ActionIds::EditFind, QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    addItem(edit, ActionIds::EditFindNext, QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3));
    addItem(edit, ActionIds::EditFindFiles, QStringLiteral("Find in Files"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    addItem(edit, ActionIds::EditReplace, QStringLiteral("Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    addSeparator(edit, ActionIds::EditBarGoTo);
    addItem(edit, ActionIds::EditGoToLine, QStringLiteral("&Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    addSeparator(edit, ActionIds::EditBarCode);
    addItem(edit, ActionIds::EditGoToDefinition, QStringLiteral("Go to &Definition"), QKeySequence(Qt::Key_F12));
    addItem(edit, ActionIds::EditGoToDeclaration, QStringLiteral("Go to D&eclaration"), QKeySequence(Qt::CTRL | Qt::Key_F12));
    addItem(edit, ActionIds::EditGoBack, QStringLiteral("Go &Back"), QKeySequence(Qt::ALT | Qt::Key_Left));
    addItem(edit, ActionIds::EditFindReferences, QStringLiteral("Find &References"), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    addItem(edit, ActionIds::EditGoToSymbol, QStringLiteral("Go to &Symbol..."), QKeySequence(Qt::CTRL | Qt::Key_T));
    addItem(edit, ActionIds::EditCompleteWord, QStringLiteral("Complete &Word"), QKeySequence(Qt::CTRL | Qt::Key_Space));

    QMenu *view = addMenu(ActionIds::ViewMenu, QStringLiteral("&View"));
    addItem(view, ActionIds::ViewZoomIn, QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    addItem(view, ActionIds::ViewZoomOut, QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addItem(view, ActionIds::ViewZoomReset, QStringLiteral("&Reset Zoom"), QKeySequence(Qt::CTRL | Qt::Key_0));
    addSeparator(view, ActionIds::ViewBar0);
    addItem(view, ActionIds::ViewFoldAll, QStringLiteral("&Fold All"));
    addItem(view, ActionIds::ViewUnfoldAll, QStringLiteral("&Unfold All"));
    addSeparator(view, ActionIds::ViewBar1);
    addItem(view, ActionIds::ViewWhitespace, QStringLiteral("Show &Whitespace"));
    addSeparator(view, ActionIds::ViewBar3);
    addItem(view, ActionIds::ViewNextPane, QStringLiteral("Next &Pane"), QKeySequence(Qt::Key_F6));
    addItem(view, ActionIds::ViewPreviousPane, QStringLiteral("Previous Pa&ne"), QKeySequence(Qt::SHIFT | Qt::Key_F6));

    QMenu *tools = addMenu(ActionIds::ToolsMenu, QStringLiteral("Tools"));
    addItem(tools, ActionIds::ToolsRecMacro, QStringLiteral("Record Macro"));
    addItem(tools, ActionIds::ToolsPlayMacro, QStringLiteral("Play Macro"));
    addItem(tools, ActionIds::ToolsOptions, QStringLiteral("Options"));

    QMenu *project = addMenu(ActionIds::ProjectMenu, QStringLiteral("&Project"));
    addItem(project, ActionIds::ProjectNew, QStringLiteral("New Project Wizard"));
    addItem(project, ActionIds::ProjectOpen, QStringLiteral("Open Project"));
    QMenu *recent = project->addMenu(QStringLiteral("Recent Projects..."));
    recent->setObjectName(ActionIds::ProjectRecentMenu);
    recent->menuAction()->setObjectName(ActionIds::ProjectRecent);
    m_menus.insert(ActionIds::ProjectRecent, recent);
    m_actions.insert(ActionIds::ProjectRecent, recent->menuAction());
    addItem(recent, ActionIds::ProjectRecentProject0, QString());
    addItem(project, ActionIds::ProjectClose, QStringLiteral("Close Project"));
    addItem(project, ActionIds::ProjectSave, QStringLiteral("Save Project"));
    addItem(project, ActionIds::ProjectSaveAs, QStringLiteral("Save As Project"));

    QMenu *build = addMenu(ActionIds::BuildMenu, QStringLiteral("Build"));
    addItem(build, ActionIds::BuildCompile, QStringLiteral("Compile"), QKeySequence(Qt::Key_F7));
    addItem(build, ActionIds::BuildExecute, QStringLiteral("Execute"), QKeySequence(Qt::Key_F5));
    addItem(build, ActionIds::BuildStop, QStringLiteral("Stop"), QKeySequence(Qt::CTRL | Qt::Key_Pause));
    addSeparator(build, ActionIds::BuildBar0);
    addItem(build, ActionIds::BuildNextMessage, QStringLiteral("Next Message"), QKeySequence(Qt::Key_F8));
    addItem(build, ActionIds::BuildPreviousMessage, QStringLiteral("Previous Message"),
            QKeySequence(Qt::SHIFT | Qt::Key_F8));

    QMenu *web = addMenu(ActionIds::WebMenu, QStringLiteral("&Web"));
    addItem(web, ActionIds::WebUpdates, QStringLiteral("Check for updates"));
    addItem(web, ActionIds::WebHomepage, QStringLiteral("Talvik Homepage"));
    addItem(web, ActionIds::WebFenmark, QStringLiteral("Talvik Community"));

    QMenu *window = addMenu(ActionIds::WindowMenu, QStringLiteral("&Window"));
    addItem(window, ActionIds::WindowNewWindow, QStringLiteral("&New Window"));
    addSeparator(window, ActionIds::WindowBar0);
    addItem(window, ActionIds::WindowCascade, QStringLiteral("&Cascade"));
    addItem(window, ActionIds::WindowTileHorizontal, QStringLiteral("Tile &Horizontal"));
    addItem(window, ActionIds::WindowTileVertical, QStringLiteral("Tile &Vertical"));
    addItem(window, ActionIds::WindowArrangeIcons, QStringLiteral("&Arrange Icons"));
    addItem(window, ActionIds::WindowTabbed, QStringLiteral("&Tabbed Documents"));
    connect(window, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);

    QMenu *help = addMenu(ActionIds::HelpMenu, QStringLiteral("&Help"));
    addItem(help, ActionIds::HelpContents, QStringLiteral("&Contents"));
    addItem(help, ActionIds::HelpSearchForHelpOn, QStringLiteral("&Search For Help On..."));
    addSeparator(help, ActionIds::HelpBar0);
    addItem(help, ActionIds::HelpAbout, QStringLiteral("&About "));

    m_projectPopup = new QMenu(this);
    m_projectPopup->setObjectName(ActionIds::PFPopupMenu);
    m_menus.insert(m_projectPopup->objectName(), m_projectPopup);
    addItem(m_projectPopup, ActionIds::PFPopupAdd, QStringLiteral("Add Existing File"));
    addItem(m_projectPopup, ActionIds::PFPopupAddNew, QStringLiteral("Add New File"));
    addItem(m_projectPopup, ActionIds::PFPopupRemove, QStringLiteral("Remove File"));
    addSeparator(m_projectPopup, ActionIds::PFPopupBar);
    addItem(m_projectPopup, ActionIds::PFPopupUp, QStringLiteral("Up"));
    addItem(m_projectPopup, ActionIds::PFPopupDown, QStringLiteral("Down"));
    addItem(m_projectPopup, ActionIds::PFPopupTop, QStringLiteral("Top"));
    addItem(m_projectPopup, ActionIds::PFPopupBottom, QStringLiteral("Bottom"));
    addItem(m_projectPopup, ActionIds::PFPopupWhite, QStringLiteral("Insert Blank Line"));
}

void frmMain::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->addAction(action(ActionIds::ToolbarCompile));
    m_toolbar->addAction(action(ActionIds::ToolbarExecute));
    m_openFiles = new OpenFilesBox(m_toolbar);
    m_openFiles->setObjectName(QStringLiteral("OpenFiles"));
    // The open-files list takes the rest of the toolbar, less a small margin.
    m_openFiles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolbar->addWidget(m_openFiles);
    auto *margin = new QWidget(m_toolbar);
    margin->setFixedWidth(twipsToPixelsX(200));
    m_toolbar->addWidget(margin);
}

void frmMain::createPanes()
{
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);

    m_projectPane = new QDockWidget(QStringLiteral("Project"), this);
    m_projectPane->setObjectName(QStringLiteral("ProjectPane"));
    m_projectPane->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_projectPane->setTitleBarWidget(new QWidget(m_projectPane));
    // Should the pane show by any other way than the project controls.
    connect(m_projectPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            projectFiles();
    });
    addDockWidget(Qt::LeftDockWidgetArea, m_projectPane);

    m_immediatePane = new QDockWidget(QStringLiteral("Output"), this);
    m_immediatePane->setObjectName(QStringLiteral("ImmediatePane"));
    m_immediatePane->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_immediatePane->setTitleBarWidget(new QWidget(m_immediatePane));
    // The lists come from their owners when the subsystems are made.
    m_bottomPane = new BottomPane(m_immediatePane);
    m_menus.insert(m_bottomPane->popup()->objectName(), m_bottomPane->popup());
    m_actions.insert(m_bottomPane->clearAction()->objectName(), m_bottomPane->clearAction());
    connect(m_bottomPane, &BottomPane::listShown, this, [this] {
        m_immediatePane->show();
        MDIForm_Resize();
    });
    m_immediatePane->setWidget(m_bottomPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_immediatePane);
}

void frmMain::createSubsystems()
{
    m_subsystems = std::make_unique<Subsystems>(m_tlv, *this);
    // The Outline starts hidden; View shows it.
    QDockWidget *outline = m_subsystems->intelligence.outlineDock();
    addDockWidget(Qt::RightDockWidgetArea, outline);
    outline->hide();
    QAction *showOutline = outline->toggleViewAction();
    showOutline->setObjectName(ActionIds::ViewOutline);
    showOutline->setText(QStringLiteral("&Outline"));
    QMenu *view = menu(ActionIds::ViewMenu);
    addSeparator(view, ActionIds::ViewBar2);
    view->addAction(showOutline);
    m_actions.insert(showOutline->objectName(), showOutline);
}

void frmMain::connectCommands()
{
    auto on = [this](QLatin1StringView name, auto &&slot) {
        connect(action(name), &QAction::triggered, this, slot);
    };
    on(ActionIds::FileExit, [this] { exitProgram(); });
    on(ActionIds::ToolsOptions, [this] { showOptions(); });
    on(ActionIds::HelpAbout, [this] { showAbout(); });
    on(ActionIds::HelpContents, [this] { frmHelp::forWindow(this, m_tlv.programFolder())->showContents(); });
    on(ActionIds::HelpSearchForHelpOn, [this] { frmHelp::forWindow(this, m_tlv.programFolder())->showSearch(); });
    on(ActionIds::WebUpdates, [this] { openWebPage(ActionIds::WebUpdates); });
    on(ActionIds::WebHomepage, [this] { openWebPage(ActionIds::WebHomepage); });
    on(ActionIds::WebFenmark, [this] { openWebPage(ActionIds::WebFenmark); });
    on(ActionIds::WindowCascade, [this] { arrange(0); });
    on(ActionIds::WindowTileHorizontal, [this] { arrange(1); });
    on(ActionIds::WindowTileVertical, [this] { arrange(2); });
    on(ActionIds::WindowArrangeIcons, [this] { arrange(3); });
    on(ActionIds::BuildCompile, [this] { m_subsystems->build.Compile(); });
    on(ActionIds::BuildExecute, [this] { m_subsystems->build.Execute(); });
    on(ActionIds::BuildStop, [this] { m_subsystems->build.Stop(); });
    on(ActionIds::EditFindFiles, [this] { m_subsystems->findInFiles.showDialog(); });
    on(ActionIds::ViewNextPane, [this] { cycleFocus(1); });
    on(ActionIds::ViewPreviousPane, [this] { cycleFocus(-1); });
    on(ActionIds::ToolbarCompile, [this] { toolbarButtonClick(QStringLiteral("Compile")); });
    on(ActionIds::ToolbarExecute, [this] { toolbarButtonClick(QStringLiteral("Execute")); });

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMain::updateMenus);
    connect(&m_subsystems->projects, &ProjectManager::projectChanged, this, &frmMain::updateMenus);
    connect(&m_subsystems->documents, &DocumentManager::documentCreated, this, [this](frmDocument *document) {
        updateMenus();
        // After the window has gone from the area's list.
        connect(document, &frmDocument::closed, this, &frmMain::updateMenus, Qt::QueuedConnection);
    });
    connect(action(ActionIds::ToolsRecMacro), &QAction::toggled, this, &frmMain::updateMenus);
}

void frmMain::updateMenus()
{
    // The windows going with the main window still say so.
    if (!m_subsystems)
        return;
    const bool hasDocument = !m_subsystems->documents.documents().isEmpty();
    const bool hasProject = m_subsystems->projects.isOpen();
    for (QLatin1StringView name : documentItems)
        action(name)->setEnabled(hasDocument);
    for (QLatin1StringView name : projectItems)
        action(name)->setEnabled(hasProject);
    // The symbols of the project, or of the open documents.
    action(ActionIds::EditGoToSymbol)->setEnabled(hasDocument || hasProject);
    // A recording goes on until it is stopped, wherever its document went.
    QAction *record = action(ActionIds::ToolsRecMacro);
    record->setEnabled(hasDocument || record->isChecked());
}

// What a screen reader says for the controls that have no text of their own.
void frmMain::setAccessibleNames()
{
    m_mdiArea->setAccessibleName(QStringLiteral("Documents"));
    m_toolbar->setAccessibleName(QStringLiteral("Toolbar"));
    m_projectPane->setAccessibleName(QStringLiteral("Project pane"));
    m_immediatePane->setAccessibleName(QStringLiteral("Output pane"));
    m_bottomPane->setAccessibleName(QStringLiteral("Output"));
    // The status bar is left unnamed: a screen reader then reads its message.
}

// The places a keyboard user works in, in the order F6 visits them: the
// active document's editor, the project's list, the bottom pane's list.
QList<QWidget *> frmMain::focusStops() const
{
    QList<QWidget *> stops;
    if (QMdiSubWindow *window = m_mdiArea->activeSubWindow(); window && window->widget())
        stops << window->widget();
    if (m_projectPane && m_projectPane->isVisible() && m_projectFiles)
        stops << m_projectFiles;
    if (m_immediatePane && m_immediatePane->isVisible() && m_bottomPane->currentWidget())
        stops << m_bottomPane->currentWidget();
    return stops;
}

void frmMain::cycleFocus(int step)
{
    const QList<QWidget *> stops = focusStops();
    if (stops.isEmpty())
        return;
    const QWidget *focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (focus && (focus == stops.at(i) || stops.at(i)->isAncestorOf(focus)))
            current = i;
    }
    const qsizetype next = current < 0 ? (step > 0 ? 0 : stops.size() - 1)
                                       : (current + step + stops.size()) % stops.size();
    stops.at(next)->setFocus(Qt::ShortcutFocusReason);
}

void frmMain::toolbarButtonClick(const QString &key)
{
    if (key == QLatin1String("Compile"))
        m_subsystems->build.Compile();
    else if (key == QLatin1String("Execute"))
        m_subsystems->build.Execute();
}

void frmMain::load(const QStringList &paths)
{
    FileTypeRegistration registration;
    registration.setTakeDefaults(
        m_tlv.ReadSettingInt(SettingsKeys::OpenQuakeCFiles, SettingsKeys::OpenQuakeCFilesDefault) != 0);
    registration.RegisterFileType(QStringLiteral(".qc"));
    registration.RegisterFileType(QStringLiteral(".src"));

    m_subsystems->projects.ClearProject();

    if (m_tlv.ReadSetting(SettingsKeys::ShowBlank, QStringLiteral("hugh")) == QLatin1String("hugh"))
        m_tlv.WriteSetting(SettingsKeys::ShowBlank, 1);

    setWindowTitle(QStringLiteral("Talvik IDE v") + m_tlv.AppVersion);

    restorePlacement();

    // The compiler knows levels 0 to 4 only; a hand-edited value outside
    // them falls back to the default.
    const int level = m_tlv.ReadSettingInt(SettingsKeys::WarningLevel, SettingsKeys::WarningLevelDefault);
    m_tlv.WarningLevel = (level >= 0 && level <= 4) ? level : SettingsKeys::WarningLevelDefault;

    fillRecentProjects();
    // Loaded before the command line is handled, so the file opened from it
    // is recorded once and not shown twice.
    m_subsystems->recentFiles.LoadRecentFiles();
    openPaths(QDir::currentPath(), paths);

    MDIForm_Resize();
}

void frmMain::restorePlacement()
{
    using namespace SettingsKeys;
    const SettingsStore &settings = m_tlv.settings();
    const double left = settings.readSingle(SettingsSection, MainLeft, MainPositionDefault);
    const double top = settings.readSingle(SettingsSection, MainTop, MainPositionDefault);
    const double width = settings.readSingle(SettingsSection, MainWidth, MainSizeDefault);
    const double height = settings.readSingle(SettingsSection, MainHeight, MainSizeDefault);
    const int state = m_tlv.ReadSettingInt(WindowState, WindowStateDefault);
    m_loadedBottomTwips = settings.readSingle(SettingsSection, BottomPaneHeight, BottomPaneHeightDefault);
    m_bottomPaneHeight = std::max(twipsToPixelsY(m_loadedBottomTwips), 0);

    bool stored = false;
    for (QLatin1StringView key : {MainLeft, MainTop, MainWidth, MainHeight})
        stored = stored || !settings.read(SettingsSection, key).isEmpty();
    QRect wanted(twipsToPixelsX(left), twipsToPixelsY(top),
                 std::max(twipsToPixelsX(width), 200), std::max(twipsToPixelsY(height), 150));
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!stored && primary)
        wanted = WindowPlacement::firstRun(primary->availableGeometry());
    // A placement left from another screen layout could hide the window:
    // bring it back onto the screen nearest to where it was.
    bool visible = false;
    for (QScreen *screen : QGuiApplication::screens())
        visible = visible || screen->availableGeometry().intersects(wanted.adjusted(0, 0, -50, -50));
    if (!visible && primary) {
        const QRect available = primary->availableGeometry();
        wanted.setSize(wanted.size().boundedTo(available.size()));
        wanted.moveTopLeft(available.topLeft());
    }
    move(wanted.topLeft());
    resize(wanted.size());
    m_loadedPixels = {wanted.x(), wanted.y(), wanted.width(), wanted.height()};
    if (stored)
        m_loadedTwips = {left, top, width, height};
    else
        m_loadedTwips = {pixelsToTwipsX(wanted.x()), pixelsToTwipsY(wanted.y()), pixelsToTwipsX(wanted.width()),
                         pixelsToTwipsY(wanted.height())};

    switch (state) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
}

void frmMain::fillRecentProjects()
{
    QMenu *recent = menu(ActionIds::ProjectRecent);
    const int count = std::min(m_tlv.settings().readInt(SettingsKeys::RecentProjectsSection, SettingsKeys::RecentProjectsCount,
                                                       SettingsKeys::RecentProjectsCountDefault),
                               maxRecentProjectItems);
    for (int i = 1; i <= count; ++i) {
        const QString name = ActionIds::recentProject(i - 1);
        QAction *item = action(name);
        if (!item)
            item = addItem(recent, name, QString());
        item->setText(m_tlv.settings().read(SettingsKeys::RecentProjectsSection, SettingsKeys::recentProjectKey(i), QString()));
    }
    for (QAction *item : recent->actions()) {
        connect(item, &QAction::triggered, this, [this, item] { m_subsystems->projects.openRecentProject(item->text()); });
    }
    action(ActionIds::ProjectRecent)->setVisible(count > 0);
}

void frmMain::openRequested(const InstanceRequest &request)
{
    // A question open in a dialog is answered first: a document opened
    // under it could be the one it asks about.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(250, this, [this, request] { openRequested(request); });
        return;
    }
    openPaths(request.folder, request.paths);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void frmMain::openPaths(const QString &folder, const QStringList &paths)
{
    for (const CommandLineRequest &request : CommandLine::parseAll(paths, PathStyle::native(), folder)) {
        if (!request.isProject)
            m_subsystems->documents.OpenDocument(request.path, request.line);
        else if (m_subsystems->projects.offerToSaveList())
            m_subsystems->projects.LoadProject(request.path);
    }
}

QListWidget *frmMain::projectFiles() const
{
    if (!m_projectFiles) {
        m_projectFiles = new QListWidget(m_projectPane);
        m_projectFiles->setObjectName(QStringLiteral("ProjectFiles"));
        m_projectFiles->setAccessibleName(QStringLiteral("Project files"));
        m_projectFiles->setContextMenuPolicy(Qt::CustomContextMenu);
        m_projectPane->setWidget(m_projectFiles);
    }
    return m_projectFiles;
}

void frmMain::setProjectControlsVisible(bool open)
{
    // The list goes in before the pane shows, so the pane is laid out with it.
    if (open)
        projectFiles();
    m_projectPane->setVisible(open);
    m_immediatePane->setVisible(open);
    menu(ActionIds::BuildMenu)->setEnabled(open);
    menu(ActionIds::BuildMenu)->menuAction()->setEnabled(open);
    action(ActionIds::BuildCompile)->setEnabled(open);
    action(ActionIds::BuildExecute)->setEnabled(open);
    action(ActionIds::BuildNextMessage)->setEnabled(open);
    action(ActionIds::BuildPreviousMessage)->setEnabled(open);
    action(ActionIds::ToolbarCompile)->setEnabled(open);
    action(ActionIds::ToolbarExecute)->setEnabled(open);
    MDIForm_Resize();
}

QListView *frmMain::immediate() const
{
    return m_subsystems->build.immediate();
}

QListView *frmMain::fif(int index) const
{
    return m_subsystems->findInFiles.view(index);
}

QMenu *frmMain::bottomPopup() const
{
    return m_bottomPane->popup();
}

void frmMain::arrange(int code)
{
    switch (code) {
    case 0:
        m_mdiArea->cascadeSubWindows();
        break;
    case 1:
    case 2: {
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
        QList<QMdiSubWindow *> shown;
        for (QMdiSubWindow *w : windows) {
            if (!w->isMinimized() && w->isVisible())
                shown << w;
        }
        if (shown.isEmpty())
            return;
        const QRect area = m_mdiArea->viewport()->rect();
        const int n = int(shown.size());
        for (int i = 0; i < n; ++i) {
            shown[i]->showNormal();
            if (code == 1) {
                const int h = area.height() / n;
                shown[i]->setGeometry(0, i * h, area.width(), h);
            } else {
                const int w = area.width() / n;
                shown[i]->setGeometry(i * w, 0, w, area.height());
            }
        }
        break;
    }
    case 3: {
        // Line the minimised windows up along the bottom edge.
        const QRect area = m_mdiArea->viewport()->rect();
        int x = 0;
        for (QMdiSubWindow *w : m_mdiArea->subWindowList()) {
            if (!w->isMinimized())
                continue;
            const QSize size = w->size();
            if (x + size.width() > area.width() && x > 0)
                x = 0;
            w->move(x, area.height() - size.height());
            x += size.width();
        }
        break;
    }
    default:
        break;
    }
}

void frmMain::MDIForm_Resize()
{
    // The docks take their sizes only once the window is laid out, and the
    // panes' visibility may change inside the command that asked: lay out
    // after it, once.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutPending = false;
        layoutPanes();
    });
}

void frmMain::layoutPanes()
{
    if (isMinimized() || !isVisible())
        return;
    // The bottom pane keeps the height the user gave it (1500 twips until
    // then) across the full width; the project pane a fifth of the document
    // area, that is a sixth of the client width.
    if (m_immediatePane->isVisible() && m_bottomPaneHeight > 0)
        resizeDocks({m_immediatePane}, {m_bottomPaneHeight}, Qt::Vertical);
    if (m_projectPane->isVisible())
        resizeDocks({m_projectPane}, {std::max(width() / 6, 40)}, Qt::Horizontal);
}

bool frmMain::event(QEvent *event)
{
    // The separator above the bottom pane belongs to the window itself: a
    // press and release on it that changed the pane's height is the user's
    // choice of height, which the layout keeps from then on.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && m_bottomHeightAtPress < 0)
        m_bottomHeightAtPress = m_immediatePane->isVisible() ? m_immediatePane->height() : -1;
    const bool handled = QMainWindow::event(event);
    if (type == QEvent::MouseButtonRelease) {
        const int before = std::exchange(m_bottomHeightAtPress, -1);
        if (before >= 0 && m_immediatePane->isVisible() && m_immediatePane->height() != before)
            m_bottomPaneHeight = m_immediatePane->height();
    }
    return handled;
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    MDIForm_Resize();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        MDIForm_Resize();
}

void frmMain::rebuildWindowMenu()
{
    QMenu *window = menu(ActionIds::WindowMenu);
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions << window->addSeparator();
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        QString caption = sub->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = window->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption) : caption);
        item->setCheckable(true);
        item->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
        m_windowListActions << item;
        ++number;
    }
}

int frmMain::twipsToPixelsX(double twips) const
{
    return int(std::lround(twips * logicalDpiX() / 1440.0));
}

int frmMain::twipsToPixelsY(double twips) const
{
    return int(std::lround(twips * logicalDpiY() / 1440.0));
}

double frmMain::pixelsToTwipsX(int pixels) const
{
    return std::round(pixels * 1440.0 / logicalDpiX());
}

double frmMain::pixelsToTwipsY(int pixels) const
{
    return std::round(pixels * 1440.0 / logicalDpiY());
}

frmOptions *frmMain::showOptions()
{
    if (!m_options) {
        m_options = new frmOptions(m_tlv, m_subsystems->documents.editorPreferences(), this);
        m_options->show();
    }
    m_options->raise();
    m_options->activateWindow();
    return m_options;
}

QDialog *frmMain::showFirstRunOptions()
{
    frmOptions *options = showOptions();
    options->showFirstRunGuidance(QDir::homePath(), qEnvironmentVariable("PATH"));
    return options;
}

QString frmMain::aboutText() const
{
    return QStringLiteral("Talvik IDE v") + m_tlv.AppVersion + QStringLiteral("\r\n")
           + QStringLiteral("Written by the Talvik team, free software under the GPL-3.0-or-later")
           + QLatin1Char('\r')
           + QStringLiteral("Code editing by QScintilla, built on Scintilla");
}

void frmMain::showAbout()
{
    m_tlv.prompter().message(aboutText(), Prompter::Buttons::Ok);
}

void frmMain::openWebPage(const QString &itemName)
{
    if (itemName == ActionIds::WebUpdates)
        m_tlv.shell().OpenUrl(siteBase() + QStringLiteral("/talvik/update.cfm?version=") + m_tlv.AppVersion);
    else if (itemName == ActionIds::WebHomepage)
        m_tlv.shell().OpenUrl(siteBase() + QStringLiteral("/talvik"));
    else if (itemName == ActionIds::WebFenmark)
        m_tlv.shell().OpenUrl(siteBase());
}

bool frmMain::exitProgram()
{
    return close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_inExit) {
        event->ignore();
        return;
    }
    m_inExit = true;
    const bool done = runExitSequence();
    m_inExit = false;
    if (!done) {
        event->ignore();
        return;
    }
    event->accept();
    emit exitFinished();
}

bool frmMain::runExitSequence()
{
    const SessionState session = SessionRestore::capture(*m_subsystems);
    if (!m_subsystems->documents.closeAllDocuments() || !m_subsystems->projects.CloseProject())
        return false;
    storeExitSettings();
    session.write(m_tlv.settings());
    return true;
}

void frmMain::storeExitSettings()
{
    m_tlv.WriteSetting(SettingsKeys::WarningLevel, m_tlv.WarningLevel);
    m_tlv.WriteSetting(SettingsKeys::ShowNewDialog, m_tlv.ReadSetting(SettingsKeys::ShowNewDialog, SettingsKeys::ShowNewDialogDefault));
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    m_tlv.WriteSetting(SettingsKeys::WindowState, state);
    if (state == 1)
        return;
    // Kept exactly when untouched, as the placement is.
    const double bottomTwips = m_bottomPaneHeight == twipsToPixelsY(m_loadedBottomTwips)
                                   ? m_loadedBottomTwips
                                   : pixelsToTwipsY(m_bottomPaneHeight);
    m_tlv.WriteSetting(SettingsKeys::BottomPaneHeight, QString::number(bottomTwips));
    const int pixels[4] = {x(), y(), width(), height()};
    const double twips[4] = {pixelsToTwipsX(x()), pixelsToTwipsY(y()), pixelsToTwipsX(width()), pixelsToTwipsY(height())};
    static const QLatin1StringView keys[4] = {SettingsKeys::MainLeft, SettingsKeys::MainTop, SettingsKeys::MainWidth,
                                              SettingsKeys::MainHeight};
    for (int i = 0; i < 4; ++i) {
        // A window that did not move keeps its stored twips exactly, rather
        // than drifting by a pixel's rounding at every exit.
        const double value = pixels[i] == m_loadedPixels[i] ? m_loadedTwips[i] : twips[i];
        m_tlv.WriteSetting(keys[i], QString::number(value));
    }
}
