// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestEnvironment.h"

#include "app/Subsystems.h"
#include "app/frmOptions.h"
#include "project/ProjectManager.h"
#include "project/frmNewDialog.h"
#include "project/frmNewProject.h"
#include "support/BareMainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTest>

namespace {
const QString recent = QStringLiteral("RecentProjects");

QStringList itemTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
} // namespace

class tst_ProjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showWhenIndex_data();
    void showWhenIndex();
    void newDialogLoads();
    void closeWindowStoresChoice();
    void closeBoxStoresNothing();
    void recentProjectsAndExistingFolder();
    void existingTabBrowses();
    void recentProjectOpens();
    void newDialogButtons();
    void newProjectWithoutQuakeFolder_data();
    void newProjectWithoutQuakeFolder();

    void wizardWithoutQuakeFolder();
    void wizardPages();
    void wizardFinishDefaults();
    void wizardQuakeWorldEmpty();
    void wizardGameExists();
    void wizardAsksBeforeReplacingUsersFiles_data();
    void wizardAsksBeforeReplacingUsersFiles();
    void wizardCopiesShippedCodeBases_data();
    void wizardCopiesShippedCodeBases();
    void wizardRefusals_data();
    void wizardRefusals();
    void wizardKeys_data();
    void wizardKeys();
    void wizardNameIsTypedOver();
    void wizardGameDataNote_data();
    void wizardGameDataNote();
    void newDialogKeys();

private:
    frmNewDialog *openNewDialog();
    frmNewProject *openWizard();
    void recordProject(const QString &path);
    void makeCodeBase();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
};

void tst_ProjectDialogs::init()
{
    // A check failed in cleanup() leaves the last test's subsystems for here.
    m_subsystems.reset();
    m_main.reset();
    m_env = std::make_unique<TestEnvironment>();
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
}

void tst_ProjectDialogs::cleanup()
{
    QCOMPARE(m_env->prompter.unexpected(), QStringList());
    QCOMPARE(m_env->prompter.pendingAnswers(), 0);
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

frmNewDialog *tst_ProjectDialogs::openNewDialog()
{
    m_subsystems->projects.showNewDialog();
    return m_subsystems->projects.newDialog();
}

frmNewProject *tst_ProjectDialogs::openWizard()
{
    m_subsystems->projects.ShowNewProjectWizard();
    return m_subsystems->projects.wizard();
}

void tst_ProjectDialogs::recordProject(const QString &path)
{
    const int n = m_env->settings.readInt(recent, QStringLiteral("NumProjects"), 0) + 1;
    m_env->settings.write(recent, QStringLiteral("NumProjects"), n);
    m_env->settings.write(recent, QStringLiteral("project%1").arg(n), path);
}

void tst_ProjectDialogs::makeCodeBase()
{
    m_env->writeFile(QStringLiteral("prog/qc/src/progs.src"), "../progs.dat\r\n\r\ndefs.qc\r\nworld.qc\r\n");
    m_env->writeFile(QStringLiteral("prog/qc/src/defs.qc"), "float x;\r\n");
    m_env->writeFile(QStringLiteral("prog/qc/src/world.qc"), "void() main = {};\r\n");
    m_env->tlv->setProgramFolder(m_env->path(QStringLiteral("prog")));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("quake"))));
}

void tst_ProjectDialogs::showWhenIndex_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("7 is never") << "7" << 2;
    QTest::newRow("-1 is never") << "-1" << 2;
    QTest::newRow("text reads as 0") << "soon" << 0;
}

void tst_ProjectDialogs::showWhenIndex()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QCOMPARE(frmNewDialog::showWhenIndex(stored), index);
}

