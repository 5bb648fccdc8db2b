// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcNameTable.h"
#include "core/QcPreprocessor.h"
#include "core/QcSyntax.h"
#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

// The global names of a whole program, as the binder looks them up.
struct QcGlobalScope
{
    // The symbol a global name means: its first definition in compile
    // order (a body or a value), else its first declaration.
    QHash<QByteArray, const QuakeCSymbol *> byName;
    // Members of each struct, union and class, by container, then name.
    QHash<QByteArray, QHash<QByteArray, const QuakeCSymbol *>> members;

    void add(const QuakeCSymbol &symbol);
    // A type with its typedefs followed: "pose_t" -> the struct's name.
    QByteArray resolvedType(const QByteArray &type) const;
    const QuakeCSymbol *member(const QByteArray &type, const QByteArray &name) const;
};

// Binds every name a parsed source uses to its declaration (a local or
// parameter, a member by the type of the expression before its ".", a
// global, a macro, a frame), and works out each expression's type on the way.
class QcBinder
{
public:
    QcBinder(const QcPreprocessed &unit, const QcSyntaxTree &tree, const QcGlobalScope &globals, QcNameTable &names);

    void bind();

    QList<QuakeCUse> uses() const { return m_uses; }
    // The global names the source uses, bound or not: it must be bound
    // again when one of them changes.
    QSet<QByteArray> names() const { return m_names; }
    // Names bound to nothing, for diagnostics: the Name node of each.
    const std::vector<int> &unbound() const { return m_unbound; }

private:
    struct Local
    {
        int line = 0;
        int column = 0;
        QByteArray type;
    };

    void declaration(int node);
    void function(int node);
    void statement(int node);
    void type(int node);
    QByteArray expression(int node);
    QByteArray name(int node);
    QByteArray member(int node);
    QByteArray call(int node);
    void declareLocal(int node);
    const Local *local(const QByteArray &name) const;

    bool inSource(int token) const;
    void use(int token, const QByteArray &name, const QByteArray &container = QByteArray(), const Local *local = nullptr,
             int length = -1);
    QByteArray text(int token) const { return m_intern(m_unit.tokens[size_t(token)].text); }
    QByteArray declaredType(int node) const;
    static QByteArray valueOfField(const QByteArray &type);
    static QByteArray resultOf(const QByteArray &type);

    const QcPreprocessed &m_unit;
    const QcSyntaxTree &m_tree;
    const QcGlobalScope &m_globals;
    QcNameTable &m_intern;
    std::vector<QHash<QByteArray, Local>> m_scopes;
    QHash<QByteArray, QByteArray> m_frames;
    QList<QuakeCUse> m_uses;
    QSet<QByteArray> m_names;
    std::vector<int> m_unbound;
};
