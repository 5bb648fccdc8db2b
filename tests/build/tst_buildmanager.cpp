// SPDX-License-Identifier: GPL-3.0-or-later
// Compile, the log reader, the jump to messages, "Clear" and Execute over
// bare widgets, with the shell recording what would be started and the log
// written by the test.
#include "common/ActionIds.h"
#include "common/BottomPane.h"
#include "app/Subsystems.h"
#include "app/frmOptions.h"
#include "build/BuildManager.h"
#include "core/FindResultsModel.h"
#include "findinfiles/FindInFiles.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "project/ProjectManager.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QListView>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>

class tst_BuildManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void compileStartsTheDriver();
    void compileSavesDocumentsFirst();
    void compileWithoutStartReports();
    void compileStopsWhenProjectCannotBeSaved();
    void tickWaitsForTheLog();
    void logOfAClosedProjectIsDropped();
    void stopOfferedOnlyWhileCompiling();
    void stopEndsTheCompile();
    void stopBeforeALateLog();
    void compileEndedWithTheWindow_data();
    void compileEndedWithTheWindow();
    void newCompileEndsTheRunningOne();
    void readLog_data();
    void readLog();
    void errorOpensLastErrorWithMessage();
    void doubleClick_data();
    void doubleClick();
    void outputCopiedIntoGameFolder();
    void outputFoundAsTheCompilerFindsIt_data();
    void outputFoundAsTheCompilerFindsIt();
    void missingOutputStopsPendingRun();
    void clearEmptiesTheListPressedLast_data();
    void clearEmptiesTheListPressedLast();

    void executeRefusesProjectOutsideQuakeFolder();
    void executeCompilesChangedProject();
    void executeOpensOptionsWhenUnset_data();
    void executeOpensOptionsWhenUnset();
    void executeCancelledStartsNothing();
    void executeStartsEngine_data();
    void executeStartsEngine();
    void executeReportsMissingEngine();
    void runAfterCompileExecutes();
    void executeOffersAnExampleFirst();
    void executeSaysWhatGameDataIsMissing_data();
    void executeSaysWhatGameDataIsMissing();

private:
    // A project quake/mymod/src with defs.qc and sub/b.qc, and the registered
    // game's data in quake/id1; the Quake folder setting is quake unless
    // quakeFolder says otherwise.
    void openProject(const QString &quakeFolder = QString());
    void writeLog(const QByteArray &text);
    BuildManager &build() { return m_subsystems->build; }
    QListView *immediate() { return build().immediate(); }
    // What the Immediate list shows.
    int shownRows() { return immediate()->model()->rowCount(); }
    QString shownText(int row) { return immediate()->model()->index(row, 0).data().toString(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
    QString m_quake;
    QString m_src;
};

void tst_BuildManager::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
    m_subsystems->engine.setLogFolder(m_env->path(QStringLiteral("state/engine")));
    m_quake = m_env->path(QStringLiteral("quake dir"));
    m_src = m_env->path(QStringLiteral("quake dir/mymod/src"));
}

void tst_BuildManager::cleanup()
{
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join('\n')));
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

void tst_BuildManager::openProject(const QString &quakeFolder)
{
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), quakeFolder.isNull() ? m_quake : quakeFolder);
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/progs.src"), "../progs.dat\r\n\r\ndefs.qc\r\nsub/b.qc\r\n");
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/defs.qc"), "float x;\r\n");
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/sub/b.qc"), "void() a =\r\n{\r\n};\r\nvoid() b = {};\r\n");
    m_env->writeFile(QStringLiteral("quake dir/id1/pak0.pak"), "PACK");
    m_env->writeFile(QStringLiteral("quake dir/id1/pak1.pak"), "PACK");
    QVERIFY(m_subsystems->projects.LoadProject(QDir(m_src).filePath(QStringLiteral("progs.src"))));
}

void tst_BuildManager::writeLog(const QByteArray &text)
{
    QDir().mkpath(m_env->tlv->compileFolder());
    QFile log(build().logPath());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(text);
}

