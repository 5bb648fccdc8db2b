// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The names one QuakeC file declares, read alone by the language model, in
// file order: globals, fields, functions, builtins, frame macros, macros,
// enums, typedefs, structs and classes with their members, and each
// function's parameters and locals. CR, LF and CR LF all end lines; a
// half-typed function never costs the rest of the file its symbols.
QList<QuakeCSymbol> indexQuakeC(const QByteArray &text, const QString &file);
