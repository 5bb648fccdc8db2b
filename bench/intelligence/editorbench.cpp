// SPDX-License-Identifier: GPL-3.0-or-later
// Times what a user waits for in the editor on a large project (400 files,
// 200,000 lines by default): the third letter of a name opening the
// completion list, Ctrl+Space after one letter, "(" showing a signature,
// and the look-up behind go to definition. The reference is the same key
// press in the same editor without the helpers: what typing costs anyway.
//
// Usage: editor-intelligence-bench [files] [lines]  (offscreen unless another
// platform is set)
#include "core/QuakeCIndexer.h"
#include "core/SymbolIndex.h"
#include "documents/Latin1Editor.h"
#include "documents/QuakeCLexer.h"
#include "intelligence/CompletionHelper.h"
#include "intelligence/EditorSymbols.h"
#include "intelligence/SignatureHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
using Sci = QsciScintillaBase;

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// One generated source: fields and constants, then functions with
// parameters and locals that call the previous file's functions.
QByteArray generatedFile(int file, int lines)
{
    QByteArray text;
    int count = 0;
    auto add = [&text, &count](const QByteArray &line) {
        text += line + "\r\n";
        ++count;
    };
    const QByteArray n = number(file);
    for (int k = 0; k < 10; ++k) {
        add(".float field" + n + "_" + number(k) + ";");
        add("float CONST" + n + "_" + number(k) + " = " + number(k) + ";");
    }
    for (int j = 0; count < lines; ++j) {
        const QByteArray name = "func" + n + "_" + number(j);
        add("// " + name + " does its part of file " + n);
        add("void(entity e, float f) " + name + " =");
        add("{");
        add("\tlocal float a, b;");
        add("\ta = f * 2 + CONST" + n + "_1;");
        add("\tb = e.field" + n + "_" + number(j % 10) + ";");
        if (file > 0)
            add("\tfunc" + number(file - 1) + "_" + number(j) + "(e, a);");
        add("\tif (a > b)");
        add("\t\te.field" + n + "_0 = a;");
        add("};");
        add("");
    }
    return text;
}

struct Timing
{
    double median = 0;
    double worst = 0;
};

Timing measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work,
               const std::function<void()> &undo)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        undo();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void press(QsciScintilla &editor, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&editor, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&editor, &up);
}

// An editor showing one file, the caret on a new line inside a function.
void prepareEditor(QsciScintilla &editor, const QByteArray &text)
{
    editor.setUtf8(false);
    editor.setLexer(new QuakeCLexer(&editor));
    editor.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
    const int line = 26;
    editor.setCursorPosition(line, 0);
    editor.SendScintilla(Sci::SCI_NEWLINE);
    editor.SendScintilla(Sci::SCI_TAB);
    editor.resize(800, 600);
    editor.show();
    QApplication::processEvents();
}