void tst_BuildManager::compileStartsTheDriver()
{
    openProject();
    m_env->tlv->WarningLevel = 3;
    writeLog("old\n");
    const QString errorLog = m_env->writeFile(QStringLiteral("quake dir/mymod/src/error.log"), "x");
    m_subsystems->projects.setProjectChanged(true);

    build().Compile();
    QCOMPARE(m_env->shell.runs.size(), 1);
    const RecordingShell::Run run = m_env->shell.runs.constFirst();
    QCOMPARE(run.folder, m_env->tlv->compileFolder());
    QCOMPARE(run.program, QStringLiteral(TALVIK_PROGRAM_DIR "/frikqcc"));
    QCOMPARE(run.arguments, (QStringList{"-src", m_src, "-allownest", "-warn", "3"}));
    QVERIFY(QFileInfo(m_env->tlv->compileFolder()).isDir());
    QVERIFY(!QFile::exists(errorLog));
    QVERIFY(!QFile::exists(build().logPath()));
    QVERIFY(m_subsystems->build.timer1()->isActive());
    QCOMPARE(m_subsystems->build.timer1()->interval(), 500);
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("Compiling\u2026"));
    // The project was saved first; its list did not change, so the file is as the modder wrote it.
    QCOMPARE(TestEnvironment::readFile(QDir(m_src).filePath(QStringLiteral("progs.src"))),
             QByteArray("../progs.dat\r\n\r\ndefs.qc\r\nsub/b.qc\r\n"));
    QVERIFY(m_env->prompter.messages().isEmpty());
}

void tst_BuildManager::compileSavesDocumentsFirst()
{
    openProject();
    frmDocument *opened = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(opened);
    QTest::keyClicks(opened->rtfText(), QStringLiteral("float y;"));
    frmDocument *untitled = m_subsystems->documents.NewDocument(true);
    QTest::keyClicks(untitled->rtfText(), QStringLiteral("x"));
    // The untitled one asks for a name; cancelling leaves it unsaved and the compile goes on.
    m_env->prompter.answerSaveFile(QString());
    build().Compile();
    QVERIFY(TestEnvironment::readFile(QDir(m_src).filePath(QStringLiteral("defs.qc"))).contains("float y;"));
    QCOMPARE(opened->edited, 0);
    QCOMPARE(untitled->edited, 1);
    QCOMPARE(m_env->prompter.asked().size(), 1);
    QCOMPARE(m_env->shell.runs.size(), 1);
    QVERIFY(m_subsystems->build.timer1()->isActive());
}

void tst_BuildManager::compileWithoutStartReports()
{
    openProject();
    m_env->shell.startResult = false;
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().Compile();
    QCOMPARE(m_env->prompter.messages(), QStringList{"Could not start the compiler: " TALVIK_PROGRAM_DIR "/frikqcc"});
    QVERIFY(!m_subsystems->build.timer1()->isActive());
}

void tst_BuildManager::compileStopsWhenProjectCannotBeSaved()
{
    openProject();
    QVERIFY(QDir(m_src).removeRecursively());
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().Compile();
    QCOMPARE(m_env->prompter.messages().size(), 1);
    QVERIFY(m_env->prompter.messages().constFirst().startsWith(QStringLiteral("There was a problem writing to ")));
    QVERIFY(m_env->shell.runs.isEmpty());
    QVERIFY(!m_subsystems->build.timer1()->isActive());
}

void tst_BuildManager::tickWaitsForTheLog()
{
    openProject(m_env->path(QStringLiteral("elsewhere")));
    build().messages().append(QStringLiteral("from the last compile"));
    build().Compile();
    QTest::qWait(700);
    // Until the new log is there the list keeps the last compile's lines.
    QVERIFY(m_subsystems->build.timer1()->isActive());
    QCOMPARE(shownRows(), 1);
    writeLog("defs.qc\nCompile Complete\n");
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->build.timer1()->isActive(), 5000);
    QCOMPARE(shownRows(), 2);
    QCOMPARE(shownText(1), QStringLiteral("Compile Complete"));
    QCOMPARE(m_main->statusLine()->currentMessage(), QString());
    QCOMPARE(m_main->bottomPane().currentIndex(), 0);
}

void tst_BuildManager::logOfAClosedProjectIsDropped()
{
    openProject();
    build().Compile();
    m_subsystems->projects.ClearProject();
    writeLog("ERROR: defs.qc(1): x\n");
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->build.timer1()->isActive(), 5000);
    QCOMPARE(shownRows(), 0);
    QVERIFY(!m_subsystems->documents.activeDocument());
    QCOMPARE(m_main->statusLine()->currentMessage(), QString());
}

