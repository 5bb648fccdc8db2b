// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the engine's output: the places its lines name, the run's status
// and the log that grows while it is read.
#include "core/EngineLocation.h"
#include "core/EngineLogReader.h"
#include "core/EngineRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_EngineOutput : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void resolve_data();
    void resolve();
    void functionLine_data();
    void functionLine();
    void statusRoundTrip_data();
    void statusRoundTrip();
    void statusRejects_data();
    void statusRejects();
    void commandLine_data();
    void commandLine();
    void meaningfulLines_data();
    void meaningfulLines();
    void readsAsError_data();
    void readsAsError();
    void reasonOf_data();
    void reasonOf();
    void logReaderFollowsAGrowingLog();
    void logReaderDecodes_data();
    void logReaderDecodes();
};

void tst_EngineOutput::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // 0 none, 1 line, 2 function
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("function");
    QTest::newRow("file:line") << "weapons.qc:120" << 1 << "weapons.qc" << 120 << "";
    QTest::newRow("file:line inside text") << "Host_Error: weapons.qc:120: bad thing" << 1 << "weapons.qc" << 120 << "";
    QTest::newRow("file(line)") << "error in sub/items.qc(7) here" << 1 << "sub/items.qc" << 7 << "";
    QTest::newRow("upper-case extension") << "DEFS.QC:3" << 1 << "DEFS.QC" << 3 << "";
    QTest::newRow("header file") << "math.qh(12)" << 1 << "math.qh" << 12 << "";
    QTest::newRow("backslashes") << "src\\client.qc:44" << 1 << "src\\client.qc" << 44 << "";
    QTest::newRow("drive letter") << "C:\\mod\\client.qc:44" << 1 << "C:\\mod\\client.qc" << 44 << "";
    QTest::newRow("stack line") << "  weapons.qc : W_FireAxe" << 2 << "weapons.qc" << 0 << "W_FireAxe";
    QTest::newRow("stack line padded") << "    ai.qc : ai_run" << 2 << "ai.qc" << 0 << "ai_run";
    QTest::newRow("stack line with blanks in the path") << "/q/my mod/src/ai.qc : ai_run" << 2 << "/q/my mod/src/ai.qc" << 0
                                                        << "ai_run";
    QTest::newRow("stack line with more after it") << "world.qc : worldspawn statement 12" << 2 << "world.qc" << 0
                                                   << "worldspawn";
    QTest::newRow("line zero is no line") << "weapons.qc:0" << 0 << "" << 0 << "";
    QTest::newRow("not QuakeC") << "gl_vidsdl.c:120" << 0 << "" << 0 << "";
    QTest::newRow("web address") << "see http://example.com:80/x" << 0 << "" << 0 << "";
    QTest::newRow("plain text") << "You must have the registered version to use modified games" << 0 << "" << 0 << "";
    QTest::newRow("no function name") << "weapons.qc : " << 0 << "" << 0 << "";
    QTest::newRow("colon without blanks and no number") << "weapons.qc:W_FireAxe" << 0 << "" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "" << 0 << "";
}

void tst_EngineOutput::parse()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, function);
    const EngineLocation location = EngineLocation::parse(text);
    QCOMPARE(int(location.kind), kind);
    QCOMPARE(location.isValid(), kind != 0);
    QCOMPARE(location.file, file);
    QCOMPARE(location.line, line);
    QCOMPARE(location.function, function);
}

void tst_EngineOutput::resolve_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QStringList>("entries"); // below the project folder
    QTest::addColumn<QString>("expected");    // below the temporary folder, empty for none
    QTest::newRow("below the project folder") << "weapons.qc" << QStringList{"weapons.qc"} << "src/weapons.qc";
    QTest::newRow("in a subfolder") << "sub/items.qc" << QStringList{} << "src/sub/items.qc";
    QTest::newRow("backslashes") << "sub\\items.qc" << QStringList{} << "src/sub/items.qc";
    QTest::newRow("absolute") << "<dir>/other/far.qc" << QStringList{} << "other/far.qc";
    QTest::newRow("absolute, missing") << "<dir>/other/none.qc" << QStringList{} << "";
    QTest::newRow("by the entry's tail") << "items.qc" << QStringList{"sub/items.qc"} << "src/sub/items.qc";
    QTest::newRow("tail ignores case") << "ITEMS.QC" << QStringList{"sub/items.qc"} << "src/sub/items.qc";
    QTest::newRow("two entries of that name") << "twice.qc" << QStringList{"a/twice.qc", "b/twice.qc"} << "";
    QTest::newRow("nowhere") << "gone.qc" << QStringList{"weapons.qc"} << "";
    QTest::newRow("a tail that is not a whole name") << "ems.qc" << QStringList{"sub/items.qc"} << "";
}