void tst_ProjectDialogs::newDialogLoads()
{
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("shownewdialog"), QStringLiteral("1"));
    frmNewDialog *dialog = openNewDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Recent Projects"));
    QCOMPARE(dialog->tabs()->count(), 3);
    QCOMPARE(dialog->tabs()->tabText(0), QStringLiteral("New"));
    QCOMPARE(dialog->tabs()->tabText(1), QStringLiteral("Existing"));
    QCOMPARE(dialog->tabs()->tabText(2), QStringLiteral("Recent Projects"));
    QCOMPARE(dialog->tabs()->currentIndex(), 0);
    QCOMPARE(dialog->showWhen()->currentText(), QStringLiteral("When nothing is loading"));
    for (const char *name : {"cmdNewQC", "cmdNewProject", "cmdCloseWindow"})
        QVERIFY2(dialog->findChild<QPushButton *>(QLatin1String(name)), name);
    // With nothing recorded: an empty list and the current folder.
    QCOMPARE(dialog->recentProjects()->count(), 0);
    QCOMPARE(dialog->currentFolder(), QDir::currentPath());
    QVERIFY(dialog->drives()->count() > 0);
}

void tst_ProjectDialogs::closeWindowStoresChoice()
{
    QPointer<frmNewDialog> dialog = openNewDialog();
    dialog->showWhen()->setCurrentIndex(2);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdCloseWindow"))->click();
    QCOMPARE(m_env->settings.read(QStringLiteral("Settings"), QStringLiteral("shownewdialog")), QStringLiteral("2"));
    QTRY_VERIFY(dialog.isNull());
}

void tst_ProjectDialogs::closeBoxStoresNothing()
{
    QPointer<frmNewDialog> dialog = openNewDialog();
    dialog->showWhen()->setCurrentIndex(2);
    dialog->close();
    QVERIFY(!m_env->settings.contains(QStringLiteral("Settings"), QStringLiteral("shownewdialog")));
    QTRY_VERIFY(dialog.isNull());
}

void tst_ProjectDialogs::recentProjectsAndExistingFolder()
{
    const QString third = m_env->writeFile(QStringLiteral("c/src/progs.src"), "a.qc\r\n");
    recordProject(m_env->path(QStringLiteral("a/progs.src")));
    recordProject(m_env->path(QStringLiteral("b/progs.src")));
    recordProject(third);
    frmNewDialog *dialog = openNewDialog();
    QCOMPARE(itemTexts(dialog->recentProjects()),
             (QStringList{m_env->path(QStringLiteral("a/progs.src")), m_env->path(QStringLiteral("b/progs.src")), third}));
    QCOMPARE(dialog->currentFolder(), m_env->path(QStringLiteral("c/src")));
    QCOMPARE(itemTexts(dialog->files()), QStringList{"progs.src"});
    dialog->close();

    // A last project whose folder is gone: the current folder instead.
    recordProject(m_env->path(QStringLiteral("gone/progs.src")));
    dialog = openNewDialog();
    QCOMPARE(dialog->currentFolder(), QDir::currentPath());
    dialog->close();
}

void tst_ProjectDialogs::existingTabBrowses()
{
    m_env->writeFile(QStringLiteral("x/src/progs.src"), "a.qc\r\n");
    m_env->writeFile(QStringLiteral("x/src/other.qc"), "");
    m_env->writeFile(QStringLiteral("y/readme.txt"), "");
    QPointer<frmNewDialog> dialog = openNewDialog();

    // Choosing a folder in the tree lists its project files.
    auto *model = qobject_cast<QFileSystemModel *>(dialog->folders()->model());
    QVERIFY(model);
    dialog->folders()->setCurrentIndex(model->index(m_env->path(QStringLiteral("y"))));
    QCOMPARE(dialog->currentFolder(), m_env->path(QStringLiteral("y")));
    QCOMPARE(dialog->files()->count(), 0);
    dialog->folders()->setCurrentIndex(model->index(m_env->path(QStringLiteral("x/src"))));
    QCOMPARE(itemTexts(dialog->files()), QStringList{"progs.src"});

    // A double-click loads that project and closes the dialog.
    dialog->tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QListWidget *files = dialog->files();
    QTRY_VERIFY(files->isVisible() && !files->visualItemRect(files->item(0)).isEmpty());
    // A double-click is a click, then the second press.
    const QPoint item = files->visualItemRect(files->item(0)).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, item);
    QCOMPARE(m_subsystems->projects.state().ProjectFile, m_env->path(QStringLiteral("x/src/progs.src")));
    QTRY_VERIFY(dialog.isNull());
}

