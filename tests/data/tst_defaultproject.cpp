// The new project wizard on its default path, with the code bases that ship
// beside the program: Finish makes a mod that holds the whole starter code
// and opens it as the project.

#include "app/Subsystems.h"
#include "support/TestEnvironment.h"

#include "app/frmMain.h"
#include "project/ProjectManager.h"
#include "project/frmNewProject.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The sources a progs.src names: the lines after the output line and the
// empty line that follows it.
QStringList starterSources(const QByteArray &progsSrc)
{
    QString text = QString::fromLatin1(progsSrc);
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n")).mid(3);
}

} // namespace

class tst_DefaultProject : public QObject
{
    Q_OBJECT

private slots:
    void finishWithDefaultCode_data();
    void finishWithDefaultCode();
};

void tst_DefaultProject::finishWithDefaultCode_data()
{
    QTest::addColumn<int>("gameIndex");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("output");
    QTest::newRow("Normal Quake") << 0 << QStringLiteral("src") << QStringLiteral("../progs.dat");
    QTest::newRow("QuakeWorld") << 1 << QStringLiteral("qwsrc") << QStringLiteral("../qwprogs.dat");
}

void tst_DefaultProject::finishWithDefaultCode()
{
    QFETCH(int, gameIndex);
    QFETCH(QString, base);
    QFETCH(QString, output);

    TestEnvironment env;
    const QString codeBase = QStringLiteral(TALVIK_PROGRAM_DIR "/qc/") + base;
    QCOMPARE(env.tlv->programFolder(), QStringLiteral(TALVIK_PROGRAM_DIR));
    const QStringList shipped = QDir(codeBase).entryList(QDir::Files, QDir::Name);
    QVERIFY2(shipped.contains(QStringLiteral("progs.src")), qPrintable(codeBase + QStringLiteral(" has no progs.src")));

    const QString quake = env.path(QStringLiteral("quake"));
    QVERIFY(QDir().mkpath(quake));
    env.settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), quake);
    frmMain *mainWindow = env.loadMainWindow();

    env.subsystems().projects.ShowNewProjectWizard();
    QPointer<frmNewProject> wizard = env.subsystems().projects.wizard();
    QVERIFY(wizard);
    wizard->gameType()->setCurrentIndex(gameIndex);
    env.prompter.answerMessage(Prompter::Answer::Ok);
    wizard->finish()->click();
    // The message names the mod's folder; the Quake folder here has no game data, which it says too.
    QCOMPARE(env.prompter.messages().size(), 1);
    QVERIFY(env.prompter.messages().first().startsWith(QStringLiteral("Project Created...")));
    QVERIFY(env.prompter.messages().first().contains(quake + QStringLiteral("/Text1")));
    QCOMPARE(env.prompter.unexpected(), QStringList());

    // Every file of the code base, byte for byte, in the new mod's source folder.
    const QString sourceFolder = quake + QStringLiteral("/Text1/") + base;
    QCOMPARE(QDir(sourceFolder).entryList(QDir::Files, QDir::Name), shipped);
    for (const QString &name : shipped) {
        QCOMPARE(TestEnvironment::readFile(sourceFolder + QLatin1Char('/') + name),
                 TestEnvironment::readFile(codeBase + QLatin1Char('/') + name));
    }

    // Loaded as the project, its sources listed in the pane in compile order.
    QCOMPARE(env.subsystems().projects.state().ProjectFile, sourceFolder + QStringLiteral("/progs.src"));
    QCOMPARE(env.subsystems().projects.state().ProjectOutput, output);
    QCOMPARE(env.subsystems().projects.state().ProjectGameDir, QStringLiteral("Text1"));
    QVERIFY(env.subsystems().projects.state().ProjectInQuakeFolder);
    const QStringList sources = starterSources(TestEnvironment::readFile(codeBase + QStringLiteral("/progs.src")));
    QVERIFY(!sources.isEmpty());
    QCOMPARE(itemTexts(mainWindow->projectFiles()), sources);
    QTRY_VERIFY(wizard.isNull());
}

QTEST_MAIN(tst_DefaultProject)
#include "tst_defaultproject.moc"
