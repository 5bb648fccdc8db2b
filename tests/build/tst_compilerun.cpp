// SPDX-License-Identifier: GPL-3.0-or-later
// Compile and Execute end to end: the real compiler driver and fteqcc, and
// a stub engine that records how it was started.
#include "common/ActionIds.h"
#include "app/Subsystems.h"
#include "build/BuildManager.h"
#include "documents/CompileMarkers.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/DesktopShell.h"
#include "project/ProjectManager.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QListView>
#include <QStatusBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <csignal>

namespace {

// Whether pid runs; a zombie has ended, whoever is yet to collect it.
bool running(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace

class tst_CompileRun : public QObject
{
    Q_OBJECT
private slots:
    void chosenCompilerBuilds();
    void oldCompilerIsExplained();
    void init();
    void cleanup();
    void errorOpensTheFileAtTheLine();
    void cleanCompileCopiesIntoGameFolder_data();
    void cleanCompileCopiesIntoGameFolder();
    void executeRunsTheEngine_data();
    void executeRunsTheEngine();
    void stopEndsDriverAndCompiler_data();
    void stopEndsDriverAndCompiler();

private:
    void openProject(const QByteArray &secondFile, const QByteArray &outputLines = "../progs.dat");
    void waitForCompile();

    DesktopShell m_shell;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
    QString m_quake;
    QString m_src;
};

void tst_CompileRun::init()
{
    // A check failed in cleanup() leaves the last test's subsystems for here.
    m_subsystems.reset();
    m_main.reset();
    if (QStandardPaths::findExecutable(QStringLiteral("fteqcc")).isEmpty())
        QSKIP("fteqcc is not installed (scripts/setup installs it)");
    m_env = std::make_unique<TestEnvironment>();
    // The real shell, so the driver and the engine really run.
    m_env->useShell(m_shell);
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
    m_subsystems->engine.setLogFolder(m_env->path(QStringLiteral("state/engine")));
    m_quake = m_env->path(QStringLiteral("quake $dir; 'x'"));
    // The registered game's data, so Execute has nothing to warn about.
    m_env->writeFile(QStringLiteral("quake $dir; 'x'/id1/pak0.pak"), "PACK");
    m_env->writeFile(QStringLiteral("quake $dir; 'x'/id1/pak1.pak"), "PACK");
    m_src = QDir(m_quake).filePath(QStringLiteral("my mod/src"));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_quake);
}

void tst_CompileRun::cleanup()
{
    qunsetenv("TALVIK_QCC");
    if (m_env)
        QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join('\n')));
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

void tst_CompileRun::openProject(const QByteArray &secondFile, const QByteArray &outputLines)
{
    const QString base = QDir(m_env->dir.path()).relativeFilePath(m_src) + QLatin1Char('/');
    m_env->writeFile(base + QStringLiteral("progs.src"), outputLines + "\r\n\r\ndefs.qc\r\nsub/b.qc\r\n");
    m_env->writeFile(base + QStringLiteral("defs.qc"), "float x;\r\nvoid() main = {};\r\n");
    m_env->writeFile(base + QStringLiteral("sub/b.qc"), secondFile);
    QVERIFY(m_subsystems->projects.LoadProject(QDir(m_src).filePath(QStringLiteral("progs.src"))));
    QVERIFY(m_subsystems->projects.state().ProjectInQuakeFolder);
    QCOMPARE(m_subsystems->projects.state().ProjectGameDir, QStringLiteral("my mod"));
}

void tst_CompileRun::waitForCompile()
{
    QVERIFY(m_subsystems->build.timer1()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->build.timer1()->isActive(), 60000);
}

void tst_CompileRun::errorOpensTheFileAtTheLine()
{
    openProject("void() foo =\r\n{\r\n\tlocal float a;\r\n\tb = 2;\r\n};\r\n");
    m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    m_subsystems->build.Compile();
    waitForCompile();

    QVERIFY(!m_subsystems->build.CompileSucceeded());
    const QAbstractItemModel *shown = m_subsystems->build.immediate()->model();
    QCOMPARE(shown->match(shown->index(0, 0), Qt::DisplayRole, QStringLiteral("sub/b.qc"), -1, Qt::MatchExactly).size(), 1);
    QString lastError;
    for (int i = 0; i < shown->rowCount(); ++i) {
        const QString text = shown->index(i, 0).data().toString();
        if (text.startsWith(QLatin1String("ERROR")))
            lastError = text;
    }
    QVERIFY2(lastError.startsWith(QStringLiteral("ERROR: sub/b.qc(4): ")), qPrintable(lastError));
    frmDocument *document = m_subsystems->documents.activeDocument();
    QVERIFY(document);
    QCOMPARE(document->name(), QDir(m_src).filePath(QStringLiteral("sub/b.qc")));
    QCOMPARE(document->message(), lastError);
    int line = -1;
    int column = -1;
    QTRY_VERIFY((document->rtfText()->getCursorPosition(&line, &column), line == 3));
    QVERIFY(!QFile::exists(QDir(m_quake).filePath(QStringLiteral("my mod/progs.dat"))));
    // The real compiler's error is marked where it says, with its text under the line.
    QTRY_VERIFY(document->rtfText()->markersAtLine(3) & (1 << CompileMarkers::errorMarker));
    const QString place = QStringLiteral("ERROR: sub/b.qc(4): ");
    QVERIFY(document->rtfText()->annotation(3).split(QLatin1Char('\n')).contains(QStringLiteral("Error: ") + lastError.mid(place.size())));
}

