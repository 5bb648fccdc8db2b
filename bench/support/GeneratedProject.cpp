// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GeneratedProject.h"

#include <QDir>

namespace {

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// What the current dialect adds to a file: an enum, a struct typedef used by
// a C-style function, a macro with arguments, a block a project define turns on.
template<typename Add>
void addCurrentDeclarations(const Add &add, const QByteArray &n)
{
    add("enum { STATE" + n + "_IDLE, STATE" + n + "_RUN = 4 };");
    add("typedef struct { string mdl; float frame; } pose" + n + "_t;");
    add("pose" + n + "_t pose" + n + ";");
    add("#define SCALE" + n + "(x) ((x) * 2)");
    add("#ifdef BENCH_EXTRA");
    add("float extra" + n + " = SCALE" + n + "(3);");
    add("#endif");
    add("float posed" + n + "(float k)");
    add("{");
    add("\tpose" + n + ".frame = SCALE" + n + "(k) + STATE" + n + "_RUN;");
    add("\treturn pose" + n + ".frame;");
    add("}");
}

} // namespace

// One source of the generated project: fields, constants, frame macros and
// commented functions with parameters and locals that use the names of the
// file before, lines ending in CR LF as a Windows-made mod's do.
QByteArray generatedFile(int file, int files, int lines, Dialect dialect)
{
    QByteArray out;
    int line = 0;
    const auto add = [&out, &line](const QByteArray &text) {
        out += text;
        out += "\r\n";
        ++line;
    };
    const QByteArray n = number(file);
    const QByteArray previous = number((file + files - 1) % files);
    add("/*");
    add("    file" + n + ".qc -- generated for the index benchmark");
    add("*/");
    for (int k = 0; k < 5; ++k)
        add(".float f" + n + "_" + number(k) + ";   // a field of file " + n);
    for (int k = 0; k < 10; ++k)
        add("float C" + n + "_" + number(k) + " = " + number(k) + ";");
    add("$frame run" + n + "_1 run" + n + "_2 run" + n + "_3");
    if (dialect == Dialect::Current)
        addCurrentDeclarations(add, n);
    for (int k = 0; line + 14 <= lines; ++k) {
        const QByteArray name = "fn" + n + "_" + number(k);
        add(QByteArray());
        add("// Function " + number(k) + " of file " + n + ": adds and calls.");
        add("void(entity e, float f) " + name + " =");
        add("{");
        add("\tlocal float a, b;");
        add("\tlocal vector v;");
        add("\ta = e.f" + n + "_" + number(k % 5) + " + f;");
        add("\tif (a > C" + n + "_" + number(k % 10) + ")");
        add("\t{");
        add("\t\tb = vlen(v) * a; // " + name + " in a comment");
        add("\t\tdprint(\"" + name + " in a string\\n\");");
        add("\t}");
        add("\tfn" + previous + "_" + number(k % 10) + "(e, b);");
        add("};");
    }
    while (line < lines)
        add(QByteArray());
    return out;
}

// File 0 has 5,000 lines (the one edited later); the rest share what is left.
bool generate(const QString &folder, int files, int lines, Project *project, Dialect dialect)
{
    project->folder = folder;
    QByteArray list = "../progs.dat\r\n";
    const int rest = files > 1 ? (lines - 5000) / (files - 1) : 0;
    const int longer = files > 1 ? (lines - 5000) % (files - 1) : 0;
    for (int i = 0; i < files; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("file%1.qc").arg(i));
        const QByteArray text = generatedFile(i, files, i == 0 ? 5000 : rest + (i <= longer ? 1 : 0), dialect);
        if (!writeFile(path, text))
            return false;
        project->files << path;
        project->lines += text.count('\n');
        project->bytes += text.size();
        list += "file" + number(i) + ".qc\r\n";
    }
    project->progsSrc = QDir(folder).filePath(QStringLiteral("progs.src"));
    return writeFile(project->progsSrc, list);
}

