// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcDocComments.h"
#include "core/QcPreprocessor.h"
#include "core/QcSyntax.h"
#include "core/QuakeCSymbol.h"

#include <QList>

// Reads the declarations of one parsed source into symbols, in source
// order: globals, fields, functions, builtins, their parameters and locals,
// macros and frames the source defines, enums and their members, typedefs,
// structs, unions and classes with their members.
class QcDeclarationCollector
{
public:
    QcDeclarationCollector(const QcPreprocessed &unit, const QcSyntaxTree &tree, const QcDocComments &comments);

    QList<QuakeCSymbol> collect();

    // The compact type of a type node: "float", ".vector", "float()", "pose_t", "float[]".
    static QByteArray typeOf(const QcPreprocessed &unit, const QcSyntaxTree &tree, int typeNode);
    // The tokens first..last as one line, spaced the way declarations are written.
    static QByteArray joined(const QcPreprocessed &unit, int first, int last);

private:
    void declaration(int node, bool local);
    void variable(int node, bool local);
    void function(int node, bool local);
    QList<QByteArray> parameterTexts(int functionType) const;
    void parameterSymbols(int functionType, int scopeFirst, int scopeLast);
    int firstParameter(int functionType) const;
    void locals(int node, int scopeFirst, int scopeLast);
    void aggregate(int node, const QByteArray &name, QuakeCSymbol::Kind kind);
    void enumeration(int node, const QByteArray &typedefName);
    void typedefinition(int node);
    void members(int node, const QByteArray &container);
    void macros();
    void frames();

    QuakeCSymbol symbolAt(int node, int nameToken, QuakeCSymbol::Kind kind) const;
    QByteArray nameOf(int nameToken) const;
    QByteArray declarationText(int node, int nameToken) const;
    int statementStart(int node) const;
    bool hasValue(int node) const;
    void place(QuakeCSymbol &symbol, int token) const;
    void lines(int node, int *first, int *last) const;

    const QcPreprocessed &m_unit;
    const QcSyntaxTree &m_tree;
    const QcDocComments &m_comments;
    QList<QuakeCSymbol> m_symbols;
    QList<QuakeCSymbol> m_fromDirectives; // macros and frames
};