void tst_EngineOutput::resolve()
{
    QFETCH(QString, printed);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("src"));
    for (const char *name : {"src/weapons.qc", "src/sub/items.qc", "other/far.qc", "src/a/twice.qc", "src/b/twice.qc"}) {
        const QString path = dir.filePath(QLatin1String(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    printed.replace(QStringLiteral("<dir>"), dir.path());
    QStringList files;
    for (const QString &entry : entries)
        files << QDir(project).filePath(entry);
    QCOMPARE(EngineLocation::resolve(printed, project, files), expected.isEmpty() ? QString() : dir.filePath(expected));
}

void tst_EngineOutput::functionLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("line");
    const QByteArray quake = "void() W_FireAxe;\r\n"
                             "// W_FireAxe = { in a comment\r\n"
                             "/* W_FireAxe = {\r\n   still a comment */\r\n"
                             "string s = \"W_FireAxe = {\";\r\n"
                             "void() W_FireAxeX = {};\r\n"
                             "void() W_FireAxe =\r\n{\r\n};\r\n";
    QTest::newRow("definition after a prototype, comments and a string") << quake << QByteArray("W_FireAxe") << 7;
    QTest::newRow("frame function") << QByteArray("void() a;\nvoid() run1 = [$run1, run2] { };\n") << QByteArray("run1") << 2;
    QTest::newRow("builtin") << QByteArray("float() random = #7;\n") << QByteArray("random") << 1;
    QTest::newRow("only a prototype") << QByteArray("\n\nvoid() later;\n") << QByteArray("later") << 3;
    QTest::newRow("an assignment beats a use") << QByteArray("x = f;\nf = g;\n") << QByteArray("f") << 2;
    QTest::newRow("a comparison is no definition") << QByteArray("if (f == 1)\nf = 2;\n") << QByteArray("f") << 2;
    QTest::newRow("not there") << QByteArray("void() a = {};\n") << QByteArray("b") << 0;
    QTest::newRow("only inside words") << QByteArray("void() ab = {};\n") << QByteArray("a") << 0;
    QTest::newRow("escaped quote in a string") << QByteArray("string s = \"\\\" f = {\";\nvoid() f = {};\n")
                                               << QByteArray("f") << 2;
    QTest::newRow("unclosed comment") << QByteArray("void() f;\n/* f = {\n") << QByteArray("f") << 1;
    QTest::newRow("CR line ends count as one") << QByteArray("a;\r\nb;\r\nvoid() f = {};\r\n") << QByteArray("f") << 3;
}

void tst_EngineOutput::functionLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(int, line);
    QCOMPARE(EngineLocation::functionLine(text, name), line);
}

void tst_EngineOutput::statusRoundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::newRow("clean exit") << 0 << 0 << "" << "The engine exited with code 0" << false;
    QTest::newRow("exit 3") << 0 << 3 << "" << "The engine exited with code 3" << true;
    QTest::newRow("negative code") << 0 << -1 << "" << "The engine exited with code -1" << true;
    QTest::newRow("crash") << 1 << 0 << "" << "The engine crashed" << true;
    QTest::newRow("not started") << 2 << 0 << "No such file or directory"
                                 << "The engine could not be started: No such file or directory" << true;
    QTest::newRow("not started, non-ASCII reason") << 2 << 0 << "Datei \u00e9" << "The engine could not be started: Datei \u00e9"
                                                   << true;
}