void row(const char *figure, const Timing &ours, const Timing *reference, const char *target)
{
    if (reference) {
        std::printf("%-44s %8.3f %8.3f   %8.3f %8.3f   %s\n", figure, ours.median, ours.worst, reference->median,
                    reference->worst, target);
    } else {
        std::printf("%-44s %8.3f %8.3f   %8s %8s   %s\n", figure, ours.median, ours.worst, "-", "-", target);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(2, std::atoi(argv[1])) : 400;
    const int lines = argc > 2 ? std::max(files * 20, std::atoi(argv[2])) : 200000;

    SymbolIndex index;
    QStringList order;
    QByteArray shown;
    const int shownFile = files / 2;
    for (int i = 0; i < files; ++i) {
        const QString file = QStringLiteral("/bench/file%1.qc").arg(i);
        const QByteArray text = generatedFile(i, lines / files);
        if (i == shownFile)
            shown = text;
        index.setFile(file, indexQuakeC(text, file));
        order << file;
    }
    index.setFileOrder(order);
    const QString shownPath = order.at(shownFile);
    std::printf("project: %d files, %d lines, %lld symbols; editor shows %s\n", files, lines,
                static_cast<long long>(index.symbolCount()), qPrintable(shownPath));

    Latin1Editor plain;
    prepareEditor(plain, shown);
    Latin1Editor editor;
    prepareEditor(editor, shown);
    auto *symbols = new EditorSymbols(editor, [&index] { return index; }, [&shownPath] { return shownPath; });
    auto *completion = new CompletionHelper(*symbols, {"void", "float", "entity", "if", "else", "return", "local"});
    auto *signature = new SignatureHelper(*symbols);
    const int runs = 51;
    const QByteArray prefix = "fun";

    auto typeTwo = [&prefix](QsciScintilla &target) {
        return [&target, &prefix] {
            for (int i = 0; i < 2; ++i)
                press(target, Qt::Key(Qt::Key_A + (prefix[i] - 'a')), QString(QLatin1Char(prefix[i])));
        };
    };
    auto third = [&prefix](QsciScintilla &target) {
        return [&target, &prefix] { press(target, Qt::Key(Qt::Key_A + (prefix[2] - 'a')), QString(QLatin1Char(prefix[2]))); };
    };
    auto erase = [](QsciScintilla &target, int count) {
        return [&target, count] {
            target.SendScintilla(Sci::SCI_AUTOCCANCEL);
            target.SendScintilla(Sci::SCI_CALLTIPCANCEL);
            for (int i = 0; i < count; ++i)
                target.SendScintilla(Sci::SCI_DELETEBACK);
        };
    };

    int opened = 0;
    const Timing keyOurs = measure(runs, typeTwo(editor), [&] {
        third(editor)();
        opened += editor.SendScintilla(Sci::SCI_AUTOCACTIVE) ? 1 : 0;
    }, erase(editor, 3));
    const Timing keyPlain = measure(runs, typeTwo(plain), third(plain), erase(plain, 3));
    const int offered = int(completion->offered().entries().size());

    int shownByRequest = 0;
    const Timing request = measure(runs, [&] { press(editor, Qt::Key_F, QStringLiteral("f")); }, [&] {
        shownByRequest += completion->show() ? 1 : 0;
    }, erase(editor, 1));
    const int offeredByRequest = int(completion->offered().entries().size());

    // Of that, the index's own answer.
    const Timing query = measure(runs, [] {}, [&] { index.completions("fun", shownPath, 27, false); }, [] {});
    const Timing query1 = measure(runs, [] {}, [&] { index.completions("f", shownPath, 27, false); }, [] {});

    // A prefix few names share: the floor of a query on this project.
    const QByteArray narrow = "func" + number(shownFile) + "_1";
    int shownNarrow = 0;
    const Timing requestNarrow = measure(runs, [&] {
        editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(narrow.size()), narrow.constData());
    }, [&] { shownNarrow += completion->show() ? 1 : 0; }, erase(editor, int(narrow.size())));
    const int offeredNarrow = int(completion->offered().entries().size());

    const QByteArray call = "func" + number(shownFile - 1) + "_3";
    int tips = 0;
    const Timing paren = measure(runs, [&] {
        editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(call.size()), call.constData());
    }, [&] {
        press(editor, Qt::Key_ParenLeft, QStringLiteral("("));
        tips += signature->isShowing() ? 1 : 0;
    }, erase(editor, int(call.size()) + 1));
    const Timing parenPlain = measure(runs, [&] {
        plain.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(call.size()), call.constData());
    }, [&] { press(plain, Qt::Key_ParenLeft, QStringLiteral("(")); }, erase(plain, int(call.size()) + 1));

    // A call to the previous file's function, a few lines into the shown file.
    const qsizetype callAt = symbols->text().toByteArray().indexOf("\tfunc" + number(shownFile - 1) + "_") + 2;
    int found = 0;
    const Timing definition = measure(runs, [] {}, [&] { found += symbols->definitionAt(callAt) ? 1 : 0; }, [] {});

    std::printf("\n%-44s %8s %8s   %8s %8s   %s\n", "figure (ms)", "median", "worst", "no help", "worst", "target");
    row("third letter opens the completion list", keyOurs, &keyPlain, "< 16 ms");
    row("  of which the index's answer", query, nullptr, "-");
    row("Ctrl+Space after one letter", request, nullptr, "< 16 ms");
    row("  of which the index's answer", query1, nullptr, "-");
    row("Ctrl+Space after a name few share", requestNarrow, nullptr, "< 16 ms");
    row("\"(\" shows the signature", paren, &parenPlain, "-");
    row("definition look-up at a call", definition, nullptr, "< 5 ms");
    std::printf("\nlist opened %d/%d (%d entries), by request %d/%d (%d entries), narrow %d/%d (%d entries),"
                " signature %d/%d, definition found %d/%d\n",
                opened, runs, offered, shownByRequest, runs, offeredByRequest, shownNarrow, runs, offeredNarrow, tips, runs,
                found, runs);
    std::printf("every generated function's name starts \"func\": the first two rows offer from %lld matching names\n",
                static_cast<long long>(index.search("func", 1 << 30).size()));
    std::printf("ROW\tthird letter to completion list, in the editor\t%.1f ms (longest %.1f)\t%.2f ms (the same key without help)\t-\t< 16 ms\n",
                keyOurs.median, keyOurs.worst, keyPlain.median);
    std::printf("ROW\tdefinition look-up behind F12, in the editor\t%.3f ms\t-\t-\t< 5 ms\n", definition.median);
    const bool ok = opened == runs && shownByRequest == runs && shownNarrow == runs && tips == runs && found == runs;
    return ok ? 0 : 1;
}