void tst_BuildManager::stopOfferedOnlyWhileCompiling()
{
    QAction *stop = m_main->action(ActionIds::BuildStop);
    QVERIFY(!stop->isEnabled());
    openProject();
    build().Compile();
    QVERIFY(build().compileRunning());
    QVERIFY(stop->isEnabled());
    writeLog("Compile Complete\n");
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->build.timer1()->isActive(), 5000);
    QVERIFY(!build().compileRunning());
    QVERIFY(!stop->isEnabled());

    // A driver that does not start leaves nothing to stop.
    m_env->shell.startResult = false;
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().Compile();
    QVERIFY(!stop->isEnabled());
    // Nor does a compile whose project was closed meanwhile.
    m_env->shell.startResult = true;
    build().Compile();
    QVERIFY(stop->isEnabled());
    m_subsystems->projects.ClearProject();
    QTRY_VERIFY_WITH_TIMEOUT(!stop->isEnabled(), 5000);
    QCOMPARE(m_env->shell.endedGroups, QList<qint64>{m_env->shell.nextPid - 1});
}

void tst_BuildManager::stopEndsTheCompile()
{
    openProject();
    writeLog("defs.qc\nWARNING: defs.qc(1): kept\n");
    build().ReadCompileLog();
    QCOMPARE(shownRows(), 2);
    m_subsystems->projects.setProjectChanged(true);
    m_subsystems->build.setRunAfterCompile(true);
    build().Compile();
    const qint64 driver = m_env->shell.nextPid - 1;
    QVERIFY(m_env->shell.endedGroups.isEmpty());

    build().Stop();
    QCOMPARE(m_env->shell.endedGroups, QList<qint64>{driver});
    QVERIFY(!m_subsystems->build.timer1()->isActive());
    QVERIFY(!build().compileRunning());
    QVERIFY(!m_main->action(ActionIds::BuildStop)->isEnabled());
    QVERIFY(!m_subsystems->build.RunAfterCompile());
    QVERIFY(m_subsystems->projects.state().ProjectChanged);
    QCOMPARE(shownRows(), 2);
    QCOMPARE(shownText(1), QStringLiteral("WARNING: defs.qc(1): kept"));
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("Compile stopped"));

    // A second Stop has nothing left to end.
    build().Stop();
    QCOMPARE(m_env->shell.endedGroups.size(), 1);
}

void tst_BuildManager::stopBeforeALateLog()
{
    openProject();
    build().Compile();
    build().Stop();
    // A driver that wrote its log just before it ended is not read.
    writeLog("ERROR: defs.qc(1): late\n");
    QTest::qWait(700);
    QCOMPARE(shownRows(), 0);
    QVERIFY(!m_subsystems->documents.activeDocument());
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("Compile stopped"));
}

void tst_BuildManager::compileEndedWithTheWindow_data()
{
    QTest::addColumn<bool>("logArrived");
    QTest::newRow("compile running") << false;
    QTest::newRow("compile finished") << true;
}

void tst_BuildManager::compileEndedWithTheWindow()
{
    QFETCH(bool, logArrived);
    openProject();
    build().Compile();
    const qint64 driver = m_env->shell.nextPid - 1;
    if (logArrived) {
        writeLog("Compile Complete\n");
        QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->build.timer1()->isActive(), 5000);
    }
    m_subsystems.reset();
    QCOMPARE(m_env->shell.endedGroups, logArrived ? QList<qint64>{} : QList<qint64>{driver});
}

void tst_BuildManager::newCompileEndsTheRunningOne()
{
    openProject();
    build().Compile();
    const qint64 first = m_env->shell.nextPid - 1;
    build().Compile();
    QCOMPARE(m_env->shell.runs.size(), 2);
    QCOMPARE(m_env->shell.endedGroups, QList<qint64>{first});
    QVERIFY(build().compileRunning());
    build().Stop();
    QCOMPARE(m_env->shell.endedGroups, (QList<qint64>{first, first + 1}));
}

void tst_BuildManager::readLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("empty") << QByteArray() << 0 << true;
    QTest::newRow("warnings only") << QByteArray("WARNING: defs.qc(1): x\r\nwarning y\r\n") << 2 << true;
    QTest::newRow("lower-case error") << QByteArray("error: z\n") << 1 << false;
    QTest::newRow("mixed-case error") << QByteArray("a\nErRoR\n") << 2 << false;
    QTest::newRow("space before ERROR") << QByteArray(" ERROR: defs.qc(1): x\n") << 1 << true;
    QTest::newRow("last line without line feed") << QByteArray("ok\nERROR") << 2 << false;
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\n\x80\x81", 8) << 2 << true;
    QByteArray huge;
    for (int i = 0; i < 100000; ++i)
        huge += "in function foo (line " + QByteArray::number(i) + "),\n";
    QTest::newRow("100,000 lines") << huge << 100000 << true;
    QTest::newRow("errors outside the project") << QByteArray("ERROR: ../../../../etc/passwd(1): x\nERROR: /etc/passwd(2): y\n") << 2 << false;
}

