// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// One node of a QuakeC syntax tree. Nodes live in one array and name each
// other by index (-1 for none); tokens are indexes into the preprocessed
// tokens the tree was parsed from. Children are listed through firstChild
// and nextSibling, in source order. A node's tokens run from firstToken to
// lastToken; a node standing for something missing (an Error where an
// expression should be, the empty step of "for (;;)") has lastToken one
// before firstToken. A type node is no child: the declaration, parameter,
// cast or typedef that names it in type is its parent.
struct QcNode
{
    enum class Kind : quint8 {
        Error, // tokens that make no sense where they stand; skipped. Tokens skipped
               // to recover are the last child of the node they broke (of the
               // File or Block when none was begun)

        // The file and its declarations. A declaration's name is nameToken
        // (-1 when it has none) and its type is the node in type.
        File,        // children: the declarations; its tokens: all of them, End included
        Variable,    // a global, local, field or constant; child: its initialiser, if any.
                     // "float a, b;" gives two, sharing one type node
        Function,    // a function, prototype or builtin; children: FrameState?, then Block or Builtin,
                     // or the value of "void() f = g;". A local of function type with no body is a
                     // Variable. baseToken: "X" of a method defined outside its class as "X::m"
        Parameter,   // in a FunctionType; child: its default value, if any
        Typedef,     // type: the type it names; a struct, union, enum or class defined in the
                     // typedef is that type node itself (its parent the first Typedef)
        Struct,      // also a type; children: member Variables (and Functions). HasBody when
                     // its members are written ("struct s;" declares it without)
        Union,
        Class,       // children: members; baseToken: the class it derives from, if any
        Enum,        // children: EnumMembers; type: the "enum class X : int" base, if any.
                     // Defined with a declaration ("enum { A } e;"), it is a node of its own
                     // in the File or Block, and the declaration's type
        EnumMember,  // child: its value, if written
        FrameState,  // "[$frame, next]" of a classic frame function; children: the two expressions

        // Types. A named type (basic or declared) is a TypeName whose
        // nameToken is the last word of it ("unsigned int": "int"); its type
        // is the Struct, Union, Class or Enum it names when that is defined in
        // the same declaration ("struct s { } *p;"). Names that share a type
        // and wrap it ("float a, *p;") each get a copy of it, unless the copies
        // would outgrow the file: then the TypeName's type is the shared type.
        TypeName,
        FieldType,    // ".float": child: the field's type
        FunctionType, // child: the return type, then the Parameters
        ArrayType,    // child: the element type, then the size expression, if written. In
                      // "a[2][3]" (two arrays of three) the outer size is written before
                      // the inner one, so these children are not in source order
        PointerType,  // child: the type pointed at

        // Statements. If: condition, then, else?; While: condition, body;
        // DoWhile: body, condition; For: init, condition, step, body (an
        // absent part is an Empty; an init declaring several names gives a
        // Variable each, so the last three are always condition, step, body);
        // Switch: value, body; Case: value, and the end of "case 1 .. 5:";
        // Return: value?; Goto and Label: nameToken. Case, Default and Label
        // stand in their block before the statements they mark.
        Block, If, While, DoWhile, For, Switch, Case, Default, Break, Continue, Return, Goto, Label,
        ExpressionStatement, Empty,

        // Expressions. Operators: nameToken is the operator's token.
        Name,         // nameToken: the name
        Number, String, Char, Vector,
        FrameRef,     // $name
        Unary,        // child: the operand. A prefix "**" (one token) is two dereferences:
                      // two Unary nodes on that token
        Postfix,      // "x++": child: the operand
        Binary,       // children: left, right ("&~" is and-not: a & ~b; "," the comma operator)
        Assign,       // "=", "+=", …: children: target, value
        Conditional,  // children: condition, then, else
        Call,         // children: the called expression, then the arguments
        Member,       // "a.b", "a->b", "a.(f)", "X::m": child: the object, then the field
                      // expression when parenthesised; else nameToken is the member's name
        Index,        // children: the indexed expression, the index
        Cast,         // type: the type; child: the value
        InitList,     // "{ 1, 2 }": children: the items
        Builtin,      // "#12", "#0:name": nameToken: the number; baseToken: the name, if written
        Sizeof,       // type or child

        VectorExpression, // "[x, y, z]" of the current dialect: children: the components
    };

    enum Flag : quint32 {
        Const = 1u << 0,
        Var = 1u << 1,
        NoSave = 1u << 2,
        Static = 1u << 3,
        Local = 1u << 4,       // declared in a function (written "local" or not)
        Inline = 1u << 5,
        NoRef = 1u << 6,
        Shared = 1u << 7,
        Optional = 1u << 8,
        Extern = 1u << 9,
        Variadic = 1u << 10,   // FunctionType with "..."
        EnumFlags = 1u << 11,
        EnumClass = 1u << 12,
        Virtual = 1u << 13,
        NonVirtual = 1u << 14,
        HasBody = 1u << 15,    // Function: a body, builtin number or value follows
        CStyle = 1u << 16,     // a declaration written "float f(float a)", not "float(float a) f"
        Arrow = 1u << 17,      // Member written "->"
        Negated = 1u << 18,    // "if not (x)"
        Scoped = 1u << 19,     // Member written "X::m"; Name written "::m"
        Out = 1u << 20,        // Parameter written "__out" or "__inout": the argument is written back
        Weak = 1u << 21,       // "__weak": a later definition replaces this one
        Wrap = 1u << 22,       // "__wrap": wraps the earlier definition
        Accumulate = 1u << 23, // "__accumulate": later bodies are appended to this one
        Ignore = 1u << 24,     // "strip", "ignore", "__ignore": left out of the compiled module
        Used = 1u << 25,       // "__used": kept even when nothing refers to it
        Deprecated = 1u << 26, // "__deprecated" or "__deprecated(\"why\")"
    };

    Kind kind = Kind::Error;
    quint32 flags = 0;
    int firstToken = 0;
    int lastToken = 0; // inclusive
    int nameToken = -1;
    int type = -1;
    int baseToken = -1;
    int firstChild = -1;
    int nextSibling = -1;
    int parent = -1;

    bool has(Flag flag) const { return flags & flag; }
};
Q_DECLARE_TYPEINFO(QcNode, Q_PRIMITIVE_TYPE);

// A parsed source: its nodes, the root (a File), and what could not be read.
struct QcSyntaxTree
{
    struct Error
    {
        int token = 0; // where it was found
        QString message;
    };

    std::vector<QcNode> nodes;
    int root = -1;
    std::vector<Error> errors;

    const QcNode &node(int index) const { return nodes[size_t(index)]; }
    // The children of a node, in order: for (int c = tree.firstChild(n); c >= 0; c = tree.nextSibling(c))
    int firstChild(int index) const { return node(index).firstChild; }
    int nextSibling(int index) const { return node(index).nextSibling; }
    int childCount(int index) const;
    int child(int index, int which) const; // -1 past the last
};
