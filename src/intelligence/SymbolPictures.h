// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompletionList.h"
#include "core/QuakeCSymbol.h"

#include <QIcon>
#include <QPixmap>

// The small picture of each kind of name, the same in the completion list,
// the outline and the symbol lists.
class SymbolPictures
{
public:
    static QPixmap picture(CompletionList::Image image);
    static QIcon icon(QuakeCSymbol::Kind kind);
    // "function", "field", … for lists that name the kind in words.
    static QString kindName(QuakeCSymbol::Kind kind);
};
