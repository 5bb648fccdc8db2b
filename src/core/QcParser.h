// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcSyntax.h"
#include "core/QcToken.h"

#include <span>

// Parses preprocessed QuakeC tokens, of the 1996 dialect and the current
// one, to a syntax tree. It recovers from errors: a broken declaration or
// statement becomes an Error node, reading picks up at the next one, and one
// slip gives one error, not a cascade.
class QcParser
{
public:
    // tokens ends with an End token.
    static QcSyntaxTree parse(std::span<const QcSourceToken> tokens);
};