void tst_BuildManager::readLog()
{
    QFETCH(QByteArray, log);
    QFETCH(int, items);
    QFETCH(bool, succeeded);
    openProject();
    m_subsystems->projects.setProjectChanged(true);
    writeLog(log);
    // A jump to a file that is not there is reported by the document side.
    if (!succeeded)
        m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().ReadCompileLog();
    QCOMPARE(shownRows(), items);
    QCOMPARE(m_subsystems->build.CompileSucceeded(), succeeded);
    QCOMPARE(m_subsystems->projects.state().ProjectChanged, !succeeded);
    m_env->prompter.clear();
}

void tst_BuildManager::errorOpensLastErrorWithMessage()
{
    openProject();
    writeLog("defs.qc\nERROR: defs.qc(1): first\nsub/b.qc\nERROR: sub/b.qc(4): second\nCompile failed: errors have occurred.\n");
    build().ReadCompileLog();
    frmDocument *document = m_subsystems->documents.activeDocument();
    QVERIFY(document);
    QCOMPARE(document->name(), QDir(m_src).filePath(QStringLiteral("sub/b.qc")));
    QCOMPARE(document->message(), QStringLiteral("ERROR: sub/b.qc(4): second"));
    int line = -1;
    int column = -1;
    QTRY_VERIFY((document->rtfText()->getCursorPosition(&line, &column), line == 3));
    QCOMPARE(m_subsystems->build.scanner().MsgPartNumber, 3);
    QVERIFY(!m_subsystems->build.CompileSucceeded());
    QVERIFY(m_subsystems->projects.state().ProjectChanged);
    QCOMPARE(m_subsystems->documents.documents().size(), 1);
}

void tst_BuildManager::doubleClick_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opened"); // relative to the project folder; empty: nothing opens
    QTest::addColumn<int>("line");       // 0-based caret line, -1 for no line
    QTest::addColumn<QString>("message");
    QTest::newRow("file line") << "sub/b.qc" << "sub/b.qc" << -1 << "";
    QTest::newRow("file line with backslashes") << "sub\\b.qc" << "sub/b.qc" << -1 << "";
    QTest::newRow("warning") << "WARNING: sub/b.qc(2): w" << "sub/b.qc" << 1 << "WARNING: sub/b.qc(2): w";
    QTest::newRow("error") << "error defs.qc(1): e" << "defs.qc" << 0 << "error defs.qc(1): e";
    QTest::newRow("error without place") << "ERROR: defs.qc(1)" << "" << -1 << "";
    QTest::newRow("other") << "Compile Complete" << "" << -1 << "";
}

void tst_BuildManager::doubleClick()
{
    QFETCH(QString, item);
    QFETCH(QString, opened);
    QFETCH(int, line);
    QFETCH(QString, message);
    openProject();
    build().messages().append(item);
    const QModelIndex listItem = immediate()->model()->index(0, 0);
    immediate()->setCurrentIndex(listItem);
    emit immediate()->doubleClicked(listItem);
    frmDocument *document = m_subsystems->documents.activeDocument();
    if (opened.isEmpty()) {
        QVERIFY(!document);
        return;
    }
    QVERIFY(document);
    QCOMPARE(document->name(), QDir(m_src).filePath(opened));
    QCOMPARE(document->message(), message);
    if (line >= 0) {
        int caretLine = -1;
        int column = -1;
        QTRY_VERIFY((document->rtfText()->getCursorPosition(&caretLine, &column), caretLine == line));
    }
}

void tst_BuildManager::outputCopiedIntoGameFolder()
{
    openProject();
    const QString built = QDir::cleanPath(m_env->tlv->compileFolder() + QStringLiteral("/../progs.dat"));
    QDir().mkpath(QFileInfo(built).absolutePath());
    m_env->writeFile(QDir(m_env->dir.path()).relativeFilePath(built), "compiled");
    const QString target = QDir(m_quake).filePath(QStringLiteral("mymod/progs.dat"));
    m_env->writeFile(QStringLiteral("quake dir/mymod/progs.dat"), "old");
    writeLog("Compile Complete\n");
    build().ReadCompileLog();
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("compiled"));

    // Outside the Quake folder nothing is copied.
    openProject(m_env->path(QStringLiteral("elsewhere")));
    QVERIFY(!m_subsystems->projects.state().ProjectInQuakeFolder);
    m_env->writeFile(QStringLiteral("quake dir/mymod/progs.dat"), "old");
    build().ReadCompileLog();
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("old"));
    QVERIFY(m_subsystems->build.CompileSucceeded());
}