void tst_ProjectDialogs::recentProjectOpens()
{
    const QString path = m_env->writeFile(QStringLiteral("r/progs.src"), "a.qc\r\n");
    recordProject(m_env->path(QStringLiteral("missing/progs.src")));
    recordProject(path);
    QPointer<frmNewDialog> dialog = openNewDialog();
    emit dialog->recentProjects()->itemClicked(dialog->recentProjects()->item(1));
    QCOMPARE(m_subsystems->projects.state().ProjectFile, path);
    QTRY_VERIFY(dialog.isNull());

    dialog = openNewDialog();
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    emit dialog->recentProjects()->itemClicked(dialog->recentProjects()->item(0));
    QCOMPARE(m_env->prompter.messages(), QStringList{"Error loading project!"});
    QTRY_VERIFY(dialog.isNull());
}

void tst_ProjectDialogs::newDialogButtons()
{
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    QPointer<frmNewDialog> dialog = openNewDialog();
    dialog->findChild<QPushButton *>(QStringLiteral("cmdNewProject"))->click();
    QVERIFY(m_subsystems->projects.wizard());
    QVERIFY(m_subsystems->projects.wizard()->isVisible());
    QTRY_VERIFY(dialog.isNull());

    dialog = openNewDialog();
    dialog->findChild<QPushButton *>(QStringLiteral("cmdNewQC"))->click();
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(!m_env->settings.contains(QStringLiteral("Settings"), QStringLiteral("shownewdialog")));
}

void tst_ProjectDialogs::newProjectWithoutQuakeFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK goes on to the wizard") << "OK";
    QTest::newRow("Cancel ends with the message") << "Cancel";
    QTest::newRow("closing Options counts as Cancel") << "close";
}

void tst_ProjectDialogs::newProjectWithoutQuakeFolder()
{
    QFETCH(QString, answer);
    QPointer<frmNewDialog> dialog = openNewDialog();
    dialog->findChild<QPushButton *>(QStringLiteral("cmdNewProject"))->click();
    QTRY_VERIFY(dialog.isNull());

    // Options comes first, alone, and says what a project needs.
    QPointer<frmOptions> options = m_main->window().findChild<frmOptions *>();
    QVERIFY(options);
    QVERIFY(options->isVisible());
    QVERIFY(options->guidanceLabel()->isVisible());
    QVERIFY(options->guidanceLabel()->text().contains(QStringLiteral("three things")));
    QVERIFY(!m_subsystems->projects.wizard() || !m_subsystems->projects.wizard()->isVisible());
    QVERIFY(m_env->prompter.messages().isEmpty());

    if (answer == QLatin1String("OK")) {
        options->OK->click();
        QVERIFY(m_subsystems->projects.wizard());
        QVERIFY(m_subsystems->projects.wizard()->isVisible());
        QVERIFY(m_env->prompter.messages().isEmpty());
        QVERIFY(!m_env->settings.read(QStringLiteral("Settings"), QStringLiteral("quakefolder")).isEmpty());
    } else {
        m_env->prompter.answerMessage(Prompter::Answer::Ok);
        if (answer == QLatin1String("Cancel"))
            options->Cancel->click();
        else
            options->close();
        QCOMPARE(m_env->prompter.messages(), QStringList{frmNewProject::noQuakeFolderMessage()});
        QVERIFY(!m_subsystems->projects.wizard() || !m_subsystems->projects.wizard()->isVisible());
        QVERIFY(!m_env->settings.contains(QStringLiteral("Settings"), QStringLiteral("quakefolder")));
    }
    QTRY_VERIFY(options.isNull());
}

void tst_ProjectDialogs::wizardWithoutQuakeFolder()
{
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    frmNewProject *wizard = openWizard();
    QCOMPARE(m_env->prompter.messages(),
             QStringList{"Quake folder not set up! Use the Options menu then reload the wizard!"});
    QVERIFY(wizard->isVisible());
    auto *options = m_main->window().findChild<frmOptions *>();
    QVERIFY(options);
    QVERIFY(options->isVisible());

    // Finishing anyway makes nothing anywhere.
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    QCOMPARE(m_env->prompter.messages().size(), 2);
    QVERIFY(!m_subsystems->projects.isOpen());
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("Text1"))));
}

