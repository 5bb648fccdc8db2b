// SPDX-License-Identifier: GPL-3.0-or-later
// Times the QuakeC symbol index: the default code base, a generated project
// (400 files, 200,000 lines) scanned cold, one edited 5,000-line file scanned
// again, completion and definition look-ups on that project, references
// against grep and ripgrep, and the index's memory. Beside the cold scan,
// ctags over the same tree, and the same scan through the real window (load
// the project, wait for the index). Lines starting "ROW<tab>" are for
// bench/run-all.
//
// Usage: index-bench [files] [lines]   (defaults: 400, 200000; offscreen
// unless another platform is set)
#include "app/Subsystems.h"
#include "support/BenchWindow.h"
#include "support/GeneratedProject.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/MemorySettingsStore.h"
#include "core/ProgsSrc.h"
#include "core/QuakeCIndexer.h"
#include "core/SymbolIndex.h"
#include "core/SymbolReferences.h"
#include "intelligence/CodeIndex.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedPrompter.h"
#include "project/ProjectManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <ctime>
#include <random>
#include <vector>

namespace {

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall time, and this thread's CPU time beside it: on a shared machine the
// wall clock also counts the time other programs had the processor.
struct Figures
{
    double median = 0;
    double longest = 0;
    double cpuMedian = 0;
};

Figures repeated(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const double cpuStart = threadCpuMs();
        times.push_back(timedMs(work));
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times.back(), cpu[cpu.size() / 2]};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// The worker's way: read every file, scan it, one index in compile order.
SymbolIndex indexFiles(const QStringList &files)
{
    QList<std::pair<QString, QList<QuakeCSymbol>>> scanned;
    for (const QString &file : files)
        scanned.append({file, indexQuakeC(readFile(file), file)});
    SymbolIndex index;
    index.setFiles(std::move(scanned), files);
    return index;
}

size_t bytesInUse()
{
    return mallinfo2().uordblks;
}

// Wall milliseconds of a whole process, median of runs; -1 when it cannot start.
double processMs(const QString &program, const QStringList &arguments, int runs)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForStarted())
            return -1;
        while (process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            process.readAll();
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString orMissing(double ms, const char *what)
{
    return ms < 0 ? QStringLiteral("%1 not installed").arg(QLatin1String(what))
                  : QStringLiteral("%1 ms (%2)").arg(ms, 0, 'f', 1).arg(QLatin1String(what));
}

void row(const QString &figure, const QString &ours, const QString &reference, const QString &ratio,
         const QString &target)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\n", qPrintable(figure), qPrintable(ours), qPrintable(reference),
                qPrintable(ratio), qPrintable(target));
}