// The copy takes the output the compiler wrote, read from the project file
// the way the compiler reads it, and never a file outside the compile folder.
void tst_BuildManager::outputFoundAsTheCompilerFindsIt_data()
{
    QTest::addColumn<QByteArray>("progsSrc");
    QTest::addColumn<QString>("built");  // where the test puts the compiled file, from the compile folder
    QTest::addColumn<QString>("copied"); // its name in the game folder; empty: nothing copied
    QTest::addColumn<QString>("status"); // how the status line begins; empty: no message
    QTest::newRow("plain") << QByteArray("../progs.dat\r\n\r\ndefs.qc\r\n") << "../progs.dat" << "progs.dat" << QString();
    QTest::newRow("a comment naming another .dat first")
        << QByteArray("// old output: ../secret.dat\r\n../progs.dat\r\n\r\ndefs.qc\r\n") << "../progs.dat" << "progs.dat"
        << QString();
    QTest::newRow("quoted") << QByteArray("\"../progs.dat\"\r\ndefs.qc\r\n") << "../progs.dat" << "progs.dat" << QString();
    QTest::newRow("leading blanks") << QByteArray("  \t../progs.dat\r\ndefs.qc\r\n") << "../progs.dat" << "progs.dat" << QString();
    QTest::newRow("behind a block comment") << QByteArray("/* ../secret.dat */ ../out/q.dat\r\ndefs.qc\r\n")
                                            << "../out/q.dat" << "q.dat" << QString();
    QTest::newRow("a name with a space") << QByteArray("\"../my progs.dat\"\r\ndefs.qc\r\n") << "../my progs.dat"
                                         << "my progs.dat" << QString();
    QTest::newRow("climbing out of the compile folder")
        << QByteArray("../../../../progs.dat\r\ndefs.qc\r\n") << "../../../../progs.dat" << QString()
        << "Did not copy the compiled output \"../../../../progs.dat\": the path leaves the compile folder";
    QTest::newRow("climbing out on a detour")
        << QByteArray("sub/../../../../../progs.dat\r\ndefs.qc\r\n") << "../../../../progs.dat" << QString()
        << "Did not copy the compiled output \"sub/../../../../../progs.dat\": the path leaves the compile folder";
    QTest::newRow("absolute") << QByteArray("\"/tmp/progs.dat\"\r\ndefs.qc\r\n") << "../progs.dat" << QString()
                              << "Did not copy the compiled output \"/tmp/progs.dat\": the path leaves the compile folder";
    QTest::newRow("no output named") << QByteArray("// nothing here\r\n") << "../progs.dat" << QString()
                                     << "Did not copy the compiled output: the project names none";
}

void tst_BuildManager::outputFoundAsTheCompilerFindsIt()
{
    QFETCH(QByteArray, progsSrc);
    QFETCH(QString, built);
    QFETCH(QString, copied);
    QFETCH(QString, status);
    openProject();
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/progs.src"), progsSrc);
    const QDir root(m_env->dir.path());
    const auto place = [&](const QString &fromCompileFolder, const QByteArray &content) {
        const QString path = QDir::cleanPath(m_env->tlv->compileFolder() + QLatin1Char('/') + fromCompileFolder);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        m_env->writeFile(root.relativeFilePath(path), content);
    };
    place(QStringLiteral("../secret.dat"), "secret");
    place(built, "compiled");
    m_env->writeFile(QStringLiteral("quake dir/mymod/progs.dat"), "old");
    writeLog("Compile Complete\n");

    build().ReadCompileLog();
    const QDir game(QDir(m_quake).filePath(QStringLiteral("mymod")));
    QVERIFY(!game.exists(QStringLiteral("secret.dat")));
    QCOMPARE(m_main->statusLine()->currentMessage(), status);
    if (copied.isEmpty()) {
        QCOMPARE(TestEnvironment::readFile(game.filePath(QStringLiteral("progs.dat"))), QByteArray("old"));
    } else {
        QCOMPARE(TestEnvironment::readFile(game.filePath(copied)), QByteArray("compiled"));
    }
}

