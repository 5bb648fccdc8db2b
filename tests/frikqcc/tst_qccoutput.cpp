// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerDriver.h"
#include "LogLine.h"
#include "core/ProgsSource.h"
#include "QccOutputConverter.h"
#include "core/CompilerMessage.h"
#include "core/MessageScanner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where the fixtures were recorded: fteqcc was handed these absolute paths.
const QString recordedFolder = QStringLiteral("/tmp/talvik-rec/my mod/src");

// Reads a fixture from the test data folder and returns an empty array when the file cannot be
// opened, so a missing .log fails the non-empty check in recordedOutput, while a missing .out only
// converts to no lines.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file list the recording was made with: output on line 1, then one
// source per line in the order fteqcc reports compiling them.
QList<QccOutputConverter::Source> recordedSources(const QByteArray &output)
{
    QList<QccOutputConverter::Source> sources;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("compiling "))
            sources.append({QString::fromLatin1(line.mid(10)), int(sources.size()) + 2});
    }
    return sources;
}

// Reads name.out and converts it with the recorded folder and the source list taken from that same
// output, so each fixture carries its own file list.
QStringList convertFixture(const QString &name)
{
    const QByteArray output = fixture(name + QStringLiteral(".out"));
    return QccOutputConverter(recordedFolder, recordedSources(output)).convert(output);
}

} // namespace

// Each slot ending in _data fills the rows that QtTest feeds, one at a time, to the slot of the
// same name without the suffix.
class tst_QccOutput : public QObject
{
    Q_OBJECT
private slots:
    void recordedOutput_data();
    void recordedOutput();
    void logInvariants_data();
    void logInvariants();
    void lastErrorNamesTheRealError_data();
    void lastErrorNamesTheRealError();
    void lineShapes_data();
    void lineShapes();
    void linkedFolderNames();
    void messagesLeadBackToTheirFiles_data();
    void messagesLeadBackToTheirFiles();
    void lastCompiledFile();
    void progsSource_data();
    void progsSource();
    void outputPath_data();
    void outputPath();
    void arguments_data();
    void arguments();
    void compilerOptions_data();
    void compilerOptions();
};