void tst_ProjectDialogs::wizardPages()
{
    makeCodeBase();
    frmNewProject *wizard = openWizard();
    QCOMPARE(wizard->windowTitle(), QStringLiteral("New Project Wizard"));
    QCOMPARE(wizard->projectName()->text(), QStringLiteral("Text1"));
    QVERIFY(wizard->codeFrom(0)->isChecked());
    QCOMPARE(wizard->codeFrom(0)->text(), QStringLiteral("Talvik Default Code (Vantor)"));
    QCOMPARE(wizard->codeFrom(2)->text(), QStringLiteral("Create all new code (Not reccomended!!)"));
    QCOMPARE(wizard->gameType()->currentText(), QStringLiteral("Normal Quake"));
    QCOMPARE(wizard->gameType()->itemText(1), QStringLiteral("QuakeWorld"));

    struct Step { int by; int page; bool back; bool next; };
    const Step steps[] = {{0, 0, false, true}, {1, 1, true, true}, {1, 2, true, false},
                          {-1, 1, true, true}, {-1, 0, false, true}};
    for (const Step &step : steps) {
        if (step.by > 0)
            wizard->nextStep()->click();
        else if (step.by < 0)
            wizard->back()->click();
        QCOMPARE(wizard->pages()->currentIndex(), step.page);
        QCOMPARE(wizard->back()->isEnabled(), step.back);
        QCOMPARE(wizard->nextStep()->isEnabled(), step.next);
        QVERIFY(wizard->finish()->isEnabled());
    }
    // Steps past the ends are ignored, not wrapped.
    wizard->ChangeTab(-1);
    QCOMPARE(wizard->pages()->currentIndex(), 0);
    wizard->close();
}

void tst_ProjectDialogs::wizardFinishDefaults()
{
    makeCodeBase();
    QPointer<frmNewProject> wizard = openWizard();
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    // The last message names the folders made, and what the Quake folder
    // still lacks to run the mod.
    QCOMPARE(m_env->prompter.messages().size(), 1);
    const QString created = m_env->prompter.messages().constFirst();
    QVERIFY2(created.startsWith(QStringLiteral("Project Created...\n\nThe mod's folder is ")
                                + m_env->path(QStringLiteral("quake/Text1")) + QStringLiteral("; its sources are in ")
                                + m_env->path(QStringLiteral("quake/Text1/src")) + QStringLiteral(".")),
             qPrintable(created));
    QVERIFY2(created.contains(QStringLiteral("lacks id1/pak0.pak and id1/pak1.pak")), qPrintable(created));
    const QString project = m_env->path(QStringLiteral("quake/Text1/src/progs.src"));
    QCOMPARE(m_subsystems->projects.state().ProjectFile, project);
    QCOMPARE(m_subsystems->projects.state().ProjectGameDir, QStringLiteral("Text1"));
    QVERIFY(m_subsystems->projects.state().ProjectInQuakeFolder);
    QCOMPARE(m_main->projectFiles()->count(), 2);
    QCOMPARE(m_env->readFile(m_env->path(QStringLiteral("quake/Text1/src/world.qc"))), QByteArray("void() main = {};\r\n"));
    QTRY_VERIFY(wizard.isNull());
}

void tst_ProjectDialogs::wizardAsksBeforeReplacingUsersFiles_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("world");
    QTest::addColumn<bool>("created");
    using A = Prompter::Answer;
    QTest::newRow("replace all") << int(A::Yes) << QByteArray("void() main = {};\r\n") << true;
    QTest::newRow("keep mine") << int(A::No) << QByteArray("mine") << true;
    QTest::newRow("cancel") << int(A::Cancel) << QByteArray("mine") << false;
}