void tst_EngineOutput::statusRoundTrip()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    EngineRun::Status status;
    status.kind = EngineRun::Status::Kind(kind);
    status.exitCode = code;
    status.reason = reason;
    QCOMPARE(status.text(), text);
    QCOMPARE(status.failed(), failed);
    const std::optional<EngineRun::Status> back = EngineRun::Status::parse(status.serialize());
    QVERIFY(back);
    QCOMPARE(int(back->kind), kind);
    QCOMPARE(back->text(), text);
    QCOMPARE(back->failed(), failed);
}

void tst_EngineOutput::statusRejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no line feed yet") << QByteArray("exited 3");
    QTest::newRow("no number") << QByteArray("exited x\n");
    QTest::newRow("unknown") << QByteArray("finished 0\n");
    QTest::newRow("crash with more") << QByteArray("crashed 11\n");
}

void tst_EngineOutput::statusRejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!EngineRun::Status::parse(bytes));
}

void tst_EngineOutput::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/usr/games/quakespasm" << QStringList{"-game", "mymod"} << "/usr/games/quakespasm -game mymod";
    QTest::newRow("blanks") << "/q/my engine" << QStringList{"+map", "e1 m1"} << "'/q/my engine' +map 'e1 m1'";
    QTest::newRow("quote and dollar") << "e" << QStringList{"it's", "$HOME"} << "e 'it'\\''s' '$HOME'";
    QTest::newRow("empty argument") << "e" << QStringList{""} << "e ''";
}

void tst_EngineOutput::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(EngineRun::commandLine(program, arguments), expected);
    QCOMPARE(EngineRun::headerLine(program, arguments), QStringLiteral("> ") + expected);
}

void tst_EngineOutput::meaningfulLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("meaningful");
    QTest::newRow("an engine's error") << "You must have the registered version to use modified games" << true;
    QTest::newRow("a QuakeC place") << "weapons.qc:120: bad thing" << true;
    QTest::newRow("indented") << "   Host_Error: no map" << true;
    QTest::newRow("a number in a sentence") << "Couldn't load gfx/palette.lmp (2 tries)" << true;
    QTest::newRow("blank") << "" << false;
    QTest::newRow("blanks only") << "  \t " << false;
    QTest::newRow("a rule") << "======================================" << false;
    QTest::newRow("digits only") << "42" << false;
    QTest::newRow("dots") << "......" << false;
    QTest::newRow("loading with dots") << "Loading..." << false;
    QTest::newRow("an ellipsis") << QString::fromUtf8("Connecting\xe2\x80\xa6") << false;
    QTest::newRow("a percentage") << "Downloading maps 45%" << false;
    QTest::newRow("a percentage with a fraction") << "progress: 99.5 %" << false;
    QTest::newRow("redrawn with carriage returns") << "file 1 of 9\rfile 2 of 9" << false;
}

void tst_EngineOutput::meaningfulLines()
{
    QFETCH(QString, line);
    QFETCH(bool, meaningful);
    QCOMPARE(EngineRun::isMeaningful(line), meaningful);
}

void tst_EngineOutput::readsAsError_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("error");
    QTest::newRow("Host_Error") << "Host_Error: PR_ExecuteProgram: NULL function" << true;
    QTest::newRow("QUAKE ERROR") << "QUAKE ERROR: You must have the registered version" << true;
    QTest::newRow("couldn't") << "W_LoadWadFile: couldn't load gfx.wad" << true;
    QTest::newRow("cannot") << "cannot open progs.dat" << true;
    QTest::newRow("can't") << "Can't find pak0.pak" << true;
    QTest::newRow("failed") << "Mod_LoadModel: failed to load progs/player.mdl" << true;
    QTest::newRow("not found") << "map start not found" << true;
    QTest::newRow("chatter") << "Playing shareware version." << false;
    QTest::newRow("a word holding cant") << "a significant number of entities" << false;
    QTest::newRow("a word holding fail") << "failsafe mode off" << false;
    QTest::newRow("version") << "Initializing QuakeSpasm v0.95.1" << false;
}

void tst_EngineOutput::readsAsError()
{
    QFETCH(QString, line);
    QFETCH(bool, error);
    QCOMPARE(EngineRun::readsAsError(line), error);
}