void defaultCodeBase()
{
    const QString folder = QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src");
    const ProjectList list = ProgsSrc::read(readFile(folder + QStringLiteral("/progs.src")));
    QStringList files;
    for (const QString &entry : list.texts())
        files << QDir(folder).filePath(entry);
    qint64 symbols = 0;
    const Figures figures = repeated(51, [&files, &symbols]() { symbols = indexFiles(files).symbolCount(); });
    const double ctags = processMs(QStringLiteral("ctags"),
                                   {QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("--langmap=C:+.qc"),
                                    QStringLiteral("--languages=C"), QStringLiteral("-R"), folder},
                                   11);
    std::printf("Default code base (%lld files, %lld symbols): read and index %.2f ms median (CPU %.2f ms), "
                "%.2f ms longest (target < 20 ms)\n",
                qlonglong(files.size()), qlonglong(symbols), figures.median, figures.cpuMedian, figures.longest);
    row(QStringLiteral("index the default code base"), QStringLiteral("%1 ms").arg(figures.median, 0, 'f', 2),
        orMissing(ctags, "ctags as C, whole process"), QStringLiteral("-"), QStringLiteral("< 20 ms"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int fileCount = argc > 1 ? QByteArray(argv[1]).toInt() : 400;
    const int lineCount = argc > 2 ? QByteArray(argv[2]).toInt() : 200000;

    defaultCodeBase();

    QTemporaryDir dir;
    Project project;
    if (!dir.isValid() || !generate(dir.path(), fileCount, lineCount, &project)) {
        std::fprintf(stderr, "could not write the generated project\n");
        return 1;
    }
    std::printf("Generated project: %lld files, %lld lines, %.1f MB\n", qlonglong(project.files.size()),
                qlonglong(project.lines), double(project.bytes) / 1e6);

    // Cold: a fresh index from the files (in the page cache after writing).
    const double readOnly = repeated(3, [&project]() {
                                for (const QString &file : std::as_const(project.files))
                                    readFile(file);
                            }).median;
    SymbolIndex index;
    const Figures cold = repeated(5, [&project, &index]() { index = indexFiles(project.files); });
    const double ctags = processMs(QStringLiteral("ctags"),
                                   {QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("--langmap=C:+.qc"),
                                    QStringLiteral("--languages=C"), QStringLiteral("-R"), project.folder},
                                   3);
    std::printf("Cold index: %.0f ms median (CPU %.0f ms), %.0f ms longest, one thread (reading alone: %.0f ms); "
                "%lld symbols (target < 1000 ms)\n",
                cold.median, cold.cpuMedian, cold.longest, readOnly, qlonglong(index.symbolCount()));
    row(QStringLiteral("index %1 lines in %2 files, cold").arg(project.lines).arg(project.files.size()),
        QStringLiteral("%1 ms").arg(cold.median, 0, 'f', 0), orMissing(ctags, "ctags as C, whole process"),
        ctags > 0 ? QString::number(cold.median / ctags, 'f', 2) : QStringLiteral("-"), QStringLiteral("< 1000 ms"));

    // Memory: what the index holds once the texts and the scans are gone.
    {
        index = SymbolIndex();
        malloc_trim(0);
        const size_t before = bytesInUse();
        SymbolIndex measured = indexFiles(project.files);
        const size_t after = bytesInUse();
        const double megabytes = double(after - before) / (1024.0 * 1024.0);
        std::printf("Index memory: %.1f MB in use for %lld symbols (target < 40 MB)\n", megabytes,
                    qlonglong(measured.symbolCount()));
        row(QStringLiteral("index memory"), QStringLiteral("%1 MB").arg(megabytes, 0, 'f', 1), QStringLiteral("-"),
            QStringLiteral("-"), QStringLiteral("< 40 MB"));
        index = measured;
    }

    // One edited 5,000-line file scanned again and put into the index, as
    // the worker does after a pause in typing.
    const QString edited = project.files.first();
    QByteArray text = readFile(edited);
    text.append("float typed_name;\r\n");
    SymbolIndex next;
    const Figures reindex = repeated(31, [&]() {
        next = index; // the published snapshot stays as it was
        next.setFile(edited, indexQuakeC(text, edited));
    });
    std::printf("Re-index one %lld-line file: %.2f ms median (CPU %.2f ms), %.2f ms longest (target < 10 ms)\n",
                qlonglong(text.count('\n')), reindex.median, reindex.cpuMedian, reindex.longest);
    row(QStringLiteral("re-index one 5,000-line file"), QStringLiteral("%1 ms").arg(reindex.median, 0, 'f', 2),
        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("< 10 ms"));
    if (next.declarations("typed_name").isEmpty() || !index.declarations("typed_name").isEmpty()) {
        std::fprintf(stderr, "the edit did not reach the new index alone\n");
        return 1;
    }

    // Completion: three typed characters inside a function of the middle file.
    std::mt19937 random(12345);
    const QString middle = project.files.at(project.files.size() / 2);
    const int insideFunction = 40;
    std::vector<QByteArray> prefixes;
    for (const QString &file : std::as_const(project.files)) {
        for (const QuakeCSymbol &symbol : index.fileSymbols(file)) {
            if (symbol.name.size() >= 3 && random() % 50 == 0)
                prefixes.push_back(symbol.name.left(3));
        }
    }
    prefixes.push_back("fn1");
    prefixes.push_back("C19");
    size_t next_prefix = 0;
    qsizetype offered = 0;
    const Figures typed = repeated(int(prefixes.size()), [&]() {
        offered += index.completions(prefixes[next_prefix++ % prefixes.size()], middle, insideFunction, false).size();
    });
    const Figures everything = repeated(11, [&]() { index.completions(QByteArray(), middle, insideFunction, false); });
    const Figures afterDot = repeated(101, [&]() { index.completions("f1", middle, insideFunction, true); });
    std::printf("Completion, three characters typed: %.2f ms median (CPU %.2f ms), %.2f ms longest over %zu "
                "prefixes (%.0f names offered on average); no prefix at all: %.2f ms; after \".\": %.2f ms "
                "(target < 16 ms)\n",
                typed.median, typed.cpuMedian, typed.longest, prefixes.size(), double(offered) / double(prefixes.size()),
                everything.median, afterDot.median);
    row(QStringLiteral("completion list on the large project"),
        QStringLiteral("%1 ms (longest %2 ms)").arg(typed.median, 0, 'f', 2).arg(typed.longest, 0, 'f', 2),
        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("< 16 ms"));

    // Symbol search by part of a name.
    const Figures searched = repeated(51, [&]() { index.search("_1"); });
    std::printf("Symbol search for a part of a name: %.2f ms median (CPU %.2f ms), %.2f ms longest\n",
                searched.median, searched.cpuMedian, searched.longest);

    // Definition of names used in other files.
    std::vector<QByteArray> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("fn" + number(int(random() % project.files.size())) + "_" + number(int(random() % 10)));
    size_t next_name = 0;
    int landed = 0;
    const Figures definition = repeated(int(names.size()), [&]() {
        landed += index.definitionAt(names[next_name++], middle, insideFunction) ? 1 : 0;
    });
    std::printf("Go to definition: %.4f ms median (CPU %.4f ms), %.4f ms longest over %zu names, %d found "
                "(target < 5 ms)\n",
                definition.median, definition.cpuMedian, definition.longest, names.size(), landed);
    row(QStringLiteral("go to definition on the large project"),
        QStringLiteral("%1 ms (longest %2 ms)").arg(definition.median, 0, 'f', 4).arg(definition.longest, 0, 'f', 4),
        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("< 5 ms"));

    // References: every file read from disk and searched, against grep and
    // ripgrep, which do not skip comments and strings.
    const QByteArray name = "fn0_3";
    qsizetype uses = 0;
    const Figures references = repeated(5, [&]() {
        uses = 0;
        for (const QString &file : std::as_const(project.files))
            uses += findIdentifierUses(readFile(file), file, name).size();
    });
    const double grep = processMs(QStringLiteral("grep"),
                                  {QStringLiteral("-rnwF"), QStringLiteral("--include=*.qc"), QString::fromLatin1(name),
                                   project.folder},
                                  5);
    const double rg = processMs(QStringLiteral("rg"), {QStringLiteral("-nwF"), QString::fromLatin1(name), project.folder}, 5);
    std::printf("References of %s: %lld uses, %.1f ms (CPU %.1f ms); grep -rnwF %s; rg -nwF %s\n", name.constData(),
                qlonglong(uses), references.median, references.cpuMedian, qPrintable(orMissing(grep, "grep")),
                qPrintable(orMissing(rg, "rg")));
    row(QStringLiteral("references of a name on the large project"),
        QStringLiteral("%1 ms").arg(references.median, 0, 'f', 1), orMissing(grep, "LC_ALL=C grep -rnwF"),
        grep > 0 ? QString::number(references.median / grep, 'f', 2) : QStringLiteral("-"), QStringLiteral("-"));

    // The same project through the real window: load it, wait for the index.
    BenchWindow bench;
    CodeIndex *codeIndex = &bench.window.subsystems().codeIndex;
    QElapsedTimer clock;
    timespec cpuStart{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    clock.start();
    if (!bench.window.subsystems().projects.LoadProject(project.progsSrc)) {
        std::fprintf(stderr, "the window could not load the generated project\n");
        return 1;
    }
    const double loaded = double(clock.nsecsElapsed()) / 1e6;
    while ((codeIndex->isBusy() || codeIndex->snapshot().files().size() < project.files.size())
           && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ready = double(clock.nsecsElapsed()) / 1e6;
    timespec cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpu = double(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    std::printf("Through the window: LoadProject returned after %.0f ms, the index was complete after %.0f ms "
                "(CPU of all threads %.0f ms; %lld symbols)\n",
                loaded, ready, cpu, qlonglong(codeIndex->snapshot().symbolCount()));
    row(QStringLiteral("load the large project, index complete (through the window)"),
        QStringLiteral("%1 ms").arg(ready, 0, 'f', 0), QStringLiteral("-"), QStringLiteral("-"),
        QStringLiteral("< 1000 ms"));
    return 0;
}
