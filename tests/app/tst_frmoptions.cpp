// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "app/frmOptions.h"
#include "app/CompilerOptionsPage.h"
#include "support/TestEnvironment.h"

#include <QComboBox>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class tst_frmOptions : public QObject
{
    Q_OBJECT

private slots:
    void freshStore();
    void okWritesEveryKey();
    void cancelWritesNothing();
    void browse_data();
    void browse();
    void browseCancelled();
    void quakeFolderButton();
    void oneInstanceLoadedAfresh();
    void levelOutsideRange();
    void compilerPage();
    void firstRunProposals_data();
    void firstRunProposals();

private:
    static QString s() { return QStringLiteral("Settings"); }
};

void tst_frmOptions::freshStore()
{
    TestEnvironment env;
    env.tlv->WarningLevel = 2;
    frmOptions dialog(*env.tlv, nullptr);
    QVERIFY(dialog.nShowSplash->isChecked());
    QVERIFY(!dialog.StartMax->isChecked());
    // The desktop's defaults stay the user's until asked.
    QVERIFY(!dialog.openQuakeCFiles->isChecked());
    QCOMPARE(dialog.qfolder->text(), QDir::homePath() + QStringLiteral("/quake"));
    QCOMPARE(dialog.qengine->text(), QStringLiteral("quakespasm"));
    QCOMPARE(dialog.nparams->text(), QString());
    QVERIFY(dialog.warn[2]->isChecked());
    QCOMPARE(dialog.nwarning, 2);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog.nparams->toolTip(), QStringLiteral("Always add these parameters to Execution"));
    QCOMPARE(dialog.warn[0]->text(), QStringLiteral("No Warnings"));
    QCOMPARE(dialog.warn[4]->text(), QStringLiteral("Warning Level 4"));
    // Proposals are not stored until OK.
    QVERIFY(!env.settings.contains(s(), QStringLiteral("quakefolder")));
}

void tst_frmOptions::okWritesEveryKey()
{
    TestEnvironment env;
    env.tlv->WarningLevel = 2;
    frmOptions dialog(*env.tlv, nullptr);
    dialog.nShowSplash->setChecked(false);
    dialog.StartMax->setChecked(true);
    dialog.openQuakeCFiles->setChecked(true);
    dialog.nparams->setText(QStringLiteral("-width 800 +map \"e1m1\""));
    dialog.qengine->setText(QStringLiteral("ironwail"));
    QTest::mouseClick(dialog.warn[0], Qt::LeftButton);
    QCOMPARE(dialog.nwarning, 0);
    QTest::mouseClick(dialog.OK, Qt::LeftButton);

    QCOMPARE(env.settings.read(s(), QStringLiteral("showsplash")), QStringLiteral("0"));
    QCOMPARE(env.settings.read(s(), QStringLiteral("StartMax")), QStringLiteral("1"));
    QCOMPARE(env.settings.read(s(), QStringLiteral("openqcfiles")), QStringLiteral("1"));
    QCOMPARE(env.settings.read(s(), QStringLiteral("qparms")), QStringLiteral("-width 800 +map \"e1m1\""));
    QCOMPARE(env.settings.read(s(), QStringLiteral("quakeengine")), QStringLiteral("ironwail"));
    QCOMPARE(env.settings.read(s(), QStringLiteral("quakefolder")), QDir::homePath() + QStringLiteral("/quake"));
    QCOMPARE(env.tlv->WarningLevel, 0);
    // The level reaches the store only at exit.
    QVERIFY(!env.settings.contains(s(), QStringLiteral("warninglevel")));
}

