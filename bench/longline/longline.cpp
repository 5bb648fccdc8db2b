// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a file that is one long line and one of the same size in ordinary
// lines through the real document window, then types keys at the end of the
// long line, and again at the end of the longest line that is still edited
// (longer ones are shown cut and read-only), and prints the figures: the
// open times, their ratio, and the median and longest time a key takes until
// the window has repainted. Lines starting "ROW<tab>" are for bench/run-all.
//
// Usage: longline-bench [megabytes] [keys]   (defaults: 10, 9; offscreen
// unless another platform is set)
#include "app/Subsystems.h"
#include "support/BenchWindow.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/MemorySettingsStore.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "core/LongLines.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds to open the file and show it.
double openMs(DocumentManager &documents, const QString &path, frmDocument **document)
{
    QElapsedTimer timer;
    timer.start();
    *document = documents.OpenDocument(path, 0);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds for one key, from the press until the repaint is done.
double keyMs(QsciScintilla *editor, char key)
{
    QElapsedTimer timer;
    timer.start();
    const QString text = QString(QLatin1Char(key));
    QKeyEvent press(QEvent::KeyPress, int(key), Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, int(key), Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    editor->viewport()->repaint();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct KeyTimes
{
    double median = 0;
    double longest = 0;
};

// Keys typed at the end of the document's first line.
KeyTimes typeAtLineEnd(frmDocument *document, int keys)
{
    QsciScintilla *editor = document->rtfText();
    editor->setFocus();
    editor->setCursorPosition(0, editor->lineLength(0));
    std::vector<double> times;
    for (int i = 0; i < keys; ++i)
        times.push_back(keyMs(editor, char('a' + i % 26)));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int keys = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    QTemporaryDir dir;
    const QByteArray statement = "self.health = self.health - 10; ";
    const qsizetype size = qsizetype(megabytes) * 1000 * 1000;
    QByteArray oneLine;
    oneLine.reserve(size);
    while (oneLine.size() < size)
        oneLine += statement;
    QByteArray lines = oneLine;
    for (qsizetype at = statement.size() * 3 - 1; at < lines.size(); at += statement.size() * 3)
        lines[at] = '\n';
    const QString longPath = dir.filePath(QStringLiteral("long.qc"));
    const QString linesPath = dir.filePath(QStringLiteral("lines.qc"));
    const QString limitPath = dir.filePath(QStringLiteral("limit.qc"));
    if (!writeFile(longPath, oneLine) || !writeFile(linesPath, lines)
        || !writeFile(limitPath, oneLine.first(LongLines::editLimit) + "\n"))
        return 1;

    BenchWindow bench;
    frmMain &window = bench.window;
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();

    frmDocument *ordinary = nullptr;
    frmDocument *longOne = nullptr;
    frmDocument *atLimit = nullptr;
    const double linesOpen = openMs(window.subsystems().documents, linesPath, &ordinary);
    const double longOpen = openMs(window.subsystems().documents, longPath, &longOne);
    const double limitOpen = openMs(window.subsystems().documents, limitPath, &atLimit);
    if (!ordinary || !longOne || !atLimit)
        return 1;
    const KeyTimes longKeys = typeAtLineEnd(longOne, keys);
    const KeyTimes limitKeys = typeAtLineEnd(atLimit, keys);
    const char *how = longOne->showsLongLinesCut() ? "shown cut, read-only" : "edited";
    const int limitKb = int(LongLines::editLimit / 1024);

    std::printf("%d MB: one line opened in %.0f ms (%s), ordinary lines in %.0f ms (ratio %.2f)\n", megabytes,
                longOpen, how, linesOpen, longOpen / linesOpen);
    std::printf("a key at the end of the long line: median %.1f ms, longest %.1f ms over %d keys\n", longKeys.median,
                longKeys.longest, keys);
    std::printf("%d KB line (the longest edited) opened in %.0f ms; a key at its end: median %.1f ms, longest %.1f ms\n",
                limitKb, limitOpen, limitKeys.median, limitKeys.longest);
    std::printf("ROW\topen a %d MB one-line file (%s)\t%.0f ms\t%.0f ms (%d MB of ordinary lines)\t%.2f\t<= 2.0\n",
                megabytes, how, longOpen, linesOpen, megabytes, longOpen / linesOpen);
    std::printf("ROW\ta key at the end of a %d MB line\t%.1f ms (median of %d)\t-\t-\t<= 50 ms\n", megabytes,
                longKeys.median, keys);
    std::printf("ROW\ta key at the end of a %d KB line (longest edited)\t%.1f ms (median of %d)\t-\t-\t<= 50 ms\n",
                limitKb, limitKeys.median, keys);
    return 0;
}
