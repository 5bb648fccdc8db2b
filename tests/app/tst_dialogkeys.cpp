// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog opens with the keyboard in its first field; Return does what
// its main button does, Escape closes it having done nothing.
#include "app/Subsystems.h"
#include "app/frmMain.h"
#include "app/frmOptions.h"
#include "core/FindResultsModel.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "findinfiles/FindInFiles.h"
#include "findinfiles/frmFindInFiles.h"
#include "project/ProjectManager.h"
#include "project/frmNewDialog.h"
#include "project/frmNewProject.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

namespace {
enum class Dialog { Options, StartUp, Wizard, FindInFiles, Find, Replace };
} // namespace

class tst_DialogKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstFieldReturnEscape_data();
    void firstFieldReturnEscape();

private:
    QDialog *open(Dialog dialog);
    // What Return did, checked: the main button's work is done.
    void checkReturn(Dialog dialog, QPointer<QDialog> shown);

    std::unique_ptr<TestEnvironment> m_env;
    frmMain *m_main = nullptr;
    frmDocument *m_document = nullptr;
};

void tst_DialogKeys::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("quake"))));
    // Find in Files starts in the Quake folder.
    m_env->writeFile(QStringLiteral("quake/search/a.qc"), "float needle;\r\n");
    m_main = m_env->loadMainWindow();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    m_document = m_env->subsystems().documents.NewDocument(true);
    m_document->loadContent("float x;\r\nfloat needle;\r\n");
}

void tst_DialogKeys::cleanup()
{
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join(", ")));
    m_env.reset();
    m_main = nullptr;
}

QDialog *tst_DialogKeys::open(Dialog dialog)
{
    Subsystems &subsystems = m_env->subsystems();
    switch (dialog) {
    case Dialog::Options:
        return m_main->showOptions();
    case Dialog::StartUp:
        subsystems.projects.showNewDialog();
        return subsystems.projects.newDialog();
    case Dialog::Wizard:
        subsystems.projects.ShowNewProjectWizard();
        return subsystems.projects.wizard();
    case Dialog::FindInFiles:
        return subsystems.findInFiles.showDialog();
    case Dialog::Find:
    case Dialog::Replace:
        m_main->action(dialog == Dialog::Find ? QStringLiteral("mnuEditFind") : QStringLiteral("mnuEditReplace"))->trigger();
        return m_main->findChild<QDialog *>(QStringLiteral("frmFind"));
    }
    return nullptr;
}

void tst_DialogKeys::firstFieldReturnEscape_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("firstField");
    QTest::addColumn<QString>("typed"); // into the first field before Return
    QTest::addColumn<bool>("escape");   // Escape instead of Return
    const struct
    {
        const char *name;
        Dialog dialog;
        const char *field;
        const char *typed;
    } dialogs[] = {{"Options", Dialog::Options, "StartMax", ""},
                   {"start-up dialog", Dialog::StartUp, "cmdNewQC", ""},
                   {"New Project Wizard", Dialog::Wizard, "Text1", "mymod"},
                   {"Find in Files", Dialog::FindInFiles, "txtSearch", "needle"},
                   {"Find", Dialog::Find, "txtFind", "needle"},
                   {"Replace", Dialog::Replace, "txtFind", "needle"}};
    for (const auto &d : dialogs) {
        QTest::addRow("%s, Return", d.name) << int(d.dialog) << d.field << d.typed << false;
        QTest::addRow("%s, Escape", d.name) << int(d.dialog) << d.field << d.typed << true;
    }
}

void tst_DialogKeys::firstFieldReturnEscape()
{
    QFETCH(int, dialog);
    QFETCH(QString, firstField);
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    const auto which = Dialog(dialog);
    QPointer<QDialog> shown = open(which);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QWidget *focus = shown->focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), firstField);
    if (!typed.isEmpty())
        QTest::keyClicks(focus, typed);
    QTest::keyClick(focus, escape ? Qt::Key_Escape : Qt::Key_Return);
    QCoreApplication::processEvents();
    if (escape) {
        QTRY_VERIFY(!shown || !shown->isVisible());
        // Nothing was done: no setting written, no document or project
        // made, no search run.
        QVERIFY(!m_env->settings.contains(QStringLiteral("Settings"), QStringLiteral("startmax")));
        QCOMPARE(m_env->subsystems().documents.documents().size(), 1);
        QCOMPARE(QDir(m_env->path(QStringLiteral("quake"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("search")});
        QCOMPARE(m_env->subsystems().findInFiles.results(0)->rowCount(), 0);
        QVERIFY(!m_document->rtfText()->hasSelectedText());
    } else {
        checkReturn(which, shown);
    }
}

void tst_DialogKeys::checkReturn(Dialog dialog, QPointer<QDialog> shown)
{
    switch (dialog) {
    case Dialog::Options:
        // OK: the settings are written and the dialog goes.
        QTRY_VERIFY(!shown);
        QVERIFY(m_env->settings.contains(QStringLiteral("Settings"), QStringLiteral("startmax")));
        break;
    case Dialog::StartUp:
        // The first choice: a new QuakeC file.
        QTRY_VERIFY(!shown);
        QCOMPARE(m_env->subsystems().documents.documents().size(), 2);
        break;
    case Dialog::Wizard:
        // Next: the wizard stays, one page on, having made nothing yet.
        QVERIFY(shown);
        QCOMPARE(static_cast<frmNewProject *>(shown.data())->pages()->currentIndex(), 1);
        QVERIFY(!QFileInfo::exists(m_env->path(QStringLiteral("quake/mymod"))));
        shown->close();
        break;
    case Dialog::FindInFiles:
        QTRY_COMPARE(m_env->subsystems().findInFiles.results(0)->rowCount(), 1);
        QTRY_VERIFY(!shown);
        break;
    case Dialog::Find:
    case Dialog::Replace:
        // Find Next: the text is found and selected; the dialog stays for the next.
        QTRY_COMPARE(m_document->rtfText()->selectedText(), QStringLiteral("needle"));
        QVERIFY(shown->isVisible());
        shown->hide();
        break;
    }
}

QTEST_MAIN(tst_DialogKeys)
#include "tst_dialogkeys.moc"
