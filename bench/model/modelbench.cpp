// SPDX-License-Identifier: GPL-3.0-or-later
// Times the QuakeC language model (preprocess, parse, declarations, binding)
// beside the declaration scanner it replaced, in one run: the default code
// base, a generated project of the current dialect (400 files, 200,000
// lines) cold, one 5,000-line file edited and bound again with what depends
// on it, completion and definition on the index the model feeds, and the
// model's memory. Lines starting "ROW<tab>" are for bench/run-all.
//
// Usage: model-bench [files] [lines]   (defaults: 400, 200000)
#include "core/ProgsSource.h"
#include "core/QcModel.h"
#include "core/SymbolIndex.h"
#include "support/DeclarationScanner.h"
#include "support/GeneratedProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

struct Figures
{
    double median = 0;
    double longest = 0;
};

Figures repeated(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

size_t bytesInUse()
{
    return mallinfo2().uordblks;
}

void row(const QString &figure, double ours, double reference, const QString &target)
{
    std::printf("ROW\t%s\t%.2f ms\t%.2f ms (former scanner)\t%.2f\t%s\n", qPrintable(figure), ours, reference,
                reference > 0 ? ours / reference : 0.0, qPrintable(target));
}

struct Sources
{
    QString projectFile;
    QStringList files;
    QHash<QString, QByteArray> texts;
};

Sources readProject(const QString &projectFile)
{
    Sources sources;
    sources.projectFile = projectFile;
    const QString folder = QFileInfo(projectFile).absolutePath();
    for (const ProgsSource::Item &item : ProgsSource::parse(readFile(projectFile)).sources()) {
        const QString file = QDir::cleanPath(QDir(folder).absoluteFilePath(item.name));
        sources.files << file;
        sources.texts.insert(file, readFile(file));
    }
    return sources;
}

// The whole model from texts already in memory, as the index's worker builds it.
void buildModel(const Sources &sources, QcModel &model)
{
    model.setFileReader([&sources](const QString &file) -> std::optional<QByteArray> {
        const auto found = sources.texts.constFind(file);
        return found == sources.texts.cend() ? std::nullopt : std::optional<QByteArray>(found.value());
    });
    model.setProject(sources.projectFile, sources.files, QcModel::projectDefines(readFile(sources.projectFile)));
    model.update();
}

void scanAll(const Sources &sources)
{
    qsizetype symbols = 0;
    for (const QString &file : sources.files)
        symbols += scanDeclarations(sources.texts.value(file), file).size();
    if (symbols < 0)
        std::printf("impossible\n");
}

SymbolIndex indexOf(const QcModel &model)
{
    SymbolIndex index;
    for (const QString &file : model.sources()) {
        const QcModel::Source *source = model.source(file);
        index.setFile(file, source->symbols, source->uses, source->inactiveLines);
    }
    index.setFileOrder(model.sources());
    return index;
}

void defaultCodeBase()
{
    const Sources sources = readProject(QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src/progs.src"));
    const Figures model = repeated(51, [&sources]() {
        QcModel fresh;
        buildModel(sources, fresh);
    });
    const Figures scanner = repeated(51, [&sources]() { scanAll(sources); });
    std::printf("Default code base (%lld files): whole model %.2f ms median, %.2f ms longest; "
                "former scanner %.2f ms (target < 30 ms)\n",
                qlonglong(sources.files.size()), model.median, model.longest, scanner.median);
    row(QStringLiteral("model of the default code base"), model.median, scanner.median, QStringLiteral("< 30 ms"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int fileCount = argc > 1 ? std::max(2, std::atoi(argv[1])) : 400;
    const int lineCount = argc > 2 ? std::max(10000, std::atoi(argv[2])) : 200000;
    defaultCodeBase();

    QTemporaryDir dir;
    Project project;
    if (!dir.isValid() || !generate(dir.path(), fileCount, lineCount, &project, Dialect::Current)) {
        std::fprintf(stderr, "could not write the generated project\n");
        return 1;
    }
    // The project defines what one #ifdef of every file asks for.
    writeFile(project.progsSrc, "#define BENCH_EXTRA\r\n" + readFile(project.progsSrc));
    const Sources sources = readProject(project.progsSrc);

    const size_t before = bytesInUse();
    auto kept = std::make_unique<QcModel>();
    const Figures firstBuild = repeated(1, [&]() { buildModel(sources, *kept); });
    const size_t memory = bytesInUse() - before;
    const Figures cold = repeated(5, [&sources]() {
        QcModel fresh;
        buildModel(sources, fresh);
    });
    const Figures scanner = repeated(5, [&sources]() { scanAll(sources); });
    std::printf("Generated project (%lld files, %lld lines, current dialect): whole model cold %.1f ms median "
                "(first %.1f ms), former scanner %.1f ms (target < 1000 ms)\n",
                qlonglong(project.files.size()), project.lines, cold.median, firstBuild.median, scanner.median);
    qsizetype tokens = 0;
    qsizetype nodes = 0;
    qsizetype uses = 0;
    qsizetype symbols = 0;
    for (const QString &file : kept->sources()) {
        const QcModel::Source *source = kept->source(file);
        tokens += qsizetype(source->unit.tokens.size());
        nodes += qsizetype(source->tree.nodes.size());
        uses += source->uses.size();
        symbols += source->symbols.size();
    }
    std::printf("Model memory: %.1f MB (target < 120 MB) for %lld tokens, %lld nodes, %lld symbols, %lld uses\n",
                double(memory) / (1024.0 * 1024.0), qlonglong(tokens), qlonglong(nodes), qlonglong(symbols),
                qlonglong(uses));
    row(QStringLiteral("model of 200,000 lines cold"), cold.median, scanner.median, QStringLiteral("< 1000 ms"));

    // An edit inside a function of the 5,000-line file, then a new global:
    // the second changes what other files may bind to.
    const QString edited = sources.files.first();
    const QByteArray original = sources.texts.value(edited);
    int round = 0;
    const Figures bodyEdit = repeated(21, [&]() {
        QByteArray text = original;
        text.replace("local float a, b;", "local float a, b" + QByteArray::number(++round % 2 ? 2 : 3) + ";");
        kept->setText(edited, text);
        kept->update();
    });
    const Figures declarationEdit = repeated(21, [&]() {
        kept->setText(edited, original + "\r\nfloat added" + QByteArray::number(++round) + ";\r\n");
        kept->update();
    });
    const Figures scanOne = repeated(21, [&]() { scanDeclarations(original, edited); });
    std::printf("Edit of one 5,000-line file, bound again with its dependants: body %.2f ms median (%.2f longest), "
                "new global %.2f ms median; former scanner of the file %.2f ms (target < 30 ms)\n",
                bodyEdit.median, bodyEdit.longest, declarationEdit.median, scanOne.median);
    row(QStringLiteral("edit of a 5,000-line file"), bodyEdit.median, scanOne.median, QStringLiteral("< 30 ms"));

    const SymbolIndex index = indexOf(*kept);
    const QString middle = sources.files.at(sources.files.size() / 2);
    const Figures completion = repeated(101, [&]() { index.completions("fn1", middle, 40, false); });
    const Figures members = repeated(101, [&]() {
        index.members(index.typeOfChain({"pose1"}, middle, 40));
    });
    const Figures definition = repeated(101, [&]() { index.definitionAt("fn7_3", middle, 40); });
    std::printf("On the model's index: completion %.3f ms median (target < 16 ms), members after \"pose1.\" "
                "%.3f ms, definition %.3f ms (target < 5 ms)\n",
                completion.median, members.median, definition.median);
    return 0;
}
