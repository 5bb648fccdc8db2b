// SPDX-License-Identifier: GPL-3.0-or-later
// Execute with the engine's output captured: the real relay runs a stub
// engine (or Debian's quakespasm) and the Engine tab follows its log.
#include "common/BottomPane.h"
#include "app/Subsystems.h"
#include "build/BuildManager.h"
#include "build/EngineConsole.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/DesktopShell.h"
#include "project/ProjectManager.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>

class tst_EngineConsole : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stubEngineShownInOrder();
    void locationsOpenWhenClicked_data();
    void locationsOpenWhenClicked();
    void failuresShown_data();
    void failuresShown();
    void clearEmptiesTheCapturedText();
    void engineOutlivesTheWindow();
    void missingRelayStillRunsTheEngine();
    void realQuakespasmWithoutGameData();
    void failureBringsTheTabForward();

private:
    // Runs Execute with the engine at path and the command typed, and waits
    // until the relay has said how the engine ended.
    void execute(const QString &engine, const QString &command = QStringLiteral("+map start"));
    QString stubEngine(const QByteArray &body);
    QStringList shown() const { return m_subsystems->engine.output().texts(); }
    void click(int row);
    int rowOf(const QString &text) const;

    DesktopShell m_shell;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
    QString m_quake;
    QString m_src;
};

void tst_EngineConsole::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The real shell, so the relay and the engine really run.
    m_env->useShell(m_shell);
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
    m_subsystems->engine.setLogFolder(m_env->path(QStringLiteral("state/engine")));
    m_main->window().resize(800, 600);
    m_main->window().show();

    m_quake = m_env->path(QStringLiteral("quake dir"));
    m_src = m_env->path(QStringLiteral("quake dir/mymod/src"));
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_quake);
    QByteArray weapons;
    for (int i = 1; i <= 150; ++i)
        weapons += "// line " + QByteArray::number(i) + "\r\n";
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/progs.src"), "../progs.dat\r\ndefs.qc\r\nsub/weapons.qc\r\n");
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/defs.qc"),
                     "void() W_FireAxe;\r\nfloat x;\r\n\r\nvoid() W_FireAxe =\r\n{\r\n\tx = 1;\r\n};\r\n"
                     "void() W_Elsewhere;\r\n");
    // Line 151: a definition only the code index knows to look for here.
    m_env->writeFile(QStringLiteral("quake dir/mymod/src/sub/weapons.qc"), weapons + "void() W_Elsewhere = {};\r\n");
    // The registered game's data, so that Execute asks nothing about it.
    m_env->writeFile(QStringLiteral("quake dir/id1/pak0.pak"), "PACK");
    m_env->writeFile(QStringLiteral("quake dir/id1/pak1.pak"), "PACK");
    QVERIFY(m_subsystems->projects.LoadProject(QDir(m_src).filePath(QStringLiteral("progs.src"))));
    m_subsystems->projects.setProjectChanged(false);
}

void tst_EngineConsole::cleanup()
{
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join('\n')));
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

QString tst_EngineConsole::stubEngine(const QByteArray &body)
{
    const QString path = m_env->writeFile(QStringLiteral("quake dir/stub engine"), "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

void tst_EngineConsole::execute(const QString &engine, const QString &command)
{
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), engine);
    m_env->prompter.answerInput(command);
    m_subsystems->build.Execute();
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->engine.following(), 30000);
}

void tst_EngineConsole::click(int row)
{
    QListView *view = m_subsystems->engine.view();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

int tst_EngineConsole::rowOf(const QString &text) const
{
    return int(m_subsystems->engine.output().texts().indexOf(text));
}

void tst_EngineConsole::stubEngineShownInOrder()
{
    const QString engine = stubEngine("echo \"started in $(pwd)\"\n"
                                      "echo 'weapons.qc:120: something went wrong'\n"
                                      "echo 'on the error stream' >&2\n"
                                      "echo '    defs.qc : W_FireAxe'\n"
                                      "printf 'no line feed at the end'\n"
                                      "exit 3");
    execute(engine);
    QCOMPARE(shown(), (QStringList{"> '" + engine + "' -game mymod +map start",
                                   "started in " + m_quake,
                                   "weapons.qc:120: something went wrong",
                                   "on the error stream",
                                   "    defs.qc : W_FireAxe",
                                   "no line feed at the end",
                                   "The engine exited with code 3"}));
    // Not only the code: the engine's last line that reads as a complaint.
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("The engine exited with code 3: on the error stream"));
    QCOMPARE(m_main->bottomPane().currentIndex(), m_subsystems->engine.tabIndex());
    QCOMPARE(m_main->bottomPane().tabText(m_subsystems->engine.tabIndex()), QStringLiteral("Engine"));
    // The tab comes after Immediate and the two Find in Files lists.
    QVERIFY(m_subsystems->engine.tabIndex() >= 3);
    QVERIFY(m_env->prompter.messages().isEmpty());
}