void tst_QccOutput::recordedOutput_data()
{
    QTest::addColumn<QString>("name");
    // Each row name is the base name of a fixture pair: name.out holds the compiler output and
    // name.log the expected log.
    for (const char *name : {"errors", "warnings", "redef", "incmiss", "directive", "missing", "noprogs"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_QccOutput::recordedOutput()
{
    QFETCH(QString, name);
    const QByteArray expected = fixture(name + QStringLiteral(".log"));
    QVERIFY(!expected.isEmpty());
    const QStringList got = convertFixture(name);
    // The joined lines get one newline added, so the .log must end with exactly one line break;
    // both sides are read as Latin-1, which keeps every byte as one character.
    QCOMPARE(got.join(QLatin1Char('\n')) + QLatin1Char('\n'), QString::fromLatin1(expected));
}

void tst_QccOutput::logInvariants_data()
{
    // Runs the same fixtures as recordedOutput, so every recorded case is also checked against the
    // rules below.
    recordedOutput_data();
}

// What the IDE relies on, whatever the compiler printed.
void tst_QccOutput::logInvariants()
{
    QFETCH(QString, name);
    // A kind in capitals, a place without spaces and a line number in parentheses; a line such as
    // "Compiler warning: …" does not start with either word and is not held to this form.
    const QRegularExpression grammar(QStringLiteral("^(ERROR|WARNING): [^ ]+\\(\\d+\\): "));
    const QStringList sourceNames = [&] {
        QStringList names;
        for (const auto &source : recordedSources(fixture(name + QStringLiteral(".out"))))
            names << QDir(recordedFolder).relativeFilePath(source.path);
        return names;
    }();
    for (const QString &line : convertFixture(name)) {
        if (line.startsWith(QLatin1String("error"), Qt::CaseInsensitive)
            || line.startsWith(QLatin1String("warning"), Qt::CaseInsensitive))
            QVERIFY2(grammar.match(line).hasMatch(), qPrintable(line));
        // Only a bare source name may end in .qc; a message ending in a file name gets a trailing
        // "." (see lineShapes), so it does not trip this check.
        if (line.endsWith(QLatin1String(".qc")))
            QVERIFY2(sourceNames.contains(line), qPrintable(line));
        // No line may still hold the absolute folder the fixtures were recorded in.
        QVERIFY2(!line.contains(recordedFolder), qPrintable(line));
    }
}

void tst_QccOutput::lastErrorNamesTheRealError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lastError");
    // Each row pairs a fixture with the last error line its log must hold; the empty string for
    // "warnings" means no line counts as an error.
    QTest::newRow("second file") << "errors" << "ERROR: sub/b.qc(5): type mismatch for = (__variant and float)";
    QTest::newRow("redeclaration") << "redef" << "ERROR: redef.qc(2): Type mismatch on redeclaration of x. vector, should be float";
    QTest::newRow("#error") << "directive" << "ERROR: directive.qc(3): #Error:  stop her";
    QTest::newRow("missing include") << "incmiss" << "ERROR: incmiss.qc(4): Couldn't open file \"nothere.qc\"";
    QTest::newRow("missing source") << "missing" << "ERROR: progs.src(3): Couldn't open file \"gone.qc\"";
    QTest::newRow("no progs.src") << "noprogs" << "ERROR: progs.src(1): Couldn't open file \"progs.src\"";
    QTest::newRow("warnings only") << "warnings" << QString();
}

void tst_QccOutput::lastErrorNamesTheRealError()
{
    QFETCH(QString, name);
    QFETCH(QString, lastError);
    QString last;
    for (const QString &line : convertFixture(name)) {
        // Only the last line that LogLine::isError accepts is kept, so an earlier error in the
        // same log does not satisfy the check.
        if (LogLine::isError(line))
            last = line;
    }
    QCOMPARE(last, lastError);
}

void tst_QccOutput::lineShapes_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");
    // The trailing '/' lets paths under the recorded folder turn into names relative to it, as the
    // expected rows show.
    const QByteArray folder = recordedFolder.toLatin1() + '/';
    QTest::newRow("CR LF line ends") << QByteArray(folder + "a.qc:3: error: x\r\nok\r\n")
                                     << QStringList{"ERROR: a.qc(3): x", "ok"};
    // A message that ends in a file name gets a "." added, so it no longer ends in ".qc".
    QTest::newRow("message ending in a file name") << QByteArray(folder + "a.qc:1: warning: see b.qc\n")
                                                   << QStringList{"WARNING: a.qc(1): see b.qc."};
    // With no source list, a compiling line becomes "./name", and a line that starts with a file
    // name but carries no kind word keeps its text, with only the folder made relative.
    QTest::newRow("source named like a kind word") << QByteArray("compiling " + folder + "errors.qc\n" + folder + "Warnings.qc:2:  x  is defined here\n")
                                                   << QStringList{"./errors.qc", "./Warnings.qc:2:  x  is defined here"};
    // A file outside the folder is named by climbing up: from ".../my mod/src" two steps up reach
    // /tmp/talvik-rec, giving "../../common/util.qc".
    QTest::newRow("file outside the source folder") << QByteArray("/tmp/talvik-rec/common/util.qc:7: error: y\n")
                                                    << QStringList{"ERROR: ../../common/util.qc(7): y"};
    QTest::newRow("unplaced error line") << QByteArray("error: out of memory\n")
                                         << QStringList{"ERROR: progs.src(1): error: out of memory"};
    QTest::newRow("unknown option warning") << QByteArray("warning: Unrecognised warning parameter (-warn)\n")
                                            << QStringList{"Compiler warning: Unrecognised warning parameter (-warn)"};
    QTest::newRow("fatal without place") << QByteArray("************ ERROR ************\nOut of space\n")
                                         << QStringList{"ERROR: progs.src(1): Out of space"};
    QTest::newRow("empty") << QByteArray() << QStringList();
    // The forms current compilers print.
    QTest::newRow("warning with a code") << QByteArray(folder + "fight.qc:319: warning F306: Local \"x\" unused\n")
                                         << QStringList{"WARNING: fight.qc(319): F306: Local \"x\" unused"};
    QTest::newRow("error with a code") << QByteArray(folder + "hud.qc:12: error Q601: Unknown value \"y\"\n")
                                       << QStringList{"ERROR: hud.qc(12): Q601: Unknown value \"y\""};
    // The column is dropped; only the line number goes into the parentheses.
    QTest::newRow("message with a column") << QByteArray(folder + "hud.qc:308:14: warning F314: Implicit cast\n")
                                           << QStringList{"WARNING: hud.qc(308): F314: Implicit cast"};
    // Notes keep the compiler's own "file:line: note:" form, with only the folder removed.
    QTest::newRow("note naming a second place") << QByteArray(folder + "defs.qc:40: note: x is defined here\n")
                                                << QStringList{"defs.qc:40: note: x is defined here"};
    QTest::newRow("note with a column") << QByteArray(folder + "defs.qc:40:3: note: x is defined here\n")
                                        << QStringList{"defs.qc:40: note: x is defined here"};
    QTest::newRow("function context") << QByteArray("in function W_FireAxe (line 23),\n")
                                       << QStringList{"in function W_FireAxe (line 23),"};
    // Bytes above 0x7F come through one character per byte, as Latin-1 maps them.
    QTest::newRow("high bytes kept") << QByteArray(folder + "a.qc:2: error: \xe9t\xe9\n")
                                     << QStringList{QString::fromLatin1("ERROR: a.qc(2): \xe9t\xe9")};
}

void tst_QccOutput::lineShapes()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    // The source list is empty, so no case here can take a line number from progs.src.
    QCOMPARE(QccOutputConverter(recordedFolder, {}).convert(output), expected);
}

