// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One name a QuakeC source declares or defines, where it stands and how it
// reads, for the editor's look-ups (definition, completion, hover, outline).
struct QuakeCSymbol
{
    enum class Kind : quint8 { Function, Builtin, Field, Global, Constant, FrameMacro, Parameter, Local };

    QByteArray name;        // as written: QuakeC names are case-sensitive Latin-1 bytes
    Kind kind = Kind::Global;
    QByteArray declaration; // the declaring text on one line: "void(entity e) foo", ".float health"
    QString file;           // absolute path, as the project resolves it
    int line = 0;           // 0-based line of the name
    int column = 0;         // 0-based byte column of the name
    bool isDefinition = false; // has a body or a value: "= { ... }", "= #12", "= 3"
    QByteArray comment;     // the comment just above (or, failing that, behind) the declaration
    // Parameter and Local: the enclosing function's body, first and last line.
    // Function with a body: the body's lines too.
    int scopeStartLine = -1;
    int scopeEndLine = -1;
    QList<QByteArray> parameters; // Function/Builtin: "entity e", "float f", "..." in order

    bool isGlobal() const { return kind != Kind::Parameter && kind != Kind::Local; }
    bool operator==(const QuakeCSymbol &other) const = default;
};
// Its members all move by a plain copy of their bytes, so lists grow without copying them one by one.
Q_DECLARE_TYPEINFO(QuakeCSymbol, Q_RELOCATABLE_TYPE);
