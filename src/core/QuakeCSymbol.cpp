// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCSymbol.h"

const char *QuakeCSymbol::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Function: return "function";
    case Kind::Builtin: return "builtin";
    case Kind::Field: return "field";
    case Kind::Global: return "global";
    case Kind::Constant: return "constant";
    case Kind::FrameMacro: return "frame";
    case Kind::Parameter: return "parameter";
    case Kind::Local: return "local";
    case Kind::Macro: return "macro";
    case Kind::Enum: return "enum";
    case Kind::EnumMember: return "enum-member";
    case Kind::Typedef: return "typedef";
    case Kind::Struct: return "struct";
    case Kind::Member: return "member";
    case Kind::Class: return "class";
    }
    return "global";
}

const char *QuakeCSymbol::kindName() const
{
    return kind == Kind::Function && !isDefinition ? "prototype" : kindName(kind);
}