// However the output line is written, the file the compiler wrote is the
// one that reaches the game folder, under its own name.
void tst_CompileRun::cleanCompileCopiesIntoGameFolder_data()
{
    QTest::addColumn<QByteArray>("outputLines");
    QTest::addColumn<QString>("built"); // from the compile folder
    QTest::newRow("plain") << QByteArray("../progs.dat") << "../progs.dat";
    QTest::newRow("a name with a space") << QByteArray("\"../my progs.dat\"") << "../my progs.dat";
    QTest::newRow("quoted with leading blanks") << QByteArray(" \t\"../progs.dat\"") << "../progs.dat";
    QTest::newRow("a comment naming a .dat first") << QByteArray("// was ../old.dat\r\n../progs.dat") << "../progs.dat";
}

void tst_CompileRun::cleanCompileCopiesIntoGameFolder()
{
    QFETCH(QByteArray, outputLines);
    QFETCH(QString, built);
    openProject("void() foo = { x = 2; };\r\n", outputLines);
    const QByteArray sourceBefore = TestEnvironment::readFile(QDir(m_src).filePath(QStringLiteral("sub/b.qc")));
    m_subsystems->projects.setProjectChanged(true);
    m_subsystems->build.Compile();
    waitForCompile();

    QVERIFY2(m_subsystems->build.CompileSucceeded(), qPrintable(m_main->statusLine()->currentMessage()));
    QVERIFY(!m_subsystems->projects.state().ProjectChanged);
    QCOMPARE(m_main->statusLine()->currentMessage(), QString());
    const QByteArray copied = TestEnvironment::readFile(QDir(m_quake).filePath(QStringLiteral("my mod/") + QFileInfo(built).fileName()));
    QVERIFY(copied.size() > 100);
    QCOMPARE(copied, TestEnvironment::readFile(QDir::cleanPath(m_env->tlv->compileFolder() + QLatin1Char('/') + built)));
    QCOMPARE(TestEnvironment::readFile(QDir(m_src).filePath(QStringLiteral("sub/b.qc"))), sourceBefore);
    // The compile saved the project first, and left its unchanged list byte for byte as it was.
    QCOMPARE(TestEnvironment::readFile(QDir(m_src).filePath(QStringLiteral("progs.src"))),
             outputLines + "\r\n\r\ndefs.qc\r\nsub/b.qc\r\n");
    // fteqcc's own files stay out of the project.
    QVERIFY(!QFile::exists(QDir(m_src).filePath(QStringLiteral("fteqcc.log"))));
    QVERIFY(!QFile::exists(QDir(m_src).filePath(QStringLiteral("progs.lno"))));
}

void tst_CompileRun::executeRunsTheEngine_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("after a compile when sources changed") << true;
    QTest::newRow("directly otherwise") << false;
}

