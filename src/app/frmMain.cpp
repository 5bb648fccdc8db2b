// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmMain.h"

#include "app/FileTypeRegistration.h"
#include "app/OpenFilesBox.h"
#include "app/RecentFiles.h"
#include "app/SessionRestore.h"
#include "app/TlvFuncs.h"
#include "app/frmOptions.h"
#include "app/AppIcons.h"
#include "app/BottomPane.h"
#include "app/Subsystems.h"
#include "build/BuildManager.h"
#include "app/frmHelp.h"
#include "core/CommandLine.h"
#include "core/SettingsStore.h"
#include "documents/DocumentManager.h"
#include "findinfiles/FindInFiles.h"
#include "intelligence/CodeIntelligence.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "project/ProjectManager.h"

#include <QAction>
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

namespace {
const QString recentProjectsSection = QStringLiteral("RecentProjects");
// A hand-edited "NumProjects" must not make the menu loop for ever.
const int maxRecentProjectItems = 256;
const double bottomPaneTwips = 1500;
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

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);

    createActions();
    createMenus();
    createToolbar();
    createPanes();
    statusBar();
    createSubsystems();
    connectCommands();
    m_tlv.mainWindow = this;
}

frmMain::~frmMain()
{
    if (m_tlv.mainWindow == this)
        m_tlv.mainWindow = nullptr;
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
    compile->setObjectName(QStringLiteral("tbCompile"));
    compile->setData(QStringLiteral("Compile"));
    compile->setToolTip(QStringLiteral("Compile (F7)"));
    auto *execute = new QAction(AppIcons::executeIcon(), QStringLiteral("Execute"), this);
    execute->setObjectName(QStringLiteral("tbExecute"));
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

    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, QStringLiteral("mnuFileClose"), QStringLiteral("&Close"));
    addItem(file, QStringLiteral("mnuFileCloseAll"), QStringLiteral("Close All"));
    addItem(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save &As..."));
    addItem(file, QStringLiteral("mnuFileSaveAll"), QStringLiteral("Save All"));
    addSeparator(file, QStringLiteral("mnuFileBar3"));
    addItem(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."));
    addSeparator(file, QStringLiteral("mnuFileBar0"));
    addItem(file, QStringLiteral("mnuRUF1"), QStringLiteral("MRUList"));
    addSeparator(file, QStringLiteral("mnuFileBar1"));
    addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"));
    // The separators around the recent files show even while the list is empty.
    file->setSeparatorsCollapsible(false);

    QMenu *edit = addMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("mnuEditUndo"), QStringLiteral("Undo"));
    addItem(edit, QStringLiteral("mnuEditRedo"), QStringLiteral("Redo"));
    addSeparator(edit, QStringLiteral("mnueditbar4"));
    addItem(edit, QStringLiteral("mnuEditSelectall"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(edit, QStringLiteral("mnuEditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    addSeparator(edit, QStringLiteral("mnuEditBar0"));
    addItem(edit, QStringLiteral("mnuEditFind"), QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    addItem(edit, QStringLiteral("mnuEditFindNext"), QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3));
    addItem(edit, QStringLiteral("mnuEditFindFiles"), QStringLiteral("Find in Files"));
    addItem(edit, QStringLiteral("mnuEditReplace"), QStringLiteral("Replace..."));
    addSeparator(edit, QStringLiteral("mnuEditBarGoTo"));
    addItem(edit, QStringLiteral("mnuEditGoToLine"), QStringLiteral("&Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    addSeparator(edit, QStringLiteral("mnuEditBarCode"));
    addItem(edit, QStringLiteral("mnuEditGoToDefinition"), QStringLiteral("Go to &Definition"), QKeySequence(Qt::Key_F12));
    addItem(edit, QStringLiteral("mnuEditGoToDeclaration"), QStringLiteral("Go to D&eclaration"), QKeySequence(Qt::CTRL | Qt::Key_F12));
    addItem(edit, QStringLiteral("mnuEditGoBack"), QStringLiteral("Go &Back"), QKeySequence(Qt::ALT | Qt::Key_Left));
    addItem(edit, QStringLiteral("mnuEditFindReferences"), QStringLiteral("Find &References"), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    addItem(edit, QStringLiteral("mnuEditGoToSymbol"), QStringLiteral("Go to &Symbol..."), QKeySequence(Qt::CTRL | Qt::Key_T));
    addItem(edit, QStringLiteral("mnuEditCompleteWord"), QStringLiteral("Complete &Word"), QKeySequence(Qt::CTRL | Qt::Key_Space));

    QMenu *view = addMenu(QStringLiteral("mnuView"), QStringLiteral("&View"));
    addItem(view, QStringLiteral("mnuViewZoomIn"), QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    addItem(view, QStringLiteral("mnuViewZoomOut"), QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addItem(view, QStringLiteral("mnuViewZoomReset"), QStringLiteral("&Reset Zoom"), QKeySequence(Qt::CTRL | Qt::Key_0));
    addSeparator(view, QStringLiteral("mnuViewBar0"));
    addItem(view, QStringLiteral("mnuViewFoldAll"), QStringLiteral("&Fold All"));
    addItem(view, QStringLiteral("mnuViewUnfoldAll"), QStringLiteral("&Unfold All"));
    addSeparator(view, QStringLiteral("mnuViewBar1"));
    addItem(view, QStringLiteral("mnuViewWhitespace"), QStringLiteral("Show &Whitespace"));

    QMenu *tools = addMenu(QStringLiteral("mnuTools"), QStringLiteral("Tools"));
    addItem(tools, QStringLiteral("mnuToolsRecMacro"), QStringLiteral("Record Macro"));
    addItem(tools, QStringLiteral("mnuToolsPlayMacro"), QStringLiteral("Play Macro"));
    addItem(tools, QStringLiteral("mnuToolsOptions"), QStringLiteral("Options"));

    QMenu *project = addMenu(QStringLiteral("mnuProject"), QStringLiteral("&Project"));
    addItem(project, QStringLiteral("mnuProjectNew"), QStringLiteral("New Project Wizard"));
    addItem(project, QStringLiteral("mnuProjectOpen"), QStringLiteral("Open Project"));
    QMenu *recent = project->addMenu(QStringLiteral("Recent Projects..."));
    recent->setObjectName(QStringLiteral("mnuProjectRecentMenu"));
    recent->menuAction()->setObjectName(QStringLiteral("mnuProjectRecent"));
    m_menus.insert(QStringLiteral("mnuProjectRecent"), recent);
    m_actions.insert(QStringLiteral("mnuProjectRecent"), recent->menuAction());
    addItem(recent, QStringLiteral("mnuProjectRecentProject0"), QString());
    addItem(project, QStringLiteral("mnuProjectClose"), QStringLiteral("Close Project"));
    addItem(project, QStringLiteral("mnuProjectSave"), QStringLiteral("Save Project"));
    addItem(project, QStringLiteral("mnuProjectSaveAs"), QStringLiteral("Save As Project"));

    QMenu *build = addMenu(QStringLiteral("mnuBuild"), QStringLiteral("Build"));
    addItem(build, QStringLiteral("mnuBuildCompile"), QStringLiteral("Compile"), QKeySequence(Qt::Key_F7));
    addItem(build, QStringLiteral("mnuBuildExecute"), QStringLiteral("Execute"), QKeySequence(Qt::Key_F5));
    addSeparator(build, QStringLiteral("mnuBuildBar0"));
    addItem(build, QStringLiteral("mnuBuildNextMessage"), QStringLiteral("Next Message"), QKeySequence(Qt::Key_F8));
    addItem(build, QStringLiteral("mnuBuildPreviousMessage"), QStringLiteral("Previous Message"),
            QKeySequence(Qt::SHIFT | Qt::Key_F8));

    QMenu *web = addMenu(QStringLiteral("mnuWeb"), QStringLiteral("&Web"));
    addItem(web, QStringLiteral("mnuWebUpdates"), QStringLiteral("Check for updates"));
    addItem(web, QStringLiteral("mnuWebomepage"), QStringLiteral("Talvik Homepage"));
    addItem(web, QStringLiteral("mnuWebFenmark"), QStringLiteral("Talvik Community"));

    QMenu *window = addMenu(QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
    addItem(window, QStringLiteral("mnuWindowNewWindow"), QStringLiteral("&New Window"));
    addSeparator(window, QStringLiteral("mnuWindowBar0"));
    addItem(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"));
    addItem(window, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("Tile &Horizontal"));
    addItem(window, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Tile &Vertical"));
    addItem(window, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Arrange Icons"));
    addItem(window, QStringLiteral("mnuWindowTabbed"), QStringLiteral("&Tabbed Documents"));
    connect(window, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);

    QMenu *help = addMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    addItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents"));
    addItem(help, QStringLiteral("mnuHelpSearchForHelpOn"), QStringLiteral("&Search For Help On..."));
    addSeparator(help, QStringLiteral("mnuHelpBar0"));
    addItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About "));

    m_projectPopup = new QMenu(this);
    m_projectPopup->setObjectName(QStringLiteral("mnuPFPopup"));
    m_menus.insert(m_projectPopup->objectName(), m_projectPopup);
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupAdd"), QStringLiteral("Add Existing File"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupAddNew"), QStringLiteral("Add New File"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupRemove"), QStringLiteral("Remove File"));
    addSeparator(m_projectPopup, QStringLiteral("mnuPFPopupbar"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupUp"), QStringLiteral("Up"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupDown"), QStringLiteral("Down"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupTop"), QStringLiteral("Top"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupBottom"), QStringLiteral("Bottom"));
    addItem(m_projectPopup, QStringLiteral("mnuPFPopupWhite"), QStringLiteral("Insert Blank Line"));
}

void frmMain::createToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->addAction(action(QStringLiteral("tbCompile")));
    m_toolbar->addAction(action(QStringLiteral("tbExecute")));
    m_openFiles = new OpenFilesBox(m_toolbar);
    m_openFiles->setObjectName(QStringLiteral("OpenFiles"));
    m_openFiles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_openFiles->setMinimumContentsLength(20);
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
    m_projectFiles = new QListWidget(m_projectPane);
    m_projectFiles->setObjectName(QStringLiteral("ProjectFiles"));
    m_projectFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    m_projectPane->setWidget(m_projectFiles);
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
    showOutline->setObjectName(QStringLiteral("mnuViewOutline"));
    showOutline->setText(QStringLiteral("&Outline"));
    QMenu *view = menu(QStringLiteral("mnuView"));
    addSeparator(view, QStringLiteral("mnuViewBar2"));
    view->addAction(showOutline);
    m_actions.insert(showOutline->objectName(), showOutline);
}

void frmMain::connectCommands()
{
    auto on = [this](const char *name, auto &&slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("mnuFileExit", [this] { exitProgram(); });
    on("mnuToolsOptions", [this] { showOptions(); });
    on("mnuHelpAbout", [this] { showAbout(); });
    on("mnuHelpContents", [this] { frmHelp::forWindow(this, m_tlv.programFolder())->showContents(); });
    on("mnuHelpSearchForHelpOn", [this] { frmHelp::forWindow(this, m_tlv.programFolder())->showSearch(); });
    on("mnuWebUpdates", [this] { openWebPage(QStringLiteral("mnuWebUpdates")); });
    on("mnuWebomepage", [this] { openWebPage(QStringLiteral("mnuWebomepage")); });
    on("mnuWebFenmark", [this] { openWebPage(QStringLiteral("mnuWebFenmark")); });
    on("mnuWindowCascade", [this] { arrange(0); });
    on("mnuWindowTileHorizontal", [this] { arrange(1); });
    on("mnuWindowTileVertical", [this] { arrange(2); });
    on("mnuWindowArrangeIcons", [this] { arrange(3); });
    on("mnuBuildCompile", [this] { m_tlv.build->Compile(); });
    on("mnuBuildExecute", [this] { m_tlv.build->Execute(); });
    on("mnuEditFindFiles", [this] { m_tlv.findInFiles->showDialog(); });
    on("tbCompile", [this] { toolbarButtonClick(QStringLiteral("Compile")); });
    on("tbExecute", [this] { toolbarButtonClick(QStringLiteral("Execute")); });
}

void frmMain::toolbarButtonClick(const QString &key)
{
    if (key == QLatin1String("Compile"))
        m_tlv.build->Compile();
    else if (key == QLatin1String("Execute"))
        m_tlv.build->Execute();
}

void frmMain::load(const QString &commandLine)
{
    FileTypeRegistration registration;
    registration.RegisterFileType(QStringLiteral(".qc"));
    registration.RegisterFileType(QStringLiteral(".src"));

    m_tlv.projects->ClearProject();

    if (m_tlv.ReadSetting(QStringLiteral("showblank"), QStringLiteral("hugh")) == QLatin1String("hugh"))
        m_tlv.WriteSetting(QStringLiteral("showblank"), 1);

    setWindowTitle(QStringLiteral("Talvik IDE v") + m_tlv.AppVersion);

    restorePlacement();

    // The compiler knows levels 0 to 4 only; a hand-edited value outside
    // them falls back to the default.
    const int level = m_tlv.ReadSettingInt(QStringLiteral("warninglevel"), 2);
    m_tlv.WarningLevel = (level >= 0 && level <= 4) ? level : 2;

    fillRecentProjects();
    // Loaded before the command line is handled, so the file opened from it
    // is recorded once and not shown twice.
    m_tlv.recentFiles->LoadRecentFiles();
    handleCommandLine(commandLine);

    MDIForm_Resize();
}

void frmMain::restorePlacement()
{
    const double left = m_tlv.settings().readSingle(QStringLiteral("Settings"), QStringLiteral("MainLeft"), 1000);
    const double top = m_tlv.settings().readSingle(QStringLiteral("Settings"), QStringLiteral("MainTop"), 1000);
    const double width = m_tlv.settings().readSingle(QStringLiteral("Settings"), QStringLiteral("MainWidth"), 6500);
    const double height = m_tlv.settings().readSingle(QStringLiteral("Settings"), QStringLiteral("MainHeight"), 6500);
    const int state = m_tlv.ReadSettingInt(QStringLiteral("windowstate"), 0);

    QRect wanted(twipsToPixelsX(left), twipsToPixelsY(top),
                 std::max(twipsToPixelsX(width), 200), std::max(twipsToPixelsY(height), 150));
    // A placement left from another screen layout could hide the window:
    // bring it back onto the screen nearest to where it was.
    bool visible = false;
    for (QScreen *screen : QGuiApplication::screens())
        visible = visible || screen->availableGeometry().intersects(wanted.adjusted(0, 0, -50, -50));
    if (!visible) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            wanted.setSize(wanted.size().boundedTo(available.size()));
            wanted.moveTopLeft(available.topLeft());
        }
    }
    move(wanted.topLeft());
    resize(wanted.size());
    m_loadedPixels = {wanted.x(), wanted.y(), wanted.width(), wanted.height()};
    m_loadedTwips = {left, top, width, height};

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
    QMenu *recent = menu(QStringLiteral("mnuProjectRecent"));
    const int count = std::min(m_tlv.settings().readInt(recentProjectsSection, QStringLiteral("NumProjects"), 0),
                               maxRecentProjectItems);
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("mnuProjectRecentProject%1").arg(i - 1);
        QAction *item = action(name);
        if (!item)
            item = addItem(recent, name, QString());
        item->setText(m_tlv.settings().read(recentProjectsSection, QStringLiteral("project%1").arg(i), QString()));
    }
    for (QAction *item : recent->actions()) {
        connect(item, &QAction::triggered, this, [this, item] { m_tlv.projects->openRecentProject(item->text()); });
    }
    action(QStringLiteral("mnuProjectRecent"))->setVisible(count > 0);
}

void frmMain::handleCommandLine(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return;
    const CommandLineRequest request = CommandLine::parse(commandLine, PathStyle::native(), QDir::currentPath());
    if (request.isProject)
        m_tlv.projects->LoadProject(request.path);
    else
        m_tlv.documents->OpenDocument(request.path, request.line);
}

void frmMain::setProjectControlsVisible(bool open)
{
    m_projectPane->setVisible(open);
    m_immediatePane->setVisible(open);
    menu(QStringLiteral("mnuBuild"))->setEnabled(open);
    menu(QStringLiteral("mnuBuild"))->menuAction()->setEnabled(open);
    action(QStringLiteral("mnuBuildCompile"))->setEnabled(open);
    action(QStringLiteral("mnuBuildExecute"))->setEnabled(open);
    action(QStringLiteral("mnuBuildNextMessage"))->setEnabled(open);
    action(QStringLiteral("mnuBuildPreviousMessage"))->setEnabled(open);
    action(QStringLiteral("tbCompile"))->setEnabled(open);
    action(QStringLiteral("tbExecute"))->setEnabled(open);
    MDIForm_Resize();
}

void frmMain::showBottomTab(int index)
{
    m_bottomPane->showList(index);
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
    // The bottom pane keeps 1500 twips across the full width; the project
    // pane a fifth of the document area, that is a sixth of the client width.
    if (m_immediatePane->isVisible())
        resizeDocks({m_immediatePane}, {twipsToPixelsY(bottomPaneTwips)}, Qt::Vertical);
    if (m_projectPane->isVisible())
        resizeDocks({m_projectPane}, {std::max(width() / 6, 40)}, Qt::Horizontal);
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
    QMenu *window = menu(QStringLiteral("mnuWindow"));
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
        m_options = new frmOptions(m_tlv, this);
        m_options->show();
    }
    m_options->raise();
    m_options->activateWindow();
    return m_options;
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
    if (itemName == QLatin1String("mnuWebUpdates"))
        m_tlv.shell().OpenUrl(siteBase() + QStringLiteral("/talvik/update.cfm?version=") + m_tlv.AppVersion);
    else if (itemName == QLatin1String("mnuWebomepage"))
        m_tlv.shell().OpenUrl(siteBase() + QStringLiteral("/talvik"));
    else if (itemName == QLatin1String("mnuWebFenmark"))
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
    m_tlv.CancelClose = false;
    const SessionState session = SessionRestore::capture(m_tlv);
    if (!m_tlv.documents->closeAllDocuments()) {
        // The window whose prompt was cancelled set CancelClose; clearing it
        // here keeps a later Close All or exit from stopping by itself.
        m_tlv.CancelClose = false;
        return false;
    }
    m_tlv.projects->CloseProject();
    if (m_tlv.CancelClose) {
        m_tlv.CancelClose = false;
        return false;
    }
    storeExitSettings();
    SessionRestore::store(m_tlv, session);
    return true;
}

void frmMain::storeExitSettings()
{
    m_tlv.WriteSetting(QStringLiteral("warninglevel"), m_tlv.WarningLevel);
    m_tlv.WriteSetting(QStringLiteral("shownewdialog"), m_tlv.ReadSetting(QStringLiteral("shownewdialog"), QStringLiteral("0")));
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    m_tlv.WriteSetting(QStringLiteral("windowstate"), state);
    if (state == 1)
        return;
    const int pixels[4] = {x(), y(), width(), height()};
    const double twips[4] = {pixelsToTwipsX(x()), pixelsToTwipsY(y()), pixelsToTwipsX(width()), pixelsToTwipsY(height())};
    static const char *const keys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    for (int i = 0; i < 4; ++i) {
        // A window that did not move keeps its stored twips exactly, rather
        // than drifting by a pixel's rounding at every exit.
        const double value = pixels[i] == m_loadedPixels[i] ? m_loadedTwips[i] : twips[i];
        m_tlv.WriteSetting(QLatin1String(keys[i]), QString::number(value));
    }
}