void tst_ProjectDialogs::wizardAsksBeforeReplacingUsersFiles()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, world);
    QFETCH(bool, created);
    makeCodeBase();
    const QString worldFile = m_env->writeFile(QStringLiteral("quake/Text1/src/world.qc"), "mine");
    m_env->writeFile(QStringLiteral("quake/Text1/src/sub/own.qc"), "own");
    QPointer<frmNewProject> wizard = openWizard();
    m_env->prompter.answerMessage(Prompter::Answer(answer));
    if (created)
        m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();

    const QString folder = m_env->path(QStringLiteral("quake/Text1/src"));
    const QString question = QStringLiteral("These files already exist in ") + folder + QStringLiteral(":\n\nworld.qc\n\n"
                             "Replace them with the default code base's files?\n"
                             "Yes replaces them all, No keeps yours, Cancel creates nothing.");
    QCOMPARE(m_env->prompter.messages().first(), question);
    QCOMPARE(m_env->prompter.asked().first().buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(m_env->readFile(worldFile), world);
    QCOMPARE(m_env->readFile(m_env->path(QStringLiteral("quake/Text1/src/sub/own.qc"))), QByteArray("own"));
    QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/progs.src")), created);
    QCOMPARE(m_subsystems->projects.state().ProjectFile.isEmpty(), !created);
    if (created)
        QTRY_VERIFY(wizard.isNull());
    else
        QVERIFY(wizard->isVisible());
}

void tst_ProjectDialogs::wizardQuakeWorldEmpty()
{
    makeCodeBase();
    QPointer<frmNewProject> wizard = openWizard();
    wizard->projectName()->setText(QStringLiteral("my \"mod\" & co"));
    wizard->codeFrom(2)->setChecked(true);
    wizard->gameType()->setCurrentIndex(1);
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    const QString project = m_env->path(QStringLiteral("quake/my \"mod\" & co/qwsrc/progs.src"));
    QCOMPARE(m_subsystems->projects.state().ProjectFile, project);
    QCOMPARE(m_env->readFile(project), QByteArray("//Project generated by Talvik v4.28\r\n../progs.dat\r\n"));
    QCOMPARE(m_main->projectFiles()->count(), 0);
    QCOMPARE(m_subsystems->projects.state().ProjectOutput, QStringLiteral("../progs.dat"));
    QTRY_VERIFY(wizard.isNull());
}

void tst_ProjectDialogs::wizardGameExists()
{
    makeCodeBase();
    const QString existing = m_env->writeFile(QStringLiteral("quake/Text1/src/progs.src"), "mine.qc\r\n");
    QPointer<frmNewProject> wizard = openWizard();
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    QCOMPARE(m_env->prompter.messages(), QStringList{"Game Exists! Aborting"});
    QCOMPARE(m_env->readFile(existing), QByteArray("mine.qc\r\n"));
    QVERIFY(!m_subsystems->projects.isOpen());
    QTRY_VERIFY(wizard.isNull());
}

void tst_ProjectDialogs::wizardCopiesShippedCodeBases_data()
{
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("folder");
    QTest::newRow("quake") << 0 << "src";
    QTest::newRow("quakeworld") << 1 << "qwsrc";
}

// The code bases the build places beside the program, as a user gets them.
void tst_ProjectDialogs::wizardCopiesShippedCodeBases()
{
    QFETCH(int, game);
    QFETCH(QString, folder);
    const QDir shipped(QStringLiteral(TALVIK_PROGRAM_DIR "/qc/") + folder);
    QVERIFY2(QFileInfo(shipped.filePath(QStringLiteral("progs.src"))).isFile(), qPrintable(shipped.path()));
    m_env->tlv->setProgramFolder(QStringLiteral(TALVIK_PROGRAM_DIR));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("quake"))));

    QPointer<frmNewProject> wizard = openWizard();
    wizard->projectName()->setText(QStringLiteral("shipped"));
    wizard->gameType()->setCurrentIndex(game);
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    QCOMPARE(m_env->prompter.messages().size(), 1);
    QVERIFY(m_env->prompter.messages().constFirst().startsWith(QStringLiteral("Project Created...\n\nThe mod's folder is ")
                                                                + m_env->path(QStringLiteral("quake/shipped;"))));
    const QDir made(m_env->path(QStringLiteral("quake/shipped/") + folder));
    QCOMPARE(m_subsystems->projects.state().ProjectFile, made.filePath(QStringLiteral("progs.src")));
    QVERIFY(m_main->projectFiles()->count() > 0);
    const QStringList files = shipped.entryList(QDir::Files, QDir::Name);
    QCOMPARE(made.entryList(QDir::Files, QDir::Name), files);
    for (const QString &file : files)
        QCOMPARE(m_env->readFile(made.filePath(file)), m_env->readFile(shipped.filePath(file)));
}

