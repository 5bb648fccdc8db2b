// SPDX-License-Identifier: GPL-3.0-or-later
// Every control a screen reader reaches says what it is: fields, lists,
// editors and panes carry a name, buttons without words in their text too.
#include "app/Subsystems.h"
#include "app/frmHelp.h"
#include "app/frmMain.h"
#include "app/frmOptions.h"
#include "common/OpenFilesBox.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "findinfiles/FindInFiles.h"
#include "findinfiles/frmFindInFiles.h"
#include "project/ProjectManager.h"
#include "project/frmNewDialog.h"
#include "project/frmNewProject.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTest>
#include <QTextEdit>

namespace {
enum class Window { Main, Options, Wizard, StartUp, FindInFiles, Find, Help };

bool hasLetter(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Controls whose role alone does not say what they hold.
bool needsName(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    // A combo box's or spin box's own line edit is named with its owner.
    if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
        return false;
    // A table's header is read out by its sections' own titles.
    if (qobject_cast<const QHeaderView *>(widget))
        return false;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !hasLetter(button->text());
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QsciScintilla *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QMdiArea *>(widget) || qobject_cast<const QProgressBar *>(widget)
           || qobject_cast<const QDockWidget *>(widget);
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
}
} // namespace

class tst_AccessibleNames : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void namesSayWhatTheControlIs_data();
    void namesSayWhatTheControlIs();

private:
    QWidget *open(Window window);

    std::unique_ptr<TestEnvironment> m_env;
    frmMain *m_main = nullptr;
};

void tst_AccessibleNames::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("quake"))));
    m_main = m_env->loadMainWindow();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // Everything the main window can show: a project, a document, every
    // tab of the bottom pane, the Outline.
    QVERIFY(m_env->subsystems().projects.LoadProject(
        m_env->writeFile(QStringLiteral("quake/mod/src/progs.src"), "../progs.dat\r\na.qc\r\n")));
    m_env->subsystems().documents.NewDocument(true);
    for (int i = 0; i < m_main->bottomPane().listCount(); ++i)
        m_main->bottomPane().list(i);
    m_main->action(QStringLiteral("mnuViewOutline"))->trigger();
    QCoreApplication::processEvents();
}

void tst_AccessibleNames::cleanup()
{
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join(", ")));
    m_env.reset();
    m_main = nullptr;
}

QWidget *tst_AccessibleNames::open(Window window)
{
    Subsystems &subsystems = m_env->subsystems();
    switch (window) {
    case Window::Main:
        return m_main;
    case Window::Options:
        return m_main->showOptions();
    case Window::Wizard:
        subsystems.projects.ShowNewProjectWizard();
        return subsystems.projects.wizard();
    case Window::StartUp:
        subsystems.projects.showNewDialog();
        return subsystems.projects.newDialog();
    case Window::FindInFiles:
        return subsystems.findInFiles.showDialog();
    case Window::Find:
        m_main->action(QStringLiteral("mnuEditReplace"))->trigger();
        return m_main->findChild<QDialog *>(QStringLiteral("frmFind"));
    case Window::Help:
        m_main->action(QStringLiteral("mnuHelpContents"))->trigger();
        return m_main->findChild<frmHelp *>();
    }
    return nullptr;
}

void tst_AccessibleNames::everyControlIsNamed_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("pages"); // pages of the window to look through; -1: every tab
    QTest::newRow("main window") << int(Window::Main) << -1;
    QTest::newRow("Options") << int(Window::Options) << -1;
    QTest::newRow("New Project Wizard") << int(Window::Wizard) << 3;
    QTest::newRow("start-up dialog") << int(Window::StartUp) << -1;
    QTest::newRow("Find in Files") << int(Window::FindInFiles) << 1;
    QTest::newRow("Find and Replace") << int(Window::Find) << 1;
    QTest::newRow("Help") << int(Window::Help) << 1;
}

void tst_AccessibleNames::everyControlIsNamed()
{
    QFETCH(int, window);
    QFETCH(int, pages);
    QWidget *shown = open(Window(window));
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QStringList checked;
    QStringList unnamed;
    // Pages the user turns to: each is looked through while it shows.
    auto *paged = shown->findChild<QTabWidget *>(QString(), Qt::FindChildrenRecursively);
    auto *wizardPages = qobject_cast<frmNewProject *>(shown);
    if (pages < 0) {
        QVERIFY(paged);
        pages = paged->count();
    }
    for (int page = 0; page < pages; ++page) {
        if (wizardPages)
            wizardPages->ChangeTab(page == 0 ? 0 : 1);
        else if (paged)
            paged->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(shown) || widget->window() != shown->window() || !needsName(widget))
                continue;
            checked << describe(widget);
            if (widget->accessibleName().trimmed().isEmpty() && !(qobject_cast<QDockWidget *>(widget)
                                                                  && !widget->windowTitle().isEmpty()))
                unnamed << describe(widget);
        }
    }
    QVERIFY2(!checked.isEmpty(), "no control was looked at");
    unnamed.removeDuplicates();
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("without a name: ") + unnamed.join(QStringLiteral(", "))));
}

void tst_AccessibleNames::namesSayWhatTheControlIs_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("editor") << int(Window::Main) << "rtfText" << "Editor, Document 1";
    QTest::newRow("document area") << int(Window::Main) << "mdiArea" << "Documents";
    QTest::newRow("open files") << int(Window::Main) << "OpenFiles" << "Open files: Document 1";
    QTest::newRow("project list") << int(Window::Main) << "ProjectFiles" << "Project files";
    QTest::newRow("project pane") << int(Window::Main) << "ProjectPane" << "Project pane";
    QTest::newRow("bottom pane") << int(Window::Main) << "ImmediatePane" << "Output pane";
    QTest::newRow("Immediate") << int(Window::Main) << "Immediate" << "Immediate";
    QTest::newRow("Engine output") << int(Window::Main) << "Engine" << "Engine";
    QTest::newRow("Problems") << int(Window::Main) << "Problems" << "Problems";
    QTest::newRow("outline filter") << int(Window::Main) << "OutlineFilter" << "Filter the outline";
    QTest::newRow("Quake folder") << int(Window::Options) << "qfolder" << "Quake folder";
    QTest::newRow("Quake folder button") << int(Window::Options) << "qfolderButton" << "Choose the Quake folder";
    QTest::newRow("Quake parameters") << int(Window::Options) << "nparams" << "Quake parameters";
    QTest::newRow("engine") << int(Window::Options) << "qengine" << "Engine";
    QTest::newRow("tab width") << int(Window::Options) << "tabWidth" << "Tab width";
    QTest::newRow("compiler") << int(Window::Options) << "compilers" << "Compiler";
    QTest::newRow("project name") << int(Window::Wizard) << "Text1" << "Project name";
    QTest::newRow("target game") << int(Window::Wizard) << "GameType" << "Build for";
    QTest::newRow("show this window") << int(Window::StartUp) << "ShowWhen" << "Show this window";
    QTest::newRow("recent projects") << int(Window::StartUp) << "RecentProjects" << "Recent projects";
    QTest::newRow("search for") << int(Window::FindInFiles) << "txtSearch" << "Search for";
    QTest::newRow("find what") << int(Window::Find) << "txtFind" << "Find what";
    QTest::newRow("replace with") << int(Window::Find) << "txtReplace" << "Replace with";
}

void tst_AccessibleNames::namesSayWhatTheControlIs()
{
    QFETCH(int, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *shown = open(Window(window));
    QVERIFY(shown);
    auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(widget->accessibleName(), name);
}

QTEST_MAIN(tst_AccessibleNames)
#include "tst_accessiblenames.moc"