void tst_EngineConsole::locationsOpenWhenClicked_data()
{
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QString>("file"); // below the project folder, empty when nothing opens
    QTest::addColumn<int>("line");     // 1-based
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("indexed"); // the code index has read the project
    QTest::newRow("file:line") << QByteArray("weapons.qc:120: bad") << "sub/weapons.qc" << 120 << "" << false;
    QTest::newRow("file(line)") << QByteArray("sub/weapons.qc(7)") << "sub/weapons.qc" << 7 << "" << false;
    QTest::newRow("stack line, searched") << QByteArray("    defs.qc : W_FireAxe") << "defs.qc" << 4 << "" << false;
    QTest::newRow("stack line, indexed") << QByteArray("    defs.qc : W_FireAxe") << "defs.qc" << 4 << "" << true;
    QTest::newRow("prototype only, searched") << QByteArray("defs.qc : W_Elsewhere") << "defs.qc" << 8 << "" << false;
    QTest::newRow("defined elsewhere, indexed") << QByteArray("defs.qc : W_Elsewhere") << "sub/weapons.qc" << 151 << ""
                                                << true;
    QTest::newRow("function not in the file") << QByteArray("defs.qc : W_Gone") << "defs.qc" << 1
                                              << "W_Gone is not in defs.qc" << true;
    QTest::newRow("file not in the project") << QByteArray("other.qc:3") << "" << 0 << "Not found in the project: other.qc"
                                             << false;
}

void tst_EngineConsole::locationsOpenWhenClicked()
{
    QFETCH(QByteArray, printed);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, status);
    QFETCH(bool, indexed);
    if (indexed) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->codeIndex.snapshot().declarations("W_Elsewhere").isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->codeIndex.isBusy(), 20000);
    } else {
        // The whole-word search of the printed file, as without an index.
        m_subsystems->engine.setCodeIndex(nullptr);
    }
    execute(stubEngine("echo 'plain text'\necho '" + printed + "'"));
    // A line naming no place opens nothing.
    click(rowOf(QStringLiteral("plain text")));
    QVERIFY(!m_subsystems->documents.activeDocument());

    click(rowOf(QString::fromLatin1(printed)));
    frmDocument *document = m_subsystems->documents.activeDocument();
    if (file.isEmpty()) {
        QVERIFY(!document);
    } else {
        QVERIFY(document);
        QCOMPARE(document->name(), QDir(m_src).filePath(file));
        int caretLine = -1;
        int column = -1;
        QTRY_VERIFY((document->rtfText()->getCursorPosition(&caretLine, &column), caretLine == line - 1));
    }
    if (!status.isEmpty())
        QCOMPARE(m_main->statusLine()->currentMessage(), status);
}

void tst_EngineConsole::failuresShown_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: a file that cannot run
    QTest::addColumn<QString>("status");
    QTest::newRow("exit 0 is no failure") << QByteArray("echo fine") << "";
    QTest::newRow("killed") << QByteArray("kill -KILL $$") << "The engine crashed";
    QTest::newRow("killed after saying why") << QByteArray("echo 'Sys_Error: out of memory'\nkill -KILL $$")
                                             << "The engine crashed: Sys_Error: out of memory";
    QTest::newRow("cannot run") << QByteArray() << "The engine could not be started: ";
    QTest::newRow("the reason before progress and rules")
        << QByteArray("echo 'Host_Error: PR_LoadProgs: no progs.dat'\necho 'Shutting down...'\n"
                      "echo '100%'\necho\necho '====='\nexit 1")
        << "The engine exited with code 1: Host_Error: PR_LoadProgs: no progs.dat";
    QTest::newRow("nothing said but the code") << QByteArray("echo\necho '...'\nexit 2") << "The engine exited with code 2";
}

void tst_EngineConsole::failuresShown()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, status);
    QString engine;
    if (script.isEmpty())
        engine = m_env->writeFile(QStringLiteral("quake dir/not a program"), "\x7f" "ELF nothing");
    else
        engine = stubEngine(script);
    execute(engine);
    const QString last = shown().constLast();
    const QString message = m_main->statusLine()->currentMessage();
    if (status.isEmpty()) {
        QCOMPARE(last, QStringLiteral("The engine exited with code 0"));
        QCOMPARE(message, QString());
    } else {
        // The tab's closing line, with the engine's reason after it when it gave one.
        QVERIFY2(message.startsWith(status), qPrintable(message));
        QVERIFY2(message.startsWith(last), qPrintable(last));
    }
    QCOMPARE(shown().constFirst(), QStringLiteral("> '") + engine + QStringLiteral("' -game mymod +map start"));
}