// A source folder reached through a link in the compiler's folder is named
// by its real path again, relative to the source folder.
void tst_QccOutput::linkedFolderNames()
{
    // The real folder sits inside the source folder and its name holds a space and quotes.
    const QString real = recordedFolder + QStringLiteral("/say \"hi\"");
    const QccOutputConverter converter(recordedFolder, {{real + QStringLiteral("/b.qc"), 4}}, {{QStringLiteral("src0"), real}});
    // "src0/../inc.qc" is resolved from the real folder, so it leaves the quoted subfolder and
    // lands in the source folder as "inc.qc".
    const QByteArray output = "compiling src0/b.qc\nsrc0/b.qc:3: error: x\nsrc0/../inc.qc:1: warning: y\n"
                              "************ ERROR ************\nCouldn't open file src0/b.qc\n";
    QCOMPARE(converter.convert(output), (QStringList{"say \"hi\"/b.qc", "ERROR: say \"hi\"/b.qc(3): x", "WARNING: inc.qc(1): y",
                                                     "ERROR: progs.src(4): Couldn't open file \"say \"hi\"/b.qc\""}));
}

// What the driver writes for a source, the IDE must read back to the same
// file and line, whatever the path holds.
void tst_QccOutput::messagesLeadBackToTheirFiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("error");
    // The paths hold a space, parentheses, a colon, a climb out of the folder and non-ASCII UTF-8
    // bytes; each one yields an error row and a warning row.
    for (const char *path : {"a.qc", "sub dir/b.qc", "sub(1)/a.qc", "a:b.qc", "../shared/x.qc", "mod\xc3\xa9/\xc3\xa9.qc"}) {
        const QString source = QString::fromUtf8(path);
        QTest::addRow("error %s", path) << source << true;
        QTest::addRow("warning %s", path) << source << false;
    }
}

void tst_QccOutput::messagesLeadBackToTheirFiles()
{
    QFETCH(QString, source);
    QFETCH(bool, error);
    // The temporary folder and everything created in it are removed when dir goes out of scope at
    // the end of each row.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mod/src"));
    // Creates the parent folders of the source; for "../shared/x.qc" that is a folder beside src
    // inside mod.
    QVERIFY(QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + source).path()));
    QFile file(folder + QLatin1Char('/') + source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The compiler's own line, bytes as it prints them, through the driver's converter.
    const QByteArray printed = source.toUtf8() + (error ? ":4: error: Unknown value \"zz\"." : ":4: warning: unused x");
    const QStringList log = QccOutputConverter(folder, {{QString::fromLatin1(source.toUtf8()), 2}}).convert(printed + '\n');
    QCOMPARE(log.size(), 1);
    // The log is bytes on disk; the IDE reads them as UTF-8 where they are valid.
    const QString line = QString::fromUtf8(log.first().toLatin1());

    MessageScanner scanner(PathStyle::posix());
    const CompilerMessage message = CompilerMessage::fromLine(line, scanner);
    QCOMPARE(message.kind, error ? CompilerMessage::Kind::Error : CompilerMessage::Kind::Warning);
    QVERIFY(message.opens);
    // The jump must land on folder + "/" + source exactly as written, including an unresolved
    // "../", and on line "4".
    const MessageScanner::Jump jump = scanner.goToMessage(error, line, folder);
    QVERIFY(jump.opens);
    QCOMPARE(jump.path, folder + QLatin1Char('/') + source);
    QCOMPARE(jump.lineText, QStringLiteral("4"));
}