void tst_EngineOutput::reasonOf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");
    const QString header = QStringLiteral("> quakespasm -game mymod +map start");
    QTest::newRow("quakespasm without the registered game")
        << QStringList{header, "Quake 1.09 (c) id Software", "Playing shareware version.",
                       "You must have the registered version to use modified games", "",
                       "The engine exited with code 1"}
        << 1 << "You must have the registered version to use modified games";
    // Quakespasm writes its complaint to the error stream at once and its
    // buffered output at exit, after it.
    QTest::newRow("the complaint before buffered chatter")
        << QStringList{header, "ERROR-OUT BEGIN", "", "",
                       "QUAKE ERROR: You must have the registered version to use modified games.", "",
                       "Basedir is: /home/me/quake", "", "Check that this has an id1 subdirectory containing pak0.pak "
                       "and pak1.pak, or use the -basedir command-line option to specify another directory.", "",
                       "Command line: /usr/games/quakespasm -game mymod +map start", "Host_Init",
                       "Playing shareware version.", "The engine exited with code 1"}
        << 1 << "QUAKE ERROR: You must have the registered version to use modified games.";
    QTest::newRow("no complaint: the last line that says anything")
        << QStringList{header, "Quake 1.09", "Shutting down at the user's wish", "", "The engine exited with code 1"}
        << 1 << "Shutting down at the user's wish";
    QTest::newRow("progress after the error is passed over")
        << QStringList{header, "Host_Error: PR_LoadProgs: couldn't load progs.dat", "Shutting down...", "100%", "=====",
                       "The engine exited with code 1"}
        << 1 << "Host_Error: PR_LoadProgs: couldn't load progs.dat";
    QTest::newRow("trimmed") << QStringList{header, "   Sys_Error: out of memory   ", "The engine exited with code 3"} << 3
                             << "Sys_Error: out of memory";
    QTest::newRow("nothing said") << QStringList{header, "", "...", "The engine exited with code 1"} << 1 << "";
    QTest::newRow("the command line is not the engine's") << QStringList{header, "The engine exited with code 1"} << 1
                                                          << "";
    QTest::newRow("the closing line is not the engine's")
        << QStringList{"The engine exited with code 2"} << 2 << "";
    QTest::newRow("a last line like the closing one of another code is the engine's")
        << QStringList{header, "The engine exited with code 9"} << 1 << "The engine exited with code 9";
    QTest::newRow("the first lines gone with the oldest output")
        << QStringList{"Sys_Error: bad", "The engine exited with code 1"} << 1 << "Sys_Error: bad";
    QTest::newRow("empty") << QStringList{} << 1 << "";
}

void tst_EngineOutput::reasonOf()
{
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    EngineRun::Status status;
    status.exitCode = exitCode;
    QCOMPARE(EngineRun::reasonOf(lines, status), expected);
}

void tst_EngineOutput::logReaderFollowsAGrowingLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.log"));
    EngineLogReader reader(path);
    QCOMPARE(reader.readLines(), QStringList());

    QFile log(path);
    QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    log.write("> engine\nfirst\nsec");
    QCOMPARE(reader.readLines(), (QStringList{"> engine", "first"}));
    QCOMPARE(reader.readLines(), QStringList());
    log.write("ond\r\n\nthird");
    QCOMPARE(reader.readLines(), (QStringList{"second", ""}));
    log.write(" and last");
    QCOMPARE(reader.finish(), QStringList{"third and last"});
    QCOMPARE(reader.finish(), QStringList());
}

void tst_EngineOutput::logReaderDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("mod\xc3\xa9") << QStringLiteral("mod\u00e9");
    QTest::newRow("Latin-1") << QByteArray("mod\xe9") << QStringLiteral("mod\u00e9");
    QTest::newRow("Quake's high characters") << QByteArray("\x80\x81\x9f") << QStringLiteral("\u0080\u0081\u009f");
    QTest::newRow("carriage return") << QByteArray("x\r") << QStringLiteral("x");
}

void tst_EngineOutput::logReaderDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(EngineLogReader::decodeLine(bytes), text);
}

QTEST_GUILESS_MAIN(tst_EngineOutput)
#include "tst_engineoutput.moc"