void tst_BuildManager::missingOutputStopsPendingRun()
{
    openProject();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    m_subsystems->build.setRunAfterCompile(true);
    writeLog("Compile Complete\n");
    build().ReadCompileLog();
    QVERIFY(m_env->prompter.asked().isEmpty());
    QVERIFY(m_subsystems->build.RunAfterCompile());
    QVERIFY(m_main->statusLine()->currentMessage().startsWith(QStringLiteral("Could not copy ")));
    QVERIFY(!QFile::exists(QDir(m_quake).filePath(QStringLiteral("mymod/progs.dat"))));
}

void tst_BuildManager::clearEmptiesTheListPressedLast_data()
{
    QTest::addColumn<int>("pressed"); // 0 Immediate, 1 and 2 the Find in Files lists
    QTest::addColumn<int>("button");
    QTest::newRow("Immediate, left button") << 0 << int(Qt::LeftButton);
    QTest::newRow("first results, middle button") << 1 << int(Qt::MiddleButton);
    QTest::newRow("second results, left button") << 2 << int(Qt::LeftButton);
}

void tst_BuildManager::clearEmptiesTheListPressedLast()
{
    QFETCH(int, pressed);
    QFETCH(int, button);
    openProject();
    writeLog("Compile Complete\n");
    build().ReadCompileLog();
    QVERIFY(build().CompileSucceeded());
    m_subsystems->projects.setProjectChanged(true);
    build().messages().append(QStringLiteral("a"));
    build().messages().append(QStringLiteral("b"));
    for (int i = 0; i < 2; ++i) {
        FindResultBatch batch;
        // A real file of the project: a left press on a result opens it.
        batch.paths = QStringList{QDir(m_src).filePath(QStringLiteral("defs.qc"))};
        batch.hits = {{0, 1}, {0, 2}};
        m_subsystems->findInFiles.results(i)->append(batch);
    }
    const auto rows = [this](int list) {
        return list == 0 ? shownRows() : m_subsystems->findInFiles.view(list - 1)->model()->rowCount();
    };
    QWidget *viewports[] = {immediate()->viewport(), m_subsystems->findInFiles.view(0)->viewport(),
                            m_subsystems->findInFiles.view(1)->viewport()};
    QTest::mousePress(viewports[pressed], Qt::MouseButton(button), {}, QPoint(2, 2));
    QCOMPARE(m_main->bottomPane().PopupListIndex, pressed);
    m_main->bottomPane().clearAction()->trigger();
    for (int list = 0; list < 3; ++list)
        QCOMPARE(rows(list) == 0, list == pressed);
    QVERIFY(m_subsystems->build.CompileSucceeded());
    QVERIFY(m_subsystems->projects.state().ProjectChanged);
}

void tst_BuildManager::executeRefusesProjectOutsideQuakeFolder()
{
    openProject(m_env->path(QStringLiteral("elsewhere")));
    m_subsystems->build.setRunAfterCompile(true);
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().Execute();
    QCOMPARE(m_env->prompter.messages(), QStringList{"Project must be in a subfolder of " + m_env->path("elsewhere") + " to be run!"});
    QVERIFY(m_subsystems->build.RunAfterCompile());
    QVERIFY(m_env->shell.runs.isEmpty());
}

void tst_BuildManager::executeCompilesChangedProject()
{
    openProject();
    m_subsystems->projects.setProjectChanged(true);
    build().Execute();
    QVERIFY(m_subsystems->build.RunAfterCompile());
    QCOMPARE(m_env->shell.runs.size(), 1);
    QCOMPARE(m_env->shell.runs.constFirst().program, build().driverPath());
    QVERIFY(m_env->prompter.asked().isEmpty());
}

void tst_BuildManager::executeOpensOptionsWhenUnset_data()
{
    QTest::addColumn<bool>("folderSet");
    QTest::addColumn<bool>("engineSet");
    QTest::newRow("no engine") << true << false;
    QTest::newRow("no Quake folder") << false << true;
}