void tst_CompileRun::executeRunsTheEngine()
{
    QFETCH(bool, changed);
    openProject("void() foo = { x = 2; };\r\n");
    const QString record = m_env->path(QStringLiteral("engine.txt"));
    const QString engine = QDir(m_quake).filePath(QStringLiteral("eng ine"));
    QFile script(engine);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + record.toLocal8Bit() + ".tmp'\nmv '"
                 + record.toLocal8Bit() + ".tmp' '" + record.toLocal8Bit() + "'\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), QStringLiteral("eng ine"));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("qparms"), QStringLiteral("-nosound"));
    m_subsystems->projects.setProjectChanged(changed);
    m_env->prompter.answerInput(QStringLiteral("+map \"e1 m1\""));

    m_subsystems->build.Execute();
    if (changed) {
        QVERIFY(m_env->prompter.asked().isEmpty());
        waitForCompile();
        QVERIFY(QFile::exists(QDir(m_quake).filePath(QStringLiteral("my mod/progs.dat"))));
    } else {
        QVERIFY(!m_subsystems->build.timer1()->isActive());
        QVERIFY(!QFile::exists(m_subsystems->build.logPath()));
    }
    QCOMPARE(m_env->prompter.asked().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    const QByteArray expected = m_quake.toLocal8Bit() + "\n[-game]\n[my mod]\n[-nosound]\n[+map]\n[e1 m1]\n";
    QCOMPARE(TestEnvironment::readFile(record), expected);
    QVERIFY(!m_subsystems->build.RunAfterCompile());
}

// The compiler chosen in Options > Compiler builds every compile, with its
// extra arguments; TALVIK_QCC still decides for scripts.
void tst_CompileRun::chosenCompilerBuilds()
{
    openProject("void() foo = { x = 2; };\r\n");
    const auto stub = [this](const QString &name) {
        const QString record = m_env->path(name + QStringLiteral(".args"));
        const QString path = m_env->writeFile(QStringLiteral("my bin/") + name,
                                              "#!/bin/sh\necho \"$@\" > '" + record.toLocal8Bit()
                                                  + "'\necho data > progs.dat\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return std::make_pair(path, record);
    };
    const auto [chosen, chosenRecord] = stub(QStringLiteral("current qcc"));
    const auto [scripted, scriptedRecord] = stub(QStringLiteral("scripted qcc"));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("qcc"), chosen);
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("qccargs"), QStringLiteral("-Fautoproto \"-DA B\""));

    m_subsystems->build.Compile();
    waitForCompile();
    QVERIFY(m_subsystems->build.CompileSucceeded());
    const QByteArray arguments = TestEnvironment::readFile(chosenRecord).trimmed();
    QVERIFY2(arguments.endsWith(" -Fautoproto -DA B"), arguments.constData());

    qputenv("TALVIK_QCC", QFile::encodeName(scripted));
    m_subsystems->build.Compile();
    waitForCompile();
    QVERIFY(QFile::exists(scriptedRecord));
}

// Debian's fteqcc stops on a "#0:" builtin; the user is told why, and where
// to choose a compiler that builds it.
void tst_CompileRun::oldCompilerIsExplained()
{
    openProject("enum { RED, GREEN };\r\nvoid(string s) say = #0:say;\r\n");
    m_subsystems->build.Compile();
    waitForCompile();
    QVERIFY(!m_subsystems->build.CompileSucceeded());
    const QString status = m_main->statusLine()->currentMessage();
    QVERIFY2(status.startsWith(QStringLiteral("The compiler fteqcc (reports no version, ")), qPrintable(status));
    QVERIFY2(status.endsWith(QStringLiteral(" is older than this code: it does not understand builtins numbered with "
                                            "a name (\"#0:name\") (sub/b.qc line 2). Current QuakeC compilers build it: "
                                            "choose a current FTEQCC in Options > Compiler.")),
             qPrintable(status));
}

void tst_CompileRun::stopEndsDriverAndCompiler_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("Build > Stop") << false;
    QTest::newRow("the program exits") << true;
}

void tst_CompileRun::stopEndsDriverAndCompiler()
{
    QFETCH(bool, byExit);
    openProject("void() foo = { x = 2; };\r\n");
    // A compiler that hangs, saying who it and its driver are.
    const QString pids = m_env->path(QStringLiteral("pids"));
    const QString compiler = m_env->writeFile(QStringLiteral("bin/hangqcc"),
                                              "#!/bin/sh\necho $$ $PPID > '" + pids.toLocal8Bit() + ".tmp'\nmv '"
                                                  + pids.toLocal8Bit() + ".tmp' '" + pids.toLocal8Bit() + "'\nexec sleep 120\n");
    QFile::setPermissions(compiler, QFile::permissions(compiler) | QFile::ExeOwner);
    qputenv("TALVIK_QCC", QFile::encodeName(compiler));
    m_subsystems->projects.setProjectChanged(true);
    m_subsystems->build.setRunAfterCompile(true);

    m_subsystems->build.Compile();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pids), 30000);
    const QList<QByteArray> ids = TestEnvironment::readFile(pids).trimmed().split(' ');
    QCOMPARE(ids.size(), 2);
    const qint64 compilerPid = ids.at(0).toLongLong();
    const qint64 driverPid = ids.at(1).toLongLong();
    QVERIFY(running(compilerPid));
    QVERIFY(running(driverPid));
    QAction *stop = m_main->action(ActionIds::BuildStop);
    QVERIFY(stop->isEnabled());

    if (byExit) {
        // The window's subsystems go with it when the program ends.
        m_subsystems.reset();
    } else {
        m_subsystems->build.Stop();
        QVERIFY(!stop->isEnabled());
        QVERIFY(!m_subsystems->build.timer1()->isActive());
        QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("Compile stopped"));
        QVERIFY(m_subsystems->projects.state().ProjectChanged);
        QVERIFY(!m_subsystems->build.RunAfterCompile());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!running(driverPid) && !running(compilerPid), 15000);
    // A stopped driver writes no log.
    QVERIFY(!QFile::exists(QDir(m_env->tlv->compileFolder()).filePath(QStringLiteral("immediate.log"))));
}

QTEST_MAIN(tst_CompileRun)
#include "tst_compilerun.moc"
