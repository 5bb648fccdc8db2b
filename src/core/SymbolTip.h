// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// The texts the editor shows for a symbol: the hover note and a call's
// signature with one parameter marked.
class SymbolTip
{
public:
    struct Signature
    {
        QByteArray text;
        // Byte range [first, second) of each parameter within text.
        QList<QPair<int, int>> parameters;
        bool isEmpty() const { return text.isEmpty(); }
        // The range to mark for the argument the caret is in: a "..." last
        // parameter takes every argument past it. {-1, -1} for none.
        QPair<int, int> markFor(int argument) const;
    };

    // The comment just above the symbol, then its declaration, as its
    // source has them.
    static QByteArray hover(const QuakeCSymbol &symbol);
    // "void(entity e, float f) name" laid out from the declaration's
    // return type and the parameters; empty when the symbol is not
    // something that can be called.
    static Signature signature(const QuakeCSymbol &symbol);
    // The parameters written between a declaration's first "(" and its
    // match, split at the commas between them.
    static QList<QByteArray> parametersOf(const QByteArray &declaration);
};
