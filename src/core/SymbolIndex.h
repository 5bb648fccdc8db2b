// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>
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

    // Replaces that file's symbols.
    void setFile(const QString &file, QList<QuakeCSymbol> symbols);
    // Many files at once, and then the compile order: a project's first scan.
    void setFiles(QList<std::pair<QString, QList<QuakeCSymbol>>> files, const QStringList &filesInCompileOrder);
    void removeFile(const QString &file);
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
    // Names starting with prefix (case-insensitive): parameters and locals
    // in scope first, then fields only after ".", else globals, functions,
    // constants and frame macros; one entry per name, each group in name
    // order. Keywords are the editor's to add.
    QList<QuakeCSymbol> completions(const QByteArray &prefix, const QString &file, int line, bool afterDot,
                                    int limit = 200) const;
    // One file's global symbols in file order.
    QList<QuakeCSymbol> fileSymbols(const QString &file) const;
    // Parameters and locals whose scope holds line, in file order.
    QList<QuakeCSymbol> localsAt(const QString &file, int line) const;
    // Global symbols whose name contains text (case-insensitive): exact
    // names first, then names starting with it, then the rest; shorter
    // names before longer ones.
    QList<QuakeCSymbol> search(const QByteArray &text, int limit = 100) const;

private:
    QSharedDataPointer<SymbolIndexData> d;
};
