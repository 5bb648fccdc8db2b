// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class SymbolIndexData;

// The symbols of a project's files, answering the editor's questions. A
// value: copies are cheap (shared until one of them changes), so a worker
// can build the next one while the editor asks the last.
class SymbolIndex
{
public:
    SymbolIndex();
    SymbolIndex(const SymbolIndex &other);
    SymbolIndex &operator=(const SymbolIndex &other);
    ~SymbolIndex();

    // Replaces that file's symbols, the names it uses as the language model
    // bound them, and the lines its "#if"s leave out.
    void setFile(const QString &file, QList<QuakeCSymbol> symbols, QList<QuakeCUse> uses = {},
                 QList<QPair<int, int>> inactiveLines = {});
    // Many files at once, and then the compile order: a project's first scan.
    void setFiles(QList<std::pair<QString, QList<QuakeCSymbol>>> files, const QStringList &filesInCompileOrder);
    void removeFile(const QString &file);
    // What the project file itself defines ("#define" lines of progs.src):
    // found by every look-up, before any source, but no file of the list.
    void setProjectSymbols(const QString &projectFile, QList<QuakeCSymbol> symbols);
    // The compile (progs.src) order. Files outside it come after it, in
    // name order.
    void setFileOrder(const QStringList &filesInCompileOrder);

    QStringList files() const; // in compile order
    bool contains(const QString &file) const;
    qsizetype symbolCount() const;

    // Every declaration and definition of a global name, in compile order.
    QList<QuakeCSymbol> declarations(const QByteArray &name) const;
    // What a name at (file, line) refers to: a parameter or local in scope,
    // then a frame macro of the same file (the compiler keeps those per
    // file), then the first global definition in compile order with a body
    // or a value, else the first declaration.
    std::optional<QuakeCSymbol> definitionAt(const QByteArray &name, const QString &file, int line) const;
    // The same without the locals: a frame macro of file, else the global.
    std::optional<QuakeCSymbol> globalDefinition(const QByteArray &name, const QString &file) const;
    // Names starting with prefix (case-insensitive): parameters and locals
    // in scope first, then fields only after ".", else globals, functions,
    // constants and frame macros; one entry per name, each group in name
    // order. Keywords are the editor's to add.
    QList<QuakeCSymbol> completions(const QByteArray &prefix, const QString &file, int line, bool afterDot,
                                    int limit = 200) const;
    // One file's global symbols in file order, each struct's or class's
    // members right after it.
    QList<QuakeCSymbol> fileSymbols(const QString &file) const;
    // The lines of a file that no compile reads (first, last).
    QList<QPair<int, int>> inactiveLines(const QString &file) const;
    // The bound use of a name at a 0-based line and byte column, as of the
    // last time the file was read.
    std::optional<QuakeCUse> useAt(const QString &file, int line, int column) const;
    // What a bound use names.
    std::optional<QuakeCSymbol> definitionOfUse(const QString &file, const QuakeCUse &use) const;
    // A member of a struct, union or class, its typedefs followed.
    std::optional<QuakeCSymbol> member(const QByteArray &type, const QByteArray &name) const;
    QList<QuakeCSymbol> members(const QByteArray &type) const;
    // A type with its typedefs followed: "pose_t" -> the struct's own name.
    QByteArray resolvedType(const QByteArray &type) const;
    // The type of "a.b.c" at (file, line): a's type, then each member's or field's.
    QByteArray typeOfChain(const QList<QByteArray> &chain, const QString &file, int line) const;
    // Parameters and locals whose scope holds line, in file order.
    QList<QuakeCSymbol> localsAt(const QString &file, int line) const;
    // Global symbols whose name contains text (case-insensitive): exact
    // names first, then names starting with it, then the rest; shorter
    // names before longer ones.
    QList<QuakeCSymbol> search(const QByteArray &text, int limit = 100) const;

private:
    QSharedDataPointer<SymbolIndexData> d;
};
