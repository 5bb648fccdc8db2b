// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/frmOptions.h"
#include "common/MainWindowViews.h"
#include "core/InstanceRequest.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class BottomPane;
class QAction;
class QDockWidget;
class QListView;
class QListWidget;
class QMdiArea;
class QMenu;
class OpenFilesBox;
class QTabWidget;
class QToolBar;
class Subsystems;
class TlvFuncs;

// The main window: menus, toolbar, the MDI area, the project pane at the
// left and the output pane at the bottom; the load and exit sequences.
// Commands live in the subsystems it creates; this class only wires them.
class frmMain : public QMainWindow, public MainWindowViews
{
    Q_OBJECT
public:
    explicit frmMain(TlvFuncs &tlv, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load sequence; paths are the files and projects the program was
    // started with, each opened in turn.
    void load(const QStringList &paths = {});
    // Opens each of paths (a document, at a line after a last "/", or a
    // project), relative ones counting from folder.
    void openPaths(const QString &folder, const QStringList &paths);
    // Files handed over by a later start: opened once no dialog waits for
    // an answer, and the window comes to the front.
    void openRequested(const InstanceRequest &request);

    // Menu items and toolbar buttons by their control names (common/ActionIds.h).
    QAction *action(const QString &name) const override { return m_actions.value(name); }
    QMenu *menu(const QString &name) const override { return m_menus.value(name); }

    QWidget *dialogParent() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdiArea; }
    OpenFilesBox *openFiles() const override { return m_openFiles; }
    QStatusBar *statusLine() override { return statusBar(); }
    QToolBar *toolbar() const { return m_toolbar; }
    QDockWidget *projectPane() const { return m_projectPane; }
    // Made on first use: without a project the pane stays hidden.
    QListWidget *projectFiles() const override;
    QDockWidget *immediatePane() const { return m_immediatePane; }
    BottomPane &bottomPane() const override { return *m_bottomPane; }
    BottomPane *bottomTabs() const { return m_bottomPane; }
    // The bottom pane's lists: Immediate and the two Find in Files lists.
    QListView *immediate() const;
    QListView *fif(int index) const;
    QMenu *projectPopup() const override { return m_projectPopup; }
    QMenu *bottomPopup() const;

    void setProjectControlsVisible(bool open) override;

    // The window-arranging commands (platform codes 0 to 3).
    void arrange(int code);
    void MDIForm_Resize() override;
    // The bottom pane's height in pixels as the user last left it; the
    // layout gives it back whenever the pane shows or the window changes.
    int bottomPaneHeight() const { return m_bottomPaneHeight; }

    // Twips <-> pixels with the screen's logical resolution.
    int twipsToPixelsX(double twips) const;
    int twipsToPixelsY(double twips) const;
    double pixelsToTwipsX(int pixels) const;
    double pixelsToTwipsY(int pixels) const;

    frmOptions *showOptions() override;
    QDialog *showFirstRunOptions() override;
    // The subsystems the window wires together; tests drive them directly.
    Subsystems &subsystems() const { return *m_subsystems; }
    void showAbout();
    void openWebPage(const QString &itemName);

    static QString siteBase() { return QStringLiteral("https://talvik.invalid"); }
    QString aboutText() const;

    // The Exit command; false when the user cancelled somewhere on the way.
    bool exitProgram();
    // Routes a toolbar click by the button's key.
    void toolbarButtonClick(const QString &key);

signals:
    // The exit sequence has stored its settings: the program ends now.
    void exitFinished();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolbar();
    void createPanes();
    void createSubsystems();
    void connectCommands();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QKeySequence &shortcut = QKeySequence());
    void addSeparator(QMenu *menu, const QString &name);
    void restorePlacement();
    void layoutPanes();
    void fillRecentProjects();
    void rebuildWindowMenu();
    // Items that act on a document or on the project are offered only
    // while there is one.
    void updateMenus();
    void setAccessibleNames();
    QList<QWidget *> focusStops() const;
    void cycleFocus(int step);
    bool runExitSequence();
    void storeExitSettings();

    TlvFuncs &m_tlv;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_toolbar = nullptr;
    OpenFilesBox *m_openFiles = nullptr;
    QDockWidget *m_projectPane = nullptr;
    mutable QListWidget *m_projectFiles = nullptr;
    QDockWidget *m_immediatePane = nullptr;
    BottomPane *m_bottomPane = nullptr;
    QMenu *m_projectPopup = nullptr;
    QList<QAction *> m_windowListActions;
    // Cleared by Qt itself: the dialog may outlive its last signal to us
    // while the window is being destroyed.
    QPointer<frmOptions> m_options;
    std::array<int, 4> m_loadedPixels = {-1, -1, -1, -1};
    std::array<double, 4> m_loadedTwips = {0, 0, 0, 0};
    int m_bottomPaneHeight = 0;
    double m_loadedBottomTwips = 0;
    // The pane's height when a mouse button went down on the window itself,
    // as on the separator above the pane; -1 while no button is down.
    int m_bottomHeightAtPress = -1;
    bool m_inExit = false;
    bool m_layoutPending = false;
    // Last, so the subsystems go before the widgets they drive.
    std::unique_ptr<Subsystems> m_subsystems;
};