// The compilers on PATH are offered with the version each reports, any
// program can be picked, and the choice and its arguments are stored on OK.
void tst_frmOptions::compilerPage()
{
    TestEnvironment env;
    const auto program = [&env](const QString &name, const QByteArray &says) {
        const QString path = env.writeFile(name, "#!/bin/sh\necho '" + says + "'\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    };
    const QString fteqcc = program(QStringLiteral("path bin/fteqcc"), "FTEQCC Version: 1.2.3-test");
    const QString gmqcc = program(QStringLiteral("path bin/gmqcc"), "GMQCC 0.3.6 Built Jan 1 2020");
    const QString picked = program(QStringLiteral("my tools/new qcc"), "no version here");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(env.path(QStringLiteral("path bin"))));
    env.settings.write(s(), QStringLiteral("qcc"), gmqcc);
    frmOptions dialog(*env.tlv, nullptr);
    qputenv("PATH", oldPath);

    QComboBox *list = dialog.compilerPage->compilers;
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, (QStringList{"fteqcc found on PATH when compiling", "fteqcc (version 1.2.3-test, " + fteqcc + ")",
                                 "gmqcc (version 0.3.6, " + gmqcc + ")"}));
    QCOMPARE(list->currentIndex(), 2);

    env.prompter.answerOpenFile(picked);
    QTest::mouseClick(dialog.compilerPage->browse, Qt::LeftButton);
    QCOMPARE(list->currentText(), "new qcc (reports no version, " + picked + ")");
    dialog.compilerPage->extraArguments->setText(QStringLiteral("-Wall \"-DNAME=a b\""));
    QTest::mouseClick(dialog.OK, Qt::LeftButton);
    QCOMPARE(env.settings.read(s(), QStringLiteral("qcc")), picked);
    QCOMPARE(env.settings.read(s(), QStringLiteral("qccargs")), QStringLiteral("-Wall \"-DNAME=a b\""));
}

void tst_frmOptions::cancelWritesNothing()
{
    TestEnvironment env;
    env.tlv->WarningLevel = 3;
    env.settings.write(s(), QStringLiteral("qparms"), QStringLiteral("-old"));
    frmOptions dialog(*env.tlv, nullptr);
    dialog.nparams->setText(QStringLiteral("-new"));
    QTest::mouseClick(dialog.warn[1], Qt::LeftButton);
    QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
    QCOMPARE(env.settings.read(s(), QStringLiteral("qparms")), QStringLiteral("-old"));
    QCOMPARE(env.tlv->WarningLevel, 3);
    QVERIFY(!env.settings.contains(s(), QStringLiteral("quakeengine")));
}

void tst_frmOptions::browse_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("engine");
    QTest::newRow("inside the Quake folder") << QStringLiteral("@/quake/glquake") << QStringLiteral("glquake");
    QTest::newRow("elsewhere") << QStringLiteral("/usr/games/quakespasm") << QStringLiteral("/usr/games/quakespasm");
    QTest::newRow("spaces and quotes") << QStringLiteral("/opt/my engines/q\"s") << QStringLiteral("/opt/my engines/q\"s");
}

void tst_frmOptions::browse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, engine);
    TestEnvironment env;
    const QString quake = env.path(QStringLiteral("quake"));
    env.settings.write(s(), QStringLiteral("quakefolder"), quake);
    chosen.replace(QLatin1Char('@'), env.dir.path());
    frmOptions dialog(*env.tlv, nullptr);
    env.prompter.answerOpenFile(chosen);
    QTest::mouseClick(dialog.Browse, Qt::LeftButton);
    QCOMPARE(dialog.qengine->text(), engine);
    QCOMPARE(dialog.qfolder->text(), quake);
    QCOMPARE(env.prompter.asked().first().initial, quake);
    QVERIFY(!env.settings.contains(s(), QStringLiteral("quakeengine")));
}

void tst_frmOptions::browseCancelled()
{
    TestEnvironment env;
    frmOptions dialog(*env.tlv, nullptr);
    env.prompter.answerOpenFile(QString());
    QTest::mouseClick(dialog.Browse, Qt::LeftButton);
    QCOMPARE(dialog.qengine->text(), QStringLiteral("quakespasm"));
}

