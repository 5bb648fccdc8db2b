// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcCommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString modern = QStringLiteral(TALVIK_SOURCE_DIR "/tests/core/data/modern");

struct Answer
{
    int status = 0;
    QByteArray out;
    QByteArray err;
};

Answer run(const QStringList &arguments)
{
    Answer answer;
    answer.status = QcCommandLine::run(arguments, &answer.out, &answer.err);
    return answer;
}

} // namespace

class tst_QcCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void symbolsOfAProject();
    void definition_data();
    void definition();
    void checkFindsSyntaxErrors();
    void validCodeHasNoDiagnostics_data();
    void validCodeHasNoDiagnostics();
    void usage_data();
    void usage();
    void realProgramNeedsNoDisplay();
};

void tst_QcCommandLine::symbolsOfAProject()
{
    const Answer answer = run({QStringLiteral("symbols"), modern + QStringLiteral("/progs.src")});
    QCOMPARE(answer.status, 0);
    const QList<QByteArray> lines = answer.out.split('\n');
    for (const char *expected : {"progs.src:2:9\tmacro\tGRENADE_BOUNCE_FIX", "defs.qc:3:8\tfield\thealth",
                                 "defs.qc:7:8\tenum-member\tSTATE_IDLE", "defs.qc:13:12\tmember\tmdl",
                                 "defs.qc:15:3\ttypedef\tpose_t", "defs.qc:17:8\tstruct\tanim_s",
                                 "defs.qc:20:9\tmacro\tSQUARE", "defs.qc:24:16\tbuiltin\tremove",
                                 "defs.qc:27:16\tprototype\ttwice", "items.qc:3:7\tfunction\ttwice",
                                 "items.qc:3:19\tparameter\ta", "items.qc:20:17\tlocal\thealth",
                                 "player.qc:1:8\tframe\tstand1", "player.qc:5:18\tlocal\ta"})
        QVERIFY2(lines.contains(expected), expected);
}

void tst_QcCommandLine::definition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("body wins over prototype") << "twice" << 0 << QByteArray("items.qc:3:7\n");
    QTest::newRow("project file define") << "MAX_HEALTH" << 0 << QByteArray("progs.src:3:9\n");
    QTest::newRow("enum member") << "STATE_RUN" << 0 << QByteArray("defs.qc:7:20\n");
    QTest::newRow("only in an inactive region") << "huge_health" << 1 << QByteArray();
    QTest::newRow("unknown") << "nothing_like_it" << 1 << QByteArray();
}

void tst_QcCommandLine::definition()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    const Answer answer = run({QStringLiteral("def"), modern + QStringLiteral("/progs.src"), name});
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.out, out);
}

void tst_QcCommandLine::checkFindsSyntaxErrors()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile source(folder.filePath(QStringLiteral("broken.qc")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("float a;\nvoid() f =\n{\n\ta = ;\n};\nfloat b;\n");
    source.close();
    // A source given alone is shown as given.
    const QString given = folder.filePath(QStringLiteral("broken.qc"));
    const Answer answer = run({QStringLiteral("check"), given});
    QCOMPARE(answer.status, 1);
    const QList<QByteArray> lines = answer.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(given.toLocal8Bit() + ":4:6: error: "), lines.first().constData());
}

void tst_QcCommandLine::validCodeHasNoDiagnostics_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("modern fixture project") << modern + QStringLiteral("/progs.src");
    QTest::newRow("Quake") << QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src/progs.src");
    QTest::newRow("QuakeWorld") << QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/qwsrc/progs.src");
    const QDir dialect(QStringLiteral(TALVIK_SOURCE_DIR "/tests/data/dialect"));
    for (const QString &file : dialect.entryList({QStringLiteral("*.qc")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(QStringLiteral("dialect ") + file)) << dialect.filePath(file);
}

void tst_QcCommandLine::validCodeHasNoDiagnostics()
{
    QFETCH(QString, path);
    const Answer answer = run({QStringLiteral("check"), path});
    QCOMPARE(answer.out, QByteArray());
    QCOMPARE(answer.status, 0);
}

void tst_QcCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: talvik-qc");
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("Talvik 4.");
    QTest::newRow("no command") << QStringList{} << 2 << QByteArray();
    QTest::newRow("unknown command") << QStringList{"rename", "progs.src"} << 2 << QByteArray();
    QTest::newRow("def without a name") << QStringList{"def", "progs.src"} << 2 << QByteArray();
    QTest::newRow("missing file") << QStringList{"check", "/nonexistent/progs.src"} << 2 << QByteArray();
}

void tst_QcCommandLine::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, start);
    const Answer answer = run(arguments);
    QCOMPARE(answer.status, status);
    QVERIFY(answer.out.startsWith(start));
    if (status != 0)
        QVERIFY(!answer.err.isEmpty());
}

void tst_QcCommandLine::realProgramNeedsNoDisplay()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(modern);
    program.start(QStringLiteral(TALVIK_PROGRAM_DIR "/talvik-qc"), {QStringLiteral("def"), QStringLiteral("progs.src"),
                                                                  QStringLiteral("SQUARE")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("defs.qc:20:9\n"));
}

QTEST_GUILESS_MAIN(tst_QcCommandLine)
#include "tst_qccommandline.moc"
