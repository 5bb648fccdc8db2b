// SPDX-License-Identifier: GPL-3.0-or-later
// Hands a long compiler log to the real window with every file it names
// open, and prints the figures: the time until the Immediate list, the
// Problems tab and the marks in the documents are all up to date, beside the
// same log parsed into a bare messages model with nothing listening; then
// the median time of one Next Message step.
// Lines starting "ROW<tab>" are for bench/run-all.
//
// Usage: problems-bench [warnings] [files]   (defaults: 20000, 10; offscreen
// unless another platform is set)
#include "app/Subsystems.h"
#include "support/BenchWindow.h"
#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "build/BuildManager.h"
#include "core/CompilerMessagesModel.h"
#include "core/MemorySettingsStore.h"
#include "documents/CompileMarkers.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedPrompter.h"
#include "project/ProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The log: per file its name line, then warnings spread over its lines,
// each followed by a line of the compiler's other talk.
QString makeLog(int warnings, int files, int linesPerFile)
{
    QString log;
    for (int f = 0; f < files; ++f) {
        log += QStringLiteral("file%1.qc\n").arg(f);
        const int count = warnings / files;
        for (int w = 0; w < count; ++w) {
            const int line = 1 + int((qint64(w) * linesPerFile) / count);
            log += QStringLiteral("WARNING: file%1.qc(%2): local \"x%3\" is never used\n").arg(f).arg(line).arg(w);
            log += QStringLiteral("in function f%1 (line %2),\n").arg(w).arg(line);
        }
    }
    log += QStringLiteral("Compile Complete\n");
    return log;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int warnings = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int files = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const int linesPerFile = 5000;

    QTemporaryDir dir;
    QByteArray source;
    for (int i = 0; i < linesPerFile; ++i)
        source += "float value" + QByteArray::number(i) + ";\r\n";
    QByteArray project = "../progs.dat\r\n\r\n";
    for (int f = 0; f < files; ++f) {
        const QString name = QStringLiteral("file%1.qc").arg(f);
        if (!writeFile(dir.filePath(name), source))
            return 1;
        project += name.toLatin1() + "\r\n";
    }
    if (!writeFile(dir.filePath(QStringLiteral("progs.src")), project))
        return 1;
    const QString log = makeLog(warnings, files, linesPerFile);

    BenchWindow bench;
    frmMain &window = bench.window;
    window.resize(1000, 700);
    window.show();
    if (!window.subsystems().projects.LoadProject(dir.filePath(QStringLiteral("progs.src"))))
        return 1;
    std::vector<frmDocument *> documents;
    for (int f = 0; f < files; ++f)
        documents.push_back(window.subsystems().documents.OpenDocument(dir.filePath(QStringLiteral("file%1.qc").arg(f)), 0));
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    CompilerMessagesModel bare;
    bare.setLog(log);
    const double bareMs = msSince(timer);

    timer.start();
    window.subsystems().build.messages().setLog(log);
    QApplication::processEvents();
    const double windowMs = msSince(timer);

    int marked = 0;
    for (frmDocument *document : documents) {
        QsciScintilla *editor = document->rtfText();
        for (int line = editor->markerFindNext(0, 1 << CompileMarkers::warningMarker); line >= 0;
             line = editor->markerFindNext(line + 1, 1 << CompileMarkers::warningMarker))
            ++marked;
    }

    std::vector<double> steps;
    QAction *next = window.action(ActionIds::BuildNextMessage);
    for (int i = 0; i < 21; ++i) {
        timer.start();
        next->trigger();
        QApplication::processEvents();
        steps.push_back(msSince(timer));
    }
    std::sort(steps.begin(), steps.end());
    const double stepMs = steps[steps.size() / 2];

    std::printf("%d warnings in %d open files (%d lines marked): window up to date in %.0f ms, "
                "bare parse %.0f ms (ratio %.2f)\n",
                warnings, files, marked, windowMs, bareMs, windowMs / bareMs);
    std::printf("Next Message: median %.1f ms, longest %.1f ms over %zu steps\n", stepMs, steps.back(), steps.size());
    std::printf("ROW\tlog of %d warnings into list, Problems and marks\t%.0f ms\t%.0f ms (bare parse)\t%.2f\t-\n",
                warnings, windowMs, bareMs, windowMs / bareMs);
    std::printf("ROW\tNext Message (F8) step\t%.1f ms (median)\t-\t-\t-\n", stepMs);
    return 0;
}
