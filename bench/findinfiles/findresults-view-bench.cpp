// SPDX-License-Identifier: GPL-3.0-or-later
// Fills a result list with a million lines the way a long search does (a
// batch every 100 ms) while a 1 ms timer watches how long the window's event
// loop is held up, and prints the longest hold-up and when the list was
// fully laid out.
//
// Usage: findresults-view-bench [lines] [--single-pass]
//   lines defaults to 1000000; --single-pass lays the list out in one go
//   after every batch, as a plain QListView does, for comparison. Runs
//   offscreen when there is no display.
#include "core/FindResultsModel.h"
#include "findinfiles/FindResultsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

FindResultBatch makeBatch(int first, int count)
{
    FindResultBatch batch;
    for (int i = 0; i < count; i += 50) {
        batch.paths << QStringLiteral("/home/user/quake/mymod/src/folder%1/file%2.qc").arg(first / 10000).arg(i);
        for (int j = 0; j < 50 && i + j < count; ++j)
            batch.hits.push_back({qint32(batch.paths.size() - 1), qint64(j * 3 + 1)});
    }
    return batch;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool singlePass = arguments.removeAll(QStringLiteral("--single-pass")) > 0;
    const int lines = arguments.isEmpty() ? 1000000 : std::max(1, arguments.first().toInt());
    const int batchSize = 50000;

    QListView view;
    view.setUniformItemSizes(true);
    if (!singlePass)
        FindResultsView::prepare(view);
    FindResultsModel model;
    view.setModel(&model);
    view.resize(900, 200);
    view.show();
    QApplication::processEvents();

    // The watch: the longest time between two ticks of a 1 ms timer.
    QElapsedTimer sinceTick;
    qint64 longestHoldNs = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestHoldNs = std::max(longestHoldNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QElapsedTimer total;
    int sent = 0;
    qint64 lastBatchNs = 0;
    QTimer feed;
    feed.setInterval(100);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (sent >= lines) {
            // Done once the view's scroll range covers every line.
            const int rowHeight = std::max(1, view.sizeHintForRow(0));
            if (view.verticalScrollBar()->maximum() >= (lines - 1) - view.viewport()->height() / rowHeight - 1
                || total.elapsed() > 60000)
                app.quit();
            return;
        }
        const int count = std::min(batchSize, lines - sent);
        const FindResultBatch batch = makeBatch(sent, count);
        sinceTick.restart(); // making the batch is the search thread's work, not the window's
        model.append(batch);
        sent += count;
        if (sent >= lines)
            lastBatchNs = total.nsecsElapsed();
    });

    total.start();
    sinceTick.start();
    watch.start();
    feed.start();
    app.exec();
    const double laidOutSeconds = double(total.nsecsElapsed()) / 1e9;

    QElapsedTimer step;
    step.start();
    view.setCurrentIndex(model.index(model.rowCount() - 1));
    view.scrollToBottom();
    QApplication::processEvents();
    const double jumpMs = double(step.nsecsElapsed()) / 1e6;

    std::printf("%d lines in batches of %d every 100 ms, %s layout\n", model.rowCount(), batchSize,
                singlePass ? "single-pass" : "sliced");
    std::printf("longest hold-up of the event loop: %.1f ms\n", double(longestHoldNs) / 1e6);
    std::printf("last batch at %.2f s, whole list laid out at %.2f s (checked every 100 ms)\n",
                double(lastBatchNs) / 1e9, laidOutSeconds);
    std::printf("jump to the last line: %.1f ms\n", jumpMs);
    return 0;
}
