// SPDX-License-Identifier: GPL-3.0-or-later
// Generates a tree of 20,000 QuakeC sources (about 200 MB: most small, a
// few large, a few full of hits) in a temporary folder, then times the
// Find in Files walk and search against
// LC_ALL=C grep -rniF -a --include='*.qc' on the same warm tree, in the same run.
//
// Usage: findinfiles-bench [runs] [text]     (defaults: 3, t_damage)
#include "core/FolderWalk.h"
#include "core/ParallelFileSearch.h"
#include "core/TextFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

namespace {

const int topFolders = 40;
const int subFolders = 5;
const int filesPerFolder = 100; // 40 * 5 * 100 = 20,000
const int largeFiles = 20;      // about 2.5 MB each
const int hitFiles = 20;        // a hit on every line

const char *const ordinaryLines[] = {
    "void() player_pain =",
    "{",
    "}",
    "\tlocal entity head;",
    "\tself.health = self.health - 10;",
    "\tif (self.health <= 0)",
    "\t\treturn;",
    "\tsound (self, CHAN_VOICE, \"player/pain1.wav\", 1, ATTN_NORM);",
    "\tself.velocity = self.velocity + v_forward * 200;",
    "// the monster is awake and hunting",
    "\thead = findradius(self.origin, 1000);",
    "\twhile (head)",
    "\t\thead = head.chain;",
    "float(entity targ, entity inflictor) CanDamage =",
    "\tmakevectors (self.v_angle);",
    "\tself.think = SUB_Remove;",
    "\tself.nextthink = time + 0.1;",
    "",
};
const char *const hitLine = "\tT_Damage (other, self, self.owner, 20);";
const char *const denseHitLine = "\tT_DAMAGE (t_damage, self, self, 5);";

QByteArray makeSource(std::mt19937 &random, qsizetype bytes, bool dense, bool crlf)
{
    const QByteArray lineEnd = crlf ? "\r\n" : "\n";
    std::uniform_int_distribution<int> pick(0, int(std::size(ordinaryLines)) - 1);
    std::uniform_int_distribution<int> hitChance(0, 299);
    QByteArray text;
    text.reserve(bytes + 128);
    while (text.size() < bytes) {
        if (dense)
            text += denseHitLine;
        else if (hitChance(random) == 0)
            text += hitLine;
        else
            text += ordinaryLines[pick(random)];
        text += lineEnd;
    }
    return text;
}

qint64 generateTree(const QString &root)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> smallSize(2000, 13000);
    qint64 total = 0;
    int fileNumber = 0;
    for (int top = 0; top < topFolders; ++top) {
        for (int sub = 0; sub < subFolders; ++sub) {
            const QString folder = QStringLiteral("%1/mod%2/src%3").arg(root).arg(top, 2, 10, QLatin1Char('0')).arg(sub);
            QDir().mkpath(folder);
            QFile notes(folder + QStringLiteral("/notes.txt"));
            if (notes.open(QIODevice::WriteOnly))
                notes.write("T_Damage is not searched here\n");
            for (int i = 0; i < filesPerFolder; ++i, ++fileNumber) {
                const bool large = fileNumber % (20000 / largeFiles) == 7;
                const bool dense = fileNumber % (20000 / hitFiles) == 501;
                const qsizetype bytes = large ? 2500000 : dense ? 200000 : smallSize(random);
                const QByteArray text = makeSource(random, bytes, dense, fileNumber % 4 != 0);
                QFile file(QStringLiteral("%1/file%2.qc").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
                if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                    return -1;
                }
                total += text.size();
            }
        }
    }
    return total;
}

struct EngineRun
{
    double seconds = 0;
    qint64 occurrences = 0;
    qint64 lines = 0; // distinct (file, line) pairs: what grep -n lists
};