void tst_BuildManager::executeOpensOptionsWhenUnset()
{
    QFETCH(bool, folderSet);
    QFETCH(bool, engineSet);
    openProject();
    if (engineSet)
        m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    if (!folderSet)
        m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), QString());
    m_subsystems->build.setRunAfterCompile(true);
    build().Execute();
    frmOptions *options = m_main->window().findChild<frmOptions *>();
    QVERIFY(options);
    QVERIFY(options->isVisible());
    QVERIFY(!m_subsystems->build.RunAfterCompile());
    QVERIFY(m_env->prompter.asked().isEmpty());
    QVERIFY(m_env->shell.runs.isEmpty());
}

void tst_BuildManager::executeCancelledStartsNothing()
{
    openProject();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    m_subsystems->build.setLastRunCommand(QStringLiteral("+map e1m1"));
    m_env->prompter.answerInput(QString());
    build().Execute();
    QCOMPARE(m_env->prompter.asked().size(), 1);
    QCOMPARE(m_env->prompter.asked().constFirst().text, QStringLiteral("Command to run:"));
    QCOMPARE(m_env->prompter.asked().constFirst().title, QStringLiteral("Talvik"));
    QCOMPARE(m_env->prompter.asked().constFirst().initial, QStringLiteral("+map e1m1"));
    QCOMPARE(m_subsystems->build.LastRunCommand(), QString());
    QVERIFY(m_env->shell.runs.isEmpty());
}

void tst_BuildManager::executeStartsEngine_data()
{
    QTest::addColumn<QString>("engine");  // "quake:" for a file made in the Quake folder
    QTest::addColumn<QString>("program"); // "quake:" for that file
    QTest::addColumn<QString>("qparms");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("bare name in the Quake folder") << "quake:" << "quake:" << "-nosound -width 640" << "+map e1m1"
                                                   << QStringList{"-game", "mymod", "-nosound", "-width", "640", "+map", "e1m1"};
    QTest::newRow("no extra parameters") << "quake:" << "quake:" << "" << "+map \"my map\""
                                         << QStringList{"-game", "mymod", "+map", "my map"};
    QTest::newRow("bare name on PATH") << "sh" << QStandardPaths::findExecutable("sh") << "" << "x"
                                       << QStringList{"-game", "mymod", "x"};
    QTest::newRow("full path") << "/bin/sh" << "/bin/sh" << "" << "$(rm -rf /); `y`"
                               << QStringList{"-game", "mymod", "$(rm", "-rf", "/);", "`y`"};
}

void tst_BuildManager::executeStartsEngine()
{
    QFETCH(QString, engine);
    QFETCH(QString, program);
    QFETCH(QString, qparms);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    openProject();
    const QString made = m_env->writeFile(QStringLiteral("quake dir/my engine"), "#!/bin/sh\n");
    if (engine == QLatin1String("quake:"))
        engine = QStringLiteral("my engine");
    if (program == QLatin1String("quake:"))
        program = made;
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), engine);
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("qparms"), qparms);
    m_subsystems->build.setRunAfterCompile(true);
    m_env->prompter.answerInput(command);
    build().Execute();
    QCOMPARE(m_env->shell.runs.size(), 1);
    const RecordingShell::Run run = m_env->shell.runs.constFirst();
    // Through the relay, which keeps the engine's output for the Engine tab.
    QCOMPARE(run.folder, m_quake);
    QCOMPARE(run.program, QStringLiteral(TALVIK_PROGRAM_DIR "/engine-relay"));
    QCOMPARE(run.arguments.mid(1), QStringList{program} + arguments);
    QVERIFY(run.arguments.constFirst().startsWith(m_subsystems->engine.logFolder() + QLatin1Char('/')));
    QCOMPARE(m_subsystems->build.LastRunCommand(), command);
    QVERIFY(!m_subsystems->build.RunAfterCompile());

    // The next run offers the last command.
    m_env->prompter.answerInput(command);
    build().Execute();
    QCOMPARE(m_env->prompter.asked().constLast().initial, command);
    QCOMPARE(m_env->shell.runs.size(), 2);
}

void tst_BuildManager::executeReportsMissingEngine()
{
    openProject();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("winquake.exe"));
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    build().Execute();
    QCOMPARE(m_env->prompter.messages(), QStringList{"Engine not found: winquake.exe"});
    QVERIFY(m_env->shell.runs.isEmpty());
}

