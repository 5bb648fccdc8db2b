// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One name a QuakeC source declares or defines, where it stands and how it
// reads, for the editor's look-ups (definition, completion, hover, outline).
struct QuakeCSymbol
{
    enum class Kind : quint8 {
        Function, Builtin, Field, Global, Constant, FrameMacro, Parameter, Local,
        Macro,      // a "#define", in a source or in the project file
        Enum,       // a named enum (its members are EnumMembers)
        EnumMember,
        Typedef,
        Struct,     // a struct or union
        Member,     // of a struct, union or class: container names it
        Class,
    };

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
    QList<QByteArray> parameters; // Function/Builtin/Macro: "entity e", "float f", "..." in order
    // The declared type, written compactly: "float", "entity", "pose_t",
    // ".vector" (a field), "float()" (a function's result), "float[]".
    QByteArray type;
    QByteArray container; // Member, EnumMember: the struct, union, class or enum it belongs to

    // The kind as a word: "function", "enum-member", …; a function without a
    // body is a "prototype".
    static const char *kindName(Kind kind);
    const char *kindName() const;

    bool isGlobal() const { return kind != Kind::Parameter && kind != Kind::Local && kind != Kind::Member; }
    bool operator==(const QuakeCSymbol &other) const = default;
};
// A name used in a source, bound by the language model to what it names:
// a parameter or local (by the place of its declaration in the same file),
// a member of a struct, union or class (by container and name), or a
// global (by name; a vector's "v_x" names "v").
struct QuakeCUse
{
    int line = 0;
    int column = 0;
    int length = 0;
    QByteArray name;
    QByteArray container;
    int localLine = -1;
    int localColumn = -1;

    bool isLocal() const { return localLine >= 0; }
    bool operator==(const QuakeCUse &other) const = default;
};
Q_DECLARE_TYPEINFO(QuakeCUse, Q_RELOCATABLE_TYPE);

// Its members all move by a plain copy of their bytes, so lists grow without copying them one by one.
Q_DECLARE_TYPEINFO(QuakeCSymbol, Q_RELOCATABLE_TYPE);