void tst_EngineConsole::clearEmptiesTheCapturedText()
{
    execute(stubEngine("echo one\necho two"));
    QCOMPARE(shown().size(), 4);
    BottomPane &pane = m_main->bottomPane();
    pane.clearList(m_subsystems->engine.tabIndex());
    QCOMPARE(m_subsystems->engine.view()->model()->rowCount(), 0);
    // The Immediate list is another list and keeps its lines.
    m_subsystems->build.messages().append(QStringLiteral("kept"));
    pane.clearList(m_subsystems->engine.tabIndex());
    QCOMPARE(m_subsystems->build.messages().rowCount(), 1);
}

void tst_EngineConsole::engineOutlivesTheWindow()
{
    const QString marker = m_env->path(QStringLiteral("engine still ran"));
    const QString engine = stubEngine("echo begun\nsleep 1\necho later\ntouch '" + marker.toLocal8Bit() + "'");
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), engine);
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    m_subsystems->build.Execute();
    // The window goes while the engine runs.
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("begun")), 20000);
    QVERIFY(m_subsystems->engine.following());
    const QString log = QDir(m_subsystems->engine.logFolder()).entryList({"*.log"}, QDir::Files).value(0);
    QVERIFY(!log.isEmpty());
    m_subsystems.reset();
    m_main.reset();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);
    const QString logPath = QDir(m_env->path(QStringLiteral("state/engine"))).filePath(log);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(logPath + QStringLiteral(".status")), 20000);
    QCOMPARE(TestEnvironment::readFile(logPath),
             "> '" + engine.toLocal8Bit() + "' -game mymod +map start\nbegun\nlater\nThe engine exited with code 0\n");
}

void tst_EngineConsole::missingRelayStillRunsTheEngine()
{
    const QString programFolder = m_env->path(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programFolder));
    m_env->tlv->setProgramFolder(programFolder);
    const QString marker = m_env->path(QStringLiteral("ran"));
    const QString engine = stubEngine("touch '" + marker.toLocal8Bit() + "'");
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), engine);
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    m_subsystems->build.Execute();
    QVERIFY(!m_subsystems->engine.following());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);
    QCOMPARE(shown().size(), 2);
    QCOMPARE(shown().at(1), "The engine's output is not shown: " + QDir(programFolder).filePath("engine-relay") + " is missing");
}

void tst_EngineConsole::realQuakespasmWithoutGameData()
{
    const QString quakespasm = QStandardPaths::findExecutable(QStringLiteral("quakespasm"), {"/usr/games", "/usr/bin"});
    if (quakespasm.isEmpty())
        QSKIP("quakespasm is not installed (scripts/setup installs it)");
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), quakespasm);
    // Without game data: Execute says so, and the user goes on all the same.
    QVERIFY(QFile::remove(QDir(m_quake).filePath(QStringLiteral("id1/pak0.pak"))));
    QVERIFY(QFile::remove(QDir(m_quake).filePath(QStringLiteral("id1/pak1.pak"))));
    m_env->prompter.answerMessage(Prompter::Answer::Yes);
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    m_subsystems->build.Execute();
    QCOMPARE(m_env->prompter.messages().size(), 1);
    QVERIFY(m_env->prompter.messages().constFirst().contains(QStringLiteral("pak1.pak")));
    // Execute is back while the engine still has to say how it ended: the
    // window goes on while the tab fills.
    QVERIFY(m_subsystems->engine.following());
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->engine.following(), 60000);
    const QStringList lines = shown();
    QCOMPARE(lines.constFirst(), "> " + quakespasm + " -game mymod +map start");
    QVERIFY2(!lines.filter(QStringLiteral("You must have the registered version to use modified games")).isEmpty(),
             qPrintable(lines.join('\n')));
    const QString last = lines.constLast();
    QVERIFY2(last.startsWith(QStringLiteral("The engine exited with code ")) && last != "The engine exited with code 0",
             qPrintable(lines.join('\n')));
    // The status bar says why, in the engine's own words.
    const QString message = m_main->statusLine()->currentMessage();
    QVERIFY2(message.startsWith(last + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("registered version")), qPrintable(message));
}

// A run that fails while the user looks at another tab brings the Engine
// tab back, scrolled to its end, where the reason is.
void tst_EngineConsole::failureBringsTheTabForward()
{
    const QString engine = stubEngine("i=0\nwhile [ $i -lt 300 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                                      "sleep 1\necho 'Host_Error: bad things'\nexit 1");
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakeengine"), engine);
    m_env->prompter.answerInput(QStringLiteral("+map start"));
    m_subsystems->build.Execute();
    BottomPane &pane = m_main->bottomPane();
    QCOMPARE(pane.currentIndex(), m_subsystems->engine.tabIndex());
    pane.setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_subsystems->engine.following(), 30000);
    QCOMPARE(pane.currentIndex(), m_subsystems->engine.tabIndex());
    QListView *view = m_subsystems->engine.view();
    QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("The engine exited with code 1: Host_Error: bad things"));
}

QTEST_MAIN(tst_EngineConsole)
#include "tst_engineconsole.moc"
