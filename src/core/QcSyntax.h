// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// One node of a QuakeC syntax tree. Nodes live in one array and name each
// other by index (-1 for none); tokens are indexes into the preprocessed
// tokens the tree was parsed from. Children are listed through firstChild
// and nextSibling, in source order.
struct QcNode
{
    enum class Kind : quint8 {
        Error, // tokens that make no sense where they stand; skipped

        // The file and its declarations. A declaration's name is nameToken
        // (-1 when it has none) and its type is the node in type.
        File,        // children: the declarations
        Variable,    // a global, local, field or constant; child: its initialiser, if any
        Function,    // a function, prototype or builtin; children: FrameState?, then Block or Builtin
        Parameter,   // in a FunctionType; child: its default value, if any
        Typedef,     // type: the type it names
        Struct,      // also a type; children: member Variables (and Functions)
        Union,
        Class,       // children: members; baseToken: the class it derives from, if any
        Enum,        // children: EnumMembers; type: the "enum class X : int" base, if any
        EnumMember,  // child: its value, if written
        FrameState,  // "[$frame, next]" of a classic frame function; children: the two expressions

        // Types. A named type (basic or declared) is a TypeName whose
        // nameToken is the last word of it ("unsigned int": "int").
        TypeName,
        FieldType,    // ".float": child: the field's type
        FunctionType, // child: the return type, then the Parameters
        ArrayType,    // child: the element type, then the size expression, if written
        PointerType,  // child: the type pointed at

        // Statements
        Block, If, While, DoWhile, For, Switch, Case, Default, Break, Continue, Return, Goto, Label,
        ExpressionStatement, Empty,

        // Expressions. Operators: nameToken is the operator's token.
        Name,         // nameToken: the name
        Number, String, Char, Vector,
        FrameRef,     // $name
        Unary,        // child: the operand
        Postfix,      // "x++": child: the operand
        Binary,       // children: left, right
        Assign,       // "=", "+=", …: children: target, value
        Conditional,  // children: condition, then, else
        Call,         // children: the called expression, then the arguments
        Member,       // "a.b", "a->b", "a.(f)": child: the object, then the field expression
                      // when parenthesised; else nameToken is the member's name
        Index,        // children: the indexed expression, the index
        Cast,         // type: the type; child: the value
        InitList,     // "{ 1, 2 }": children: the items
        Builtin,      // "#12", "#0:name": nameToken: the number
        Sizeof,       // type or child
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
