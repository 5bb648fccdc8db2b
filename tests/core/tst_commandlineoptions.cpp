// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLineOptions.h"

#include <QProcess>
#include <QTest>

using Action = CommandLineOptions::Action;
Q_DECLARE_METATYPE(CommandLineOptions::Action)

class tst_CommandLineOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void realProgramAnswersWithoutDisplay_data();
    void realProgramAnswersWithoutDisplay();
};

void tst_CommandLineOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("refused");

    QTest::newRow("nothing") << QStringList{} << Action::Start << QStringList{} << QString();
    QTest::newRow("lone path") << QStringList{"a.qc"} << Action::Start << QStringList{"a.qc"} << QString();
    QTest::newRow("path with line") << QStringList{"/m/a.qc/12"} << Action::Start << QStringList{"/m/a.qc/12"} << QString();
    QTest::newRow("split path kept in order") << QStringList{"my", "mod/a.qc"} << Action::Start
                                              << QStringList{"my", "mod/a.qc"} << QString();
    QTest::newRow("help") << QStringList{"--help"} << Action::Help << QStringList{} << QString();
    QTest::newRow("version") << QStringList{"--version"} << Action::Version << QStringList{} << QString();
    QTest::newRow("help after a path") << QStringList{"a.qc", "--help"} << Action::Help << QStringList{"a.qc"} << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::Refuse << QStringList{} << "--frobnicate";
    QTest::newRow("option with value") << QStringList{"--help=1"} << Action::Refuse << QStringList{} << "--help=1";
    QTest::newRow("single dash is a path") << QStringList{"-x.qc"} << Action::Start << QStringList{"-x.qc"} << QString();
    QTest::newRow("file named like an option") << QStringList{"--", "--help"} << Action::Start << QStringList{"--help"} << QString();
    QTest::newRow("second double dash is a path") << QStringList{"--", "--"} << Action::Start << QStringList{"--"} << QString();
    QTest::newRow("double dash then path") << QStringList{"--", "/m/a b.qc"} << Action::Start << QStringList{"/m/a b.qc"} << QString();
}

void tst_CommandLineOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, paths);
    QFETCH(QString, refused);
    const CommandLineOptions options = CommandLineOptions::parse(arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.paths, paths);
    QCOMPARE(options.refusedOption, refused);
}

void tst_CommandLineOptions::realProgramAnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHolds");
    QTest::addColumn<QString>("stderrHolds");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage:" << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Talvik 4.28" << QString();
    QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << QString() << "unknown option --bogus";
    // Without an option the program wants a window, and says so in one line.
    QTest::newRow("no option needs a display") << QStringList{"--", "--help"} << 1 << QString() << "no display found";
}

void tst_CommandLineOptions::realProgramAnswersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHolds);
    QFETCH(QString, stderrHolds);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALVIK_PROGRAM_DIR "/talvik"), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    if (!stdoutHolds.isEmpty())
        QVERIFY2(out.contains(stdoutHolds), qPrintable(out));
    else
        QVERIFY2(out.isEmpty(), qPrintable(out));
    if (!stderrHolds.isEmpty())
        QVERIFY2(err.contains(stderrHolds), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_CommandLineOptions)
#include "tst_commandlineoptions.moc"