void tst_BuildManager::runAfterCompileExecutes()
{
    openProject();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    const QString built = QDir::cleanPath(m_env->tlv->compileFolder() + QStringLiteral("/../progs.dat"));
    QDir().mkpath(QFileInfo(built).absolutePath());
    m_env->writeFile(QDir(m_env->dir.path()).relativeFilePath(built), "compiled");

    // A failed compile keeps the run pending ...
    m_subsystems->build.setRunAfterCompile(true);
    writeLog("ERROR: defs.qc(1): x\n");
    build().ReadCompileLog();
    QVERIFY(m_subsystems->build.RunAfterCompile());
    QVERIFY(m_env->prompter.asked().isEmpty());

    // ... and the next good one starts it, even from the Compile command.
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    writeLog("Compile Complete\n");
    build().ReadCompileLog();
    QCOMPARE(m_env->shell.runs.size(), 1);
    QCOMPARE(m_env->shell.runs.constFirst().arguments.mid(2), (QStringList{"-game", "mymod", "+map", "start"}));
    QVERIFY(!m_subsystems->build.RunAfterCompile());
}

void tst_BuildManager::executeOffersAnExampleFirst()
{
    openProject();
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    QCOMPARE(build().LastRunCommand(), QString());
    m_env->prompter.answerInput(QString());
    build().Execute();
    QCOMPARE(m_env->prompter.asked().constLast().initial, QStringLiteral("+map start"));
    // A Cancel empties the last command: the example comes back.
    m_env->prompter.answerInput(QString());
    build().Execute();
    QCOMPARE(m_env->prompter.asked().constLast().initial, QStringLiteral("+map start"));
    QVERIFY(m_env->shell.runs.isEmpty());
}

void tst_BuildManager::executeSaysWhatGameDataIsMissing_data()
{
    QTest::addColumn<QStringList>("removed"); // from quake/id1
    QTest::addColumn<QList<int>>("answers");  // of two Executes: -1 not asked, 0 No, 1 Yes
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("started");         // engines started in all
    QTest::newRow("the registered game: nothing asked") << QStringList{} << QList<int>{-1, -1} << "" << 2;
    QTest::newRow("shareware only, not started") << QStringList{"pak1.pak"} << QList<int>{0, 0}
                                                 << "lacks id1/pak1.pak" << 0;
    QTest::newRow("shareware only, started anyway, asked once")
        << QStringList{"pak1.pak"} << QList<int>{1, -1} << "shareware pak0.pak alone is not enough" << 2;
    QTest::newRow("no data at all, asked again after a No")
        << QStringList{"pak0.pak", "pak1.pak"} << QList<int>{0, 1} << "lacks id1/pak0.pak and id1/pak1.pak" << 1;
    QTest::newRow("data in capitals, as copied from a CD") << QStringList{"rename"} << QList<int>{-1, -1} << "" << 2;
}

void tst_BuildManager::executeSaysWhatGameDataIsMissing()
{
    QFETCH(QStringList, removed);
    QFETCH(QList<int>, answers);
    QFETCH(QString, says);
    QFETCH(int, started);
    openProject();
    const QDir id1(QDir(m_quake).filePath(QStringLiteral("id1")));
    for (const QString &pak : removed) {
        if (pak == QLatin1String("rename")) {
            QVERIFY(QFile::rename(id1.filePath(QStringLiteral("pak0.pak")), id1.filePath(QStringLiteral("PAK0.PAK"))));
            QVERIFY(QFile::rename(id1.filePath(QStringLiteral("pak1.pak")), id1.filePath(QStringLiteral("PAK1.PAK"))));
        } else {
            QVERIFY(QFile::remove(id1.filePath(pak)));
        }
    }
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("sh"));
    int asked = 0;
    for (const int answer : answers) {
        if (answer >= 0) {
            m_env->prompter.answerMessage(answer ? Prompter::Answer::Yes : Prompter::Answer::No);
            ++asked;
        }
        if (answer != 0)
            m_env->prompter.answerInput(QStringLiteral("+map start"));
        build().Execute();
    }
    QCOMPARE(m_env->prompter.messages().size(), asked);
    for (const QString &message : m_env->prompter.messages()) {
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("into ") + id1.path()), qPrintable(message));
        QVERIFY(message.endsWith(QStringLiteral("Start the engine anyway?")));
    }
    for (const ScriptedPrompter::Asked &question : m_env->prompter.asked()) {
        if (question.kind == ScriptedPrompter::Kind::Message)
            QCOMPARE(question.buttons, Prompter::Buttons::YesNo);
    }
    QCOMPARE(int(m_env->shell.runs.size()), started);
    QCOMPARE(m_env->prompter.pendingAnswers(), 0);
}

QTEST_MAIN(tst_BuildManager)
#include "tst_buildmanager.moc"