void tst_frmOptions::quakeFolderButton()
{
    TestEnvironment env;
    frmOptions dialog(*env.tlv, nullptr);
    env.prompter.answerChooseFolder(env.path(QStringLiteral("games/quake/")));
    QTest::mouseClick(dialog.qfolderButton, Qt::LeftButton);
    QCOMPARE(dialog.qfolder->text(), env.path(QStringLiteral("games/quake")));
    QTest::mouseClick(dialog.OK, Qt::LeftButton);
    QCOMPARE(env.settings.read(s(), QStringLiteral("quakefolder")), env.path(QStringLiteral("games/quake")));
}

void tst_frmOptions::oneInstanceLoadedAfresh()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    QPointer<frmOptions> first = main->showOptions();
    first->nparams->setText(QStringLiteral("typed"));
    QCOMPARE(main->showOptions(), first.data());
    QCOMPARE(first->nparams->text(), QStringLiteral("typed"));
    QVERIFY(first->isVisible());
    first->close();
    QTRY_VERIFY(first.isNull());
    frmOptions *second = main->showOptions();
    QCOMPARE(second->nparams->text(), QString());
}

void tst_frmOptions::levelOutsideRange()
{
    TestEnvironment env;
    env.tlv->WarningLevel = 7;
    frmOptions dialog(*env.tlv, nullptr);
    for (QRadioButton *button : dialog.warn)
        QVERIFY(!button->isChecked());
    QTest::mouseClick(dialog.OK, Qt::LeftButton);
    QCOMPARE(env.tlv->WarningLevel, 7);
}

void tst_frmOptions::firstRunProposals_data()
{
    QTest::addColumn<bool>("settingsHeld");
    QTest::addColumn<bool>("dataPresent");
    QTest::newRow("fresh, data found") << false << true;
    QTest::newRow("fresh, nothing found") << false << false;
    QTest::newRow("settings kept over what was found") << true << true;
}

void tst_frmOptions::firstRunProposals()
{
    QFETCH(bool, settingsHeld);
    QFETCH(bool, dataPresent);
    TestEnvironment env;
    QTemporaryDir home;
    QTemporaryDir bin;
    const QString pak = home.filePath(QStringLiteral(".quakespasm/id1/pak0.pak"));
    if (dataPresent) {
        QVERIFY(QDir().mkpath(QFileInfo(pak).absolutePath()));
        QFile file(pak);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile engine(bin.filePath(QStringLiteral("darkplaces")));
        QVERIFY(engine.open(QIODevice::WriteOnly));
        QVERIFY(engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    if (settingsHeld) {
        env.settings.write(s(), QStringLiteral("quakefolder"), QStringLiteral("/games/q"));
        env.settings.write(s(), QStringLiteral("quakeengine"), QStringLiteral("myquake"));
    }
    frmOptions dialog(*env.tlv, nullptr);
    const QString folderBefore = dialog.qfolder->text();
    const QString engineBefore = dialog.qengine->text();
    QVERIFY(dialog.guidanceLabel()->isHidden());
    dialog.showFirstRunGuidance(home.path(), bin.path(), QString());
    QVERIFY(!dialog.guidanceLabel()->isHidden());
    const QString guidance = dialog.guidanceLabel()->text();
    QVERIFY(guidance.contains(QStringLiteral("three things")));
    if (dataPresent && !settingsHeld) {
        QCOMPARE(dialog.qfolder->text(), QDir::cleanPath(home.filePath(QStringLiteral(".quakespasm"))));
        QCOMPARE(dialog.qengine->text(), QStringLiteral("darkplaces"));
    } else {
        QCOMPARE(dialog.qfolder->text(), folderBefore);
        QCOMPARE(dialog.qengine->text(), engineBefore);
    }
    QCOMPARE(guidance.contains(QStringLiteral("Engines found: darkplaces")), dataPresent);
    QCOMPARE(guidance.contains(QStringLiteral("ln -s")), !dataPresent);
    // Nothing is stored before OK.
    QCOMPARE(env.settings.contains(s(), QStringLiteral("quakefolder")), settingsHeld);
}

QTEST_MAIN(tst_frmOptions)
#include "tst_frmoptions.moc"