EngineRun runEngine(const QString &root, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    FolderWalk walk(root, true);
    const TextFinder finder(text, false);
    ParallelFileSearch search(finder);
    struct Hit
    {
        qint32 file;
        qint64 line;
    };
    std::vector<Hit> hits; // kept as the result list keeps them
    search.run([&walk](std::vector<FoundFile> &files) { return walk.next(files); },
               [&hits](SearchedFile &file) {
                   for (qint64 line : file.lines)
                       hits.push_back({qint32(file.index), line});
               });
    EngineRun run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.occurrences = qint64(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        if (i == 0 || hits[i].file != hits[i - 1].file || hits[i].line != hits[i - 1].line)
            ++run.lines;
    }
    return run;
}

// Seconds for a whole process with its output going to a file; the number
// of output lines through *lines.
double runProcess(const QString &program, const QStringList &arguments, const QString &workFolder,
                  const QString &outputFile, qint64 *lines)
{
    QProcess process;
    process.setWorkingDirectory(workFolder);
    // The C locale: grep's case folding in a UTF-8 locale is several times
    // slower, which would flatter the comparison.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(outputFile);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1)) {
        std::fprintf(stderr, "%s did not run\n", qPrintable(program));
        return -1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QFile output(outputFile);
    *lines = 0;
    if (output.open(QIODevice::ReadOnly)) {
        const QByteArray all = output.readAll();
        *lines = all.count('\n');
    }
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = std::max(1, arguments.size() > 1 ? arguments.at(1).toInt() : 3);
    const QString text = arguments.size() > 2 ? arguments.at(2) : QStringLiteral("t_damage");

    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("quake"));
    QElapsedTimer timer;
    timer.start();
    const qint64 bytes = generateTree(root);
    if (bytes < 0)
        return 1;
    std::printf("tree: %d .qc files, %.1f MB, generated in %.1f s\n", topFolders * subFolders * filesPerFolder,
                double(bytes) / 1e6, double(timer.elapsed()) / 1000);

    // grep gets the same relative view of the tree, so its output is comparable.
    const QStringList grepArguments = {QStringLiteral("-r"), QStringLiteral("-n"), QStringLiteral("-i"),
                                       QStringLiteral("-F"), QStringLiteral("-a"), QStringLiteral("--include=*.qc"), text,
                                       QStringLiteral("quake")};
    const QString talvikFind = QCoreApplication::applicationDirPath() + QStringLiteral("/talvik-find");
    const bool haveTool = QFile::exists(talvikFind);
    const QString output = scratch.filePath(QStringLiteral("out.txt"));

    // One warm-up of each, so both read from the page cache.
    qint64 grepLines = 0;
    qint64 toolLines = 0;
    runEngine(root, text);
    runProcess(QStringLiteral("grep"), grepArguments, scratch.path(), output, &grepLines);

    std::vector<double> engineTimes;
    std::vector<double> grepTimes;
    std::vector<double> toolTimes;
    EngineRun engine;
    for (int i = 0; i < runs; ++i) {
        engine = runEngine(root, text);
        engineTimes.push_back(engine.seconds);
        grepTimes.push_back(runProcess(QStringLiteral("grep"), grepArguments, scratch.path(), output, &grepLines));
        if (haveTool)
            toolTimes.push_back(runProcess(talvikFind, {QStringLiteral("quake"), text}, scratch.path(), output,
                                           &toolLines));
    }

    const double engineSeconds = median(engineTimes);
    const double grepSeconds = median(grepTimes);
    std::printf("search text: \"%s\", without case, %d timed runs each, medians\n", qPrintable(text), runs);
    std::printf("engine (walk + search, results kept): %.3f s, %lld occurrences on %lld lines\n", engineSeconds,
                static_cast<long long>(engine.occurrences), static_cast<long long>(engine.lines));
    std::printf("LC_ALL=C grep -rniF -a --include='*.qc': %.3f s, %lld lines\n", grepSeconds,
                static_cast<long long>(grepLines));
    if (haveTool)
        std::printf("talvik-find (process, output to file): %.3f s, %lld lines\n", median(toolTimes),
                    static_cast<long long>(toolLines));
    std::printf("ratio engine / grep: %.2f (target <= 0.50)\n", engineSeconds / grepSeconds);
    if (engine.lines != grepLines)
        std::printf("NOTE: grep listed %lld lines, the engine found hits on %lld\n",
                    static_cast<long long>(grepLines), static_cast<long long>(engine.lines));
    return 0;
}