void tst_QccOutput::lastCompiledFile()
{
    const QccOutputConverter converter(QStringLiteral("/m/src"), {});
    // The last "compiling" line wins; CR LF endings are accepted and the lines that follow it are
    // ignored.
    QCOMPARE(converter.lastCompiled("compiling defs.qc\r\ncompiling sub dir/b.qc\nin function x\n"),
             QStringLiteral("sub dir/b.qc"));
    // An absolute path under the folder is given relative to it; with no compiling line the result
    // is a null QString.
    QCOMPARE(converter.lastCompiled("compiling /m/src/w.qc\n"), QStringLiteral("w.qc"));
    QCOMPARE(converter.lastCompiled("nothing at all\n"), QString());
}

void tst_QccOutput::progsSource_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("output");
    // Line numbers start at 1; for example, "defs.qc@4" means the fourth line of the text.
    QTest::addColumn<QStringList>("sources"); // "name@line"
    QTest::addColumn<QString>("path"); // the compiled output's path, as the copy step reads it too
    // The first name is the output; blank and comment lines are skipped, and backslashes in source
    // names are kept as written.
    QTest::newRow("as the IDE writes it") << QByteArray("//Project generated by Talvik v4.28\r\n../progs.dat\r\n\r\ndefs.qc\r\nsub\\b.qc\r\n")
                                          << "../progs.dat@2" << QStringList{"defs.qc@4", "sub\\b.qc@5"} << "../progs.dat";
    QTest::newRow("comments and quotes") << QByteArray("/* a\nb */ out.dat // x\n\"my file.qc\" c.qc // d.qc\n")
                                         << "out.dat@2" << QStringList{"my file.qc@3", "c.qc@3"} << "out.dat";
    // With no output name, hasOutput is false and compiledOutput returns an empty string.
    QTest::newRow("empty") << QByteArray("// nothing\n") << QString() << QStringList() << QString();
    // An unclosed block comment hides every name after it.
    QTest::newRow("unclosed comment") << QByteArray("a.dat\n/* b.qc\n") << "a.dat@1" << QStringList() << "a.dat";
    QTest::newRow("a comment naming a .dat is no output")
        << QByteArray("// old output: /x/../../../secret.dat\r\n../progs.dat\r\na.qc\r\n")
        << "../progs.dat@2" << QStringList{"a.qc@3"} << "../progs.dat";
    QTest::newRow("quoted output with a space") << QByteArray("\"../my progs.dat\"\r\n\r\na.qc\r\n")
                                                << "../my progs.dat@1" << QStringList{"a.qc@3"} << "../my progs.dat";
    QTest::newRow("directives, includelist, #include")
        << QByteArray("#copyright \"x.qc\"\n#output \"../qw progs.dat\" // out\n#define A b.qc\n#pragma autoproto\n"
                      "defs.qc\n#includelist\n  m/spawn.qc // registered\n// func_fade.qc\n#endlist\n#include \"w.qc\"\n")
        << "../qw progs.dat@2" << QStringList{"defs.qc@5", "m/spawn.qc@7", "w.qc@10"} << "../qw progs.dat";
    // #OUTPUT is matched regardless of case and takes the output role even after a.qc, which stays
    // a source.
    QTest::newRow("#output without quotes after the first name")
        << QByteArray("a.qc\n#OUTPUT out.dat\n") << "out.dat@2" << QStringList{"a.qc@1"} << "out.dat";
    QTest::newRow("an includelist before the output name")
        << QByteArray("#includelist\na.qc\n#endlist\n../progs.dat\nb.qc\n") << "../progs.dat@4"
        << QStringList{"a.qc@2", "b.qc@5"} << "../progs.dat";
    // Leading blanks are skipped; the output keeps its backslashes as written, while
    // compiledOutput gives it with forward slashes.
    QTest::newRow("leading blanks, windows separators") << QByteArray(" \t..\\out\\q.dat\r\na.qc\r\n")
                                                        << "..\\out\\q.dat@1" << QStringList{"a.qc@2"} << "../out/q.dat";
}

