// SPDX-License-Identifier: GPL-3.0-or-later
// Times the first steps of the QuakeC language model on a generated project
// (400 files, 200,000 lines by default) of both dialects: lexing every file,
// preprocessing every file as a source in the project's order (macros
// carrying on, every result kept, as the model keeps them), and one source
// that includes every file. Medians of 5 rounds.
//
// Usage: language-bench [files] [lines]
#include "core/QcLexer.h"
#include "core/QcPreprocessor.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// One generated file: the first defines the project's macros; every file has
// fields, constants, frame functions of the 1996 dialect and functions of
// FTEQCC's that use the macros.
QByteArray generatedFile(int file, int lines)
{
    QByteArray text;
    int count = 0;
    auto add = [&text, &count](const QByteArray &line) {
        text += line + "\n";
        ++count;
    };
    const QByteArray n = number(file);
    if (file == 0) {
        add("#define MAX_HEALTH 100");
        add("#define CLAMP(v, lo, hi) ((v) < (lo) ? (lo) : (v) > (hi) ? (hi) : (v))");
        add("#define DEBUG_PRINT(...) dprint(__VA_ARGS__)");
        add("#define FIELD(name) .float name");
        add("#define STR(x) #x");
    }
    add("$cd id1/models/m" + n);
    add("$frame stand1 stand2 stand3 run1 run2");
    for (int k = 0; k < 10; ++k) {
        add("FIELD(field" + n + "_" + number(k) + ");");
        add("float CONST" + n + "_" + number(k) + " = " + number(k) + ";");
    }
    for (int j = 0; count < lines; ++j) {
        const QByteArray f = n + "_" + number(j);
        add("void() monster" + f + "_stand1 = [$stand1, monster" + f + "_stand2] {ai_stand();};");
        add("#ifdef DEBUG");
        add("void() trace" + f + " = { DEBUG_PRINT(\"trace\", STR(f" + f + "), \"\\n\"); };");
        add("#endif");
        add("float(entity e, float amount) heal" + f + " =");
        add("{");
        add("\tlocal float h = e.health + amount * 0x1F + 1.5e1;");
        add("\th = CLAMP(h, 0, MAX_HEALTH);");
        add("\tif (h >= MAX_HEALTH && e.flags & FL_CLIENT)");
        add("\t\tsprint(e, \"full health\\n\");");
        add("\te.velocity = e.velocity + '0 0 1' * h; // up");
        add("\treturn h;");
        add("};");
    }
    return text;
}

struct Round
{
    double lex = 0;
    double sources = 0;
    double included = 0;
    size_t tokens = 0;
    size_t includedTokens = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int files = argc > 1 ? std::max(1, atoi(argv[1])) : 400;
    const int lines = argc > 2 ? std::max(files, atoi(argv[2])) : 200000;
    QList<QString> paths;
    QList<QByteArray> texts;
    QHash<QString, QByteArray> byPath;
    QByteArray main;
    qint64 bytes = 0;
    for (int i = 0; i < files; ++i) {
        paths.append(QStringLiteral("/project/src/file%1.qc").arg(i));
        texts.append(generatedFile(i, lines / files));
        byPath.insert(paths.back(), texts.back());
        main += "#include \"file" + number(i) + ".qc\"\n";
        bytes += texts.back().size();
    }
    std::printf("%d files, %d lines, %.1f MB\n", files, lines, double(bytes) / (1 << 20));

    std::vector<double> lex, sources, included, includedAgain;
    size_t tokens = 0;
    size_t includedTokens = 0;
    // The same preprocessor reading the including source again, as after an edit
    QcPreprocessor again;
    again.define("FL_CLIENT", "8");
    const QcMacroTable start = again.macros();
    const auto reader = [&byPath](const QString &path) -> std::optional<QByteArray> {
        const auto found = byPath.constFind(path);
        if (found == byPath.constEnd())
            return std::nullopt;
        return *found;
    };
    again.setIncludeReader(reader);
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        size_t lexed = 0;
        for (const QByteArray &text : texts)
            lexed += QcLexer::tokenize(text).tokens.size();
        lex.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        {
            QcPreprocessor pp;
            pp.define("FL_CLIENT", "8");
            std::vector<QcPreprocessed> results;
            results.reserve(size_t(files));
            for (qsizetype i = 0; i < texts.size(); ++i)
                results.push_back(pp.run(paths[i], texts[i]));
            sources.push_back(double(timer.nsecsElapsed()) / 1e6);
            tokens = 0;
            for (const QcPreprocessed &p : results)
                tokens += p.tokens.size();
        }

        timer.restart();
        {
            QcPreprocessor pp;
            pp.define("FL_CLIENT", "8");
            pp.setIncludeReader(reader);
            const QcPreprocessed p = pp.run(QStringLiteral("/project/src/progs.qc"), main);
            included.push_back(double(timer.nsecsElapsed()) / 1e6);
            includedTokens = p.tokens.size();
        }
        timer.restart();
        {
            again.setMacros(start);
            const QcPreprocessed p = again.run(QStringLiteral("/project/src/progs.qc"), main);
            includedAgain.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        (void)lexed;
    }
    std::printf("lex every file:                 %7.1f ms\n", median(lex));
    std::printf("lex + preprocess, one a source: %7.1f ms  (%zu tokens)\n", median(sources), tokens);
    std::printf("lex + preprocess, all included: %7.1f ms  (%zu tokens)\n", median(included), includedTokens);
    std::printf("  the same, read again:         %7.1f ms\n", median(includedAgain));
    return 0;
}