void tst_ProjectDialogs::wizardRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("codeBase");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << true
                                << "The project name must name one folder: not empty, without \"/\" or \"\\\", and not \".\" or \"..\".";
    QTest::newRow("dot dot") << ".." << true
                             << "The project name must name one folder: not empty, without \"/\" or \"\\\", and not \".\" or \"..\".";
    QTest::newRow("separator") << "a/b" << true
                               << "The project name must name one folder: not empty, without \"/\" or \"\\\", and not \".\" or \"..\".";
    QTest::newRow("no code base") << "mod" << false << "";
}

void tst_ProjectDialogs::wizardRefusals()
{
    QFETCH(QString, name);
    QFETCH(bool, codeBase);
    QFETCH(QString, message);
    makeCodeBase();
    if (!codeBase) {
        m_env->tlv->setProgramFolder(m_env->path(QStringLiteral("empty program folder")));
        message = QStringLiteral("The default code base was not found in ")
                  + m_env->path(QStringLiteral("empty program folder/qc/src"))
                  + QStringLiteral(". Choose \"Create all new code\" or reinstall Talvik.");
    }
    frmNewProject *wizard = openWizard();
    wizard->projectName()->setText(name);
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    QCOMPARE(m_env->prompter.messages(), QStringList{message});
    QVERIFY(!m_subsystems->projects.isOpen());
    QVERIFY(wizard->isVisible());
    QCOMPARE(QDir(m_env->path(QStringLiteral("quake"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    wizard->close();
}

// The wizard from the keyboard alone: the name typed over the proposed one,
// Return for Next and then Finish, arrows for the choices, Escape to leave.
void tst_ProjectDialogs::wizardKeys_data()
{
    QTest::addColumn<QStringList>("keys"); // "text:..", "Return", "Escape", "Down", "Tab"
    QTest::addColumn<QString>("project");  // made below quake, empty for none
    QTest::addColumn<int>("page");         // where the wizard stands if it stays open
    QTest::newRow("Return steps on, then finishes")
        << QStringList{"text:mymod", "Return", "Return", "Return"} << "mymod/src/progs.src" << -1;
    QTest::newRow("Return twice stays on the last page") << QStringList{"Return", "Return"} << "" << 2;
    QTest::newRow("choices by arrows") << QStringList{"text:qw", "Return", "Down", "Return", "Down", "Return"}
                                       << "qw/qwsrc/progs.src" << -1;
    QTest::newRow("Escape at once makes nothing") << QStringList{"text:gone", "Escape"} << "" << -1;
    QTest::newRow("Escape on the last page makes nothing") << QStringList{"Return", "Return", "Escape"} << "" << -1;
    QTest::newRow("Return on a focused Back goes back")
        << QStringList{"Return", "Return", "Tab", "Return"} << "" << 1;
}

void tst_ProjectDialogs::wizardKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, project);
    QFETCH(int, page);
    makeCodeBase();
    QPointer<frmNewProject> wizard = openWizard();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    if (!project.isEmpty())
        m_env->prompter.answerMessage(Prompter::Answer::Ok);
    for (const QString &key : keys) {
        QVERIFY2(wizard, qPrintable(key));
        QWidget *focus = wizard->focusWidget();
        QVERIFY2(focus, qPrintable(key));
        if (key.startsWith(QLatin1String("text:")))
            QTest::keyClicks(focus, key.mid(5));
        else if (key == QLatin1String("Return"))
            QTest::keyClick(focus, Qt::Key_Return);
        else if (key == QLatin1String("Escape"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (key == QLatin1String("Down"))
            QTest::keyClick(focus, Qt::Key_Down);
        else if (key == QLatin1String("Tab"))
            QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    const QDir quake(m_env->path(QStringLiteral("quake")));
    if (project.isEmpty()) {
        QCOMPARE(quake.entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QVERIFY(!m_subsystems->projects.isOpen());
    } else {
        QCOMPARE(m_subsystems->projects.state().ProjectFile, quake.filePath(project));
    }
    if (page < 0) {
        QTRY_VERIFY(wizard.isNull());
    } else {
        QVERIFY(wizard);
        QCOMPARE(wizard->pages()->currentIndex(), page);
        wizard->close();
    }
}

// The proposed name is there to be typed over, however the field gets the
// keyboard; a name the user typed is not selected away.
void tst_ProjectDialogs::wizardNameIsTypedOver()
{
    makeCodeBase();
    QPointer<frmNewProject> wizard = openWizard();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QLineEdit *name = wizard->projectName();
    QCOMPARE(wizard->focusWidget(), name);
    QCOMPARE(name->selectedText(), QStringLiteral("Text1"));
    QCOMPARE(name->accessibleName(), QStringLiteral("Project name"));

    // Back into it by a click: still all selected.
    wizard->nextStep()->setFocus();
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
    QTRY_COMPARE(name->selectedText(), QStringLiteral("Text1"));
    QTest::keyClicks(name, QStringLiteral("abc"));
    QCOMPARE(name->text(), QStringLiteral("abc"));
    wizard->nextStep()->setFocus();
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(name->selectedText(), QString());
    QCOMPARE(name->text(), QStringLiteral("abc"));
    wizard->close();
}

void tst_ProjectDialogs::wizardGameDataNote_data()
{
    QTest::addColumn<QStringList>("paks"); // in quake/id1
    QTest::addColumn<QString>("says");     // empty: no note
    QTest::newRow("the registered game") << QStringList{"pak0.pak", "pak1.pak"} << "";
    QTest::newRow("shareware") << QStringList{"pak0.pak"} << "lacks id1/pak1.pak";
    QTest::newRow("none") << QStringList{} << "lacks id1/pak0.pak and id1/pak1.pak";
}

void tst_ProjectDialogs::wizardGameDataNote()
{
    QFETCH(QStringList, paks);
    QFETCH(QString, says);
    makeCodeBase();
    for (const QString &pak : paks)
        m_env->writeFile(QStringLiteral("quake/id1/") + pak, "PACK");
    QPointer<frmNewProject> wizard = openWizard();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QLabel *note = wizard->gameDataNote();
    QCOMPARE(note->isVisible(), !says.isEmpty());
    if (!says.isEmpty()) {
        QVERIFY2(note->text().contains(says), qPrintable(note->text()));
        QVERIFY2(note->text().contains(QStringLiteral("into ") + m_env->path(QStringLiteral("quake/id1"))),
                 qPrintable(note->text()));
    }
    // The note stops nothing: the project is made all the same.
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    QCOMPARE(m_subsystems->projects.state().ProjectFile, m_env->path(QStringLiteral("quake/Text1/src/progs.src")));
    QCOMPARE(m_env->prompter.messages().constFirst().contains(QStringLiteral("lacks")), !says.isEmpty());
}

void tst_ProjectDialogs::newDialogKeys()
{
    const QString path = m_env->writeFile(QStringLiteral("r/progs.src"), "a.qc\r\n");
    recordProject(path);
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("shownewdialog"), 1);

    // The first choice has the keyboard; Return makes a QuakeC file.
    QPointer<frmNewDialog> dialog = openNewDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->focusWidget()->objectName(), QStringLiteral("cmdNewQC"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QTRY_VERIFY(dialog.isNull());

    // Escape closes it, changing nothing.
    dialog = openNewDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->showWhen()->setCurrentIndex(2);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_env->settings.read(QStringLiteral("Settings"), QStringLiteral("shownewdialog")), QStringLiteral("1"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);

    // Return on a recent project opens it, and only that.
    dialog = openNewDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->tabs()->setCurrentIndex(2);
    QListWidget *list = dialog->recentProjects();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_subsystems->projects.state().ProjectFile, path);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QTRY_VERIFY(dialog.isNull());
}

QTEST_MAIN(tst_ProjectDialogs)
#include "tst_projectdialogs.moc"
