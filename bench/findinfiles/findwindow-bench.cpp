// SPDX-License-Identifier: GPL-3.0-or-later
// Find in Files as the user meets it: the real window searches a tree and
// fills its result list. Times, from the start of the search, the first
// results in the list and the end of the search, and the longest the event
// loop was held up meanwhile (a pause the user would see as a frozen window).
//
// Usage: findwindow-bench <tree> [text] [runs]     (defaults: dprint, 5)
// Lines starting "ROW<tab>" are for bench/run-all.
#include "app/Subsystems.h"
#include "support/BenchWindow.h"
#include "core/FindInFilesJob.h"
#include "core/FindResultsModel.h"
#include "findinfiles/FindInFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run
{
    double firstMs = -1;
    double doneMs = -1;
    double longestPauseMs = 0;
    int rows = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Run searchOnce(FindInFiles &find, const QString &tree, const QString &text)
{
    Run run;
    FindResultsModel *list = find.results(0);
    find.clearResults(0);
    QElapsedTimer clock;
    QEventLoop loop;
    const auto first = QObject::connect(list, &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (run.firstMs < 0)
            run.firstMs = double(clock.nsecsElapsed()) / 1e6;
    });
    const auto done = QObject::connect(&find.job(), &FindInFilesJob::finished, &loop, [&] {
        run.doneMs = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    // A timer that should tick every millisecond: the longest gap between
    // its ticks is the longest the window could not answer.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.longestPauseMs = std::max(run.longestPauseMs, double(now - lastTick) / 1e6);
        lastTick = now;
    });
    clock.start();
    tick.start(1);
    if (!find.search({tree, text, true, false}, 0))
        return run;
    loop.exec();
    QObject::disconnect(first);
    QObject::disconnect(done);
    // Whatever the last batch queued is in the list once the loop has run.
    QApplication::processEvents();
    run.rows = list->rowCount();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        std::fprintf(stderr, "usage: findwindow-bench <tree> [text] [runs]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("dprint");
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    BenchWindow bench;
    bench.window.resize(1000, 700);
    bench.window.show();
    QApplication::processEvents();
    FindInFiles &find = bench.window.subsystems().findInFiles;

    searchOnce(find, tree, text); // warm-up: the tree and the code in memory
    std::vector<double> first, done, pause;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = searchOnce(find, tree, text);
        if (run.doneMs < 0 || run.firstMs < 0) {
            std::fprintf(stderr, "the search did not run or found nothing\n");
            return 1;
        }
        first.push_back(run.firstMs);
        done.push_back(run.doneMs);
        pause.push_back(run.longestPauseMs);
        rows = run.rows;
    }
    std::printf("\"%s\" in %s: %d result lines, %d runs, medians\n", qPrintable(text), qPrintable(tree), rows, runs);
    std::printf("first results in the list: %.1f ms; search done: %.0f ms; longest event-loop pause: %.1f ms\n",
                median(first), median(done), median(pause));
    std::printf("ROW\tfind in files in the window: first results in the list\t%.1f ms\t-\t-\t<= 100 ms\n", median(first));
    std::printf("ROW\tfind in files in the window: whole search, %d lines\t%.0f ms\t-\t-\t-\n", rows, median(done));
    std::printf("ROW\tfind in files in the window: longest event-loop pause\t%.1f ms\t-\t-\t-\n", median(pause));
    return 0;
}