void tst_QccOutput::progsSource()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, output);
    QFETCH(QStringList, sources);
    QFETCH(QString, path);
    const ProgsSource parsed = ProgsSource::parse(text);
    // Turns an item into "name@line" so that whole lists can be compared as strings.
    const auto show = [](const ProgsSource::Item &item) { return item.name + QLatin1Char('@') + QString::number(item.line); };
    QCOMPARE(parsed.hasOutput() ? show(parsed.output()) : QString(), output);
    QStringList got;
    for (const auto &item : parsed.sources())
        got << show(item);
    QCOMPARE(got, sources);
    // compiledOutput parses the raw text by itself and must agree with the output item found
    // above.
    QCOMPARE(ProgsSource::compiledOutput(text), path);
}

void tst_QccOutput::outputPath_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("beside") << "progs.dat" << true;
    QTest::newRow("one up") << "../progs.dat" << true;
    QTest::newRow("windows separators") << "..\\progs.dat" << true;
    // Three levels up is the most accepted: "../../../x" passes, while four ".." fail, and so do
    // an absolute path, a drive letter, a bare ".." and an empty name.
    QTest::newRow("three up") << "../../../x/progs.dat" << true;
    QTest::newRow("four up") << "../../../../progs.dat" << false;
    QTest::newRow("absolute") << "/etc/progs.dat" << false;
    QTest::newRow("drive") << "c:\\quake\\progs.dat" << false;
    QTest::newRow("a folder") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

void tst_QccOutput::outputPath()
{
    QFETCH(QString, output);
    QFETCH(bool, allowed);
    QCOMPARE(ProgsSource::outputStaysInside(output), allowed);
}

void tst_QccOutput::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("allowNest");
    QTest::addColumn<QStringList>("ignored");
    QTest::newRow("the IDE's") << QStringList{"-src", "/a b/src", "-allownest", "-warn", "4"} << "/a b/src" << 4 << true << QStringList();
    // Without arguments the warning level defaults to 2 and nesting stays off.
    QTest::newRow("nothing") << QStringList() << QString() << 2 << false << QStringList();
    // An out-of-range level keeps the default and is reported as one ignored entry, "-warn 9",
    // holding the flag and its value.
    QTest::newRow("bad level") << QStringList{"-warn", "9"} << QString() << 2 << false << QStringList{"-warn 9"};
    QTest::newRow("unknown") << QStringList{"-O3"} << QString() << 2 << false << QStringList{"-O3"};
}

void tst_QccOutput::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(int, level);
    QFETCH(bool, allowNest);
    QFETCH(QStringList, ignored);
    const CompilerDriver::Options options = CompilerDriver::parseArguments(arguments);
    QCOMPARE(options.sourceFolder, folder);
    QCOMPARE(options.warningLevel, level);
    QCOMPARE(options.allowNest, allowNest);
    QCOMPARE(options.ignored, ignored);
}

void tst_QccOutput::compilerOptions_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("knowsAllowNest");
    QTest::addColumn<QStringList>("expected");
    // Levels 1 and 2 add no flag, 0 gives -Wnone and 3 gives -Wall; level 4 also gives -Wall, and
    // -allownest is added only when the compiler is known to accept it.
    QTest::newRow("0") << 0 << false << QStringList{"-Wnone"};
    QTest::newRow("1") << 1 << false << QStringList();
    QTest::newRow("2") << 2 << false << QStringList();
    QTest::newRow("3") << 3 << false << QStringList{"-Wall"};
    QTest::newRow("4, knows allownest") << 4 << true << QStringList{"-Wall", "-allownest"};
}

void tst_QccOutput::compilerOptions()
{
    QFETCH(int, level);
    QFETCH(bool, knowsAllowNest);
    QFETCH(QStringList, expected);
    QCOMPARE(CompilerDriver::compilerArguments(level, true, knowsAllowNest), expected);
}

// The converter needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_QccOutput)
#include "tst_qccoutput.moc"
