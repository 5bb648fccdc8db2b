// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcDeclarationCollector.h"

#include <algorithm>

namespace {

using Kind = QcNode::Kind;

bool wordLike(QcToken::Kind kind)
{
    return kind == QcToken::Name || kind == QcToken::Number || kind == QcToken::String || kind == QcToken::Char
           || kind == QcToken::Vector || kind == QcToken::FrameMacro;
}

// A macro's replacement is shown as far as a tooltip line can hold it.
constexpr int longestMacroText = 200;

} // namespace

QcDeclarationCollector::QcDeclarationCollector(const QcPreprocessed &unit, const QcSyntaxTree &tree,
                                               const QcDocComments &comments)
    : m_unit(unit)
    , m_tree(tree)
    , m_comments(comments)
{
}

QByteArray QcDeclarationCollector::joined(const QcPreprocessed &unit, int first, int last)
{
    QByteArray out;
    const int end = std::min<int>(last, int(unit.tokens.size()) - 1);
    for (int at = first; at <= end; ++at) {
        const QcSourceToken &token = unit.tokens[size_t(at)];
        if (token.kind == QcToken::End)
            break;
        if (at > first) {
            const QcSourceToken &before = unit.tokens[size_t(at - 1)];
            const bool spaced = (wordLike(before.kind) && wordLike(token.kind)) || before.isPunct(",")
                                || before.isPunct("=") || token.isPunct("=")
                                || (before.kind == QcToken::Punct && before.text == ")" && wordLike(token.kind));
            if (spaced)
                out += ' ';
        }
        out += token.text.toByteArray();
    }
    return out;
}

QByteArray QcDeclarationCollector::typeOf(const QcPreprocessed &unit, const QcSyntaxTree &tree, int typeNode)
{
    if (typeNode < 0)
        return QByteArray();
    const QcNode &node = tree.node(typeNode);
    const auto nameText = [&unit](int token) {
        return token >= 0 ? unit.tokens[size_t(token)].text.toByteArray() : QByteArray();
    };
    switch (node.kind) {
    case Kind::TypeName:
        return nameText(node.nameToken);
    case Kind::FieldType:
        return '.' + typeOf(unit, tree, node.firstChild);
    case Kind::FunctionType:
        return typeOf(unit, tree, node.firstChild) + "()";
    case Kind::ArrayType:
        return typeOf(unit, tree, node.firstChild) + "[]";
    case Kind::PointerType:
        return typeOf(unit, tree, node.firstChild) + '*';
    case Kind::Struct:
    case Kind::Union:
    case Kind::Class:
    case Kind::Enum:
        return nameText(node.nameToken);
    default:
        return QByteArray();
    }
}

QList<QuakeCSymbol> QcDeclarationCollector::collect()
{
    if (m_tree.root >= 0) {
        for (int child = m_tree.firstChild(m_tree.root); child >= 0; child = m_tree.nextSibling(child))
            declaration(child, false);
    }
    macros();
    frames();
    // Macros and frames come from the preprocessor; put them where they
    // stand among the declarations, keeping each declaration's own order.
    std::stable_sort(m_fromDirectives.begin(), m_fromDirectives.end(),
                     [](const QuakeCSymbol &a, const QuakeCSymbol &b) { return a.line < b.line; });
    QList<QuakeCSymbol> merged;
    merged.reserve(m_symbols.size() + m_fromDirectives.size());
    qsizetype next = 0;
    for (QuakeCSymbol &symbol : m_symbols) {
        if (symbol.kind != QuakeCSymbol::Kind::Parameter && symbol.kind != QuakeCSymbol::Kind::Local) {
            while (next < m_fromDirectives.size() && m_fromDirectives.at(next).line < symbol.line)
                merged.append(m_fromDirectives.at(next++));
        }
        merged.append(std::move(symbol));
    }
    while (next < m_fromDirectives.size())
        merged.append(m_fromDirectives.at(next++));
    return merged;
}

void QcDeclarationCollector::declaration(int node, bool local)
{
    const QcNode &n = m_tree.node(node);
    switch (n.kind) {
    case Kind::Variable:
        variable(node, local);
        break;
    case Kind::Function:
        function(node, local);
        break;
    case Kind::Typedef:
        typedefinition(node);
        break;
    case Kind::Struct:
    case Kind::Union:
        aggregate(node, nameOf(n.nameToken), QuakeCSymbol::Kind::Struct);
        break;
    case Kind::Class:
        aggregate(node, nameOf(n.nameToken), QuakeCSymbol::Kind::Class);
        break;
    case Kind::Enum:
        enumeration(node, QByteArray());
        break;
    default:
        break;
    }
}

QByteArray QcDeclarationCollector::nameOf(int nameToken) const
{
    return nameToken >= 0 ? m_unit.tokens[size_t(nameToken)].text.toByteArray() : QByteArray();
}

void QcDeclarationCollector::place(QuakeCSymbol &symbol, int token) const
{
    const QcSourceToken &t = m_unit.tokens[size_t(token)];
    if (t.expansion >= 0) {
        // A name a macro wrote is shown where the macro was used.
        const QcPreprocessed::Expansion &e = m_unit.outermost(t.expansion);
        symbol.file = m_unit.files.value(e.file);
        symbol.line = e.line;
        symbol.column = e.column;
        return;
    }
    symbol.file = m_unit.files.value(t.file);
    symbol.line = t.line;
    symbol.column = t.column;
}

int QcDeclarationCollector::statementStart(int node) const
{
    // The first of several names shares its statement's first line.
    int at = node;
    while (m_tree.node(at).parent >= 0) {
        const QcNode &parent = m_tree.node(m_tree.node(at).parent);
        if (parent.kind == Kind::File || parent.kind == Kind::Block || parent.kind == Kind::Struct
            || parent.kind == Kind::Union || parent.kind == Kind::Class || parent.kind == Kind::Enum)
            break;
        at = m_tree.node(at).parent;
    }
    const QcNode &n = m_tree.node(at);
    const int typeFirst = n.type >= 0 ? m_tree.node(n.type).firstToken : n.firstToken;
    return std::min(n.firstToken, typeFirst);
}

QuakeCSymbol QcDeclarationCollector::symbolAt(int node, int nameToken, QuakeCSymbol::Kind kind) const
{
    QuakeCSymbol symbol;
    symbol.kind = kind;
    symbol.name = nameOf(nameToken);
    place(symbol, nameToken);
    const QcNode &n = m_tree.node(node);
    symbol.type = typeOf(m_unit, m_tree, n.type);
    symbol.declaration = declarationText(node, nameToken);
    const QcSourceToken &first = m_unit.tokens[size_t(statementStart(node))];
    if (first.expansion < 0 && first.file == 0 && symbol.file == m_unit.files.value(0))
        symbol.comment = m_comments.commentFor(first.line, symbol.line);
    return symbol;
}

QByteArray QcDeclarationCollector::declarationText(int node, int nameToken) const
{
    const QcNode &n = m_tree.node(node);
    const QByteArray name = nameOf(nameToken);
    // The written tokens of a node, or nothing for none.
    const auto written = [this](int at) {
        return at >= 0 ? joined(m_unit, m_tree.node(at).firstToken, m_tree.node(at).lastToken) : QByteArray();
    };
    QByteArray text = name;
    if (n.type >= 0) {
        const QcNode &type = m_tree.node(n.type);
        if (type.kind == Kind::FunctionType) {
            const QByteArray parameters = '(' + parameterTexts(n.type).join(", ") + ')';
            text = n.has(QcNode::CStyle) ? written(type.firstChild) + ' ' + name + parameters
                                         : written(type.firstChild) + parameters + ' ' + name;
        } else {
            text = written(n.type) + ' ' + name;
        }
    }
    // A constant's value and a builtin's number belong to what it is.
    const bool valued = n.kind == Kind::Variable
                        || (n.kind == Kind::Function && n.firstChild >= 0
                            && m_tree.node(n.firstChild).kind == Kind::Builtin);
    if (valued && n.firstChild >= 0) {
        const QcNode &value = m_tree.node(n.firstChild);
        if (value.kind != Kind::Block && value.kind != Kind::InitList)
            text += " = " + joined(m_unit, value.firstToken, value.lastToken);
    }
    return text;
}

void QcDeclarationCollector::lines(int node, int *first, int *last) const
{
    const QcNode &n = m_tree.node(node);
    QuakeCSymbol from;
    QuakeCSymbol to;
    place(from, n.firstToken);
    place(to, std::min<int>(n.lastToken, int(m_unit.tokens.size()) - 1));
    *first = from.line;
    *last = std::max(from.line, to.line);
}

void QcDeclarationCollector::variable(int node, bool local)
{
    const QcNode &n = m_tree.node(node);
    if (n.nameToken < 0)
        return;
    const QcNode *type = n.type >= 0 ? &m_tree.node(n.type) : nullptr;
    if (type && type->kind == Kind::FunctionType && !local) {
        function(node, local);
        return;
    }
    QuakeCSymbol::Kind kind = QuakeCSymbol::Kind::Global;
    if (local)
        kind = QuakeCSymbol::Kind::Local;
    else if (type && type->kind == Kind::FieldType)
        kind = QuakeCSymbol::Kind::Field;
    else if (n.has(QcNode::Const) || (hasValue(node) && !n.has(QcNode::Var)))
        kind = QuakeCSymbol::Kind::Constant;
    QuakeCSymbol symbol = symbolAt(node, n.nameToken, kind);
    symbol.isDefinition = hasValue(node);
    m_symbols.append(symbol);
    if (type && (type->kind == Kind::Struct || type->kind == Kind::Union) && type->nameToken >= 0)
        aggregate(n.type, nameOf(type->nameToken), QuakeCSymbol::Kind::Struct);
}

bool QcDeclarationCollector::hasValue(int node) const
{
    // A value left out ("void() f =" and then the next line) is no definition.
    for (int child = m_tree.firstChild(node); child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &value = m_tree.node(child);
        if (value.kind != QcNode::Kind::Error && value.kind != QcNode::Kind::FrameState
            && value.lastToken >= value.firstToken)
            return true;
    }
    return false;
}

void QcDeclarationCollector::function(int node, bool local)
{
    const QcNode &n = m_tree.node(node);
    if (n.nameToken < 0)
        return;
    int body = -1;
    bool builtin = false;
    for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
        const Kind kind = m_tree.node(child).kind;
        if (kind == Kind::Block)
            body = child;
        else if (kind == Kind::Builtin)
            builtin = true;
    }
    QuakeCSymbol symbol = symbolAt(node, n.nameToken,
                                   builtin ? QuakeCSymbol::Kind::Builtin
                                           : (local ? QuakeCSymbol::Kind::Local : QuakeCSymbol::Kind::Function));
    symbol.isDefinition = hasValue(node);
    if (n.type >= 0)
        symbol.parameters = parameterTexts(n.type);
    int first = -1;
    int last = -1;
    if (body >= 0) {
        lines(body, &first, &last);
        symbol.scopeStartLine = first;
        symbol.scopeEndLine = last;
    }
    m_symbols.append(symbol);
    if (body >= 0 && n.type >= 0) {
        parameterSymbols(n.type, first, last);
        locals(body, first, last);
    }
}

QList<QByteArray> QcDeclarationCollector::parameterTexts(int functionType) const
{
    QList<QByteArray> texts;
    const QcNode &type = m_tree.node(functionType);
    if (type.kind != Kind::FunctionType)
        return texts;
    for (int child = firstParameter(functionType); child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &parameter = m_tree.node(child);
        if (parameter.kind != Kind::Parameter)
            continue;
        // Without its default value: that is the call's business.
        const int last = parameter.firstChild >= 0 ? m_tree.node(parameter.firstChild).firstToken - 2
                                                   : parameter.lastToken;
        texts.append(joined(m_unit, parameter.firstToken, last));
    }
    if (type.has(QcNode::Variadic))
        texts.append("...");
    return texts;
}

int QcDeclarationCollector::firstParameter(int functionType) const
{
    const int returned = m_tree.firstChild(functionType);
    return returned >= 0 ? m_tree.nextSibling(returned) : -1;
}

void QcDeclarationCollector::parameterSymbols(int functionType, int scopeFirst, int scopeLast)
{
    if (m_tree.node(functionType).kind != Kind::FunctionType)
        return;
    for (int child = firstParameter(functionType); child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &parameter = m_tree.node(child);
        if (parameter.kind != Kind::Parameter || parameter.nameToken < 0)
            continue;
        QuakeCSymbol symbol = symbolAt(child, parameter.nameToken, QuakeCSymbol::Kind::Parameter);
        symbol.comment.clear();
        symbol.scopeStartLine = scopeFirst;
        symbol.scopeEndLine = scopeLast;
        m_symbols.append(symbol);
    }
}

void QcDeclarationCollector::locals(int node, int scopeFirst, int scopeLast)
{
    for (int child = m_tree.firstChild(node); child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &n = m_tree.node(child);
        if (n.kind == Kind::Variable || (n.kind == Kind::Function && n.has(QcNode::Local))) {
            if (n.nameToken >= 0) {
                QuakeCSymbol symbol = symbolAt(child, n.nameToken, QuakeCSymbol::Kind::Local);
                symbol.comment.clear();
                symbol.isDefinition = n.firstChild >= 0;
                symbol.scopeStartLine = scopeFirst;
                symbol.scopeEndLine = scopeLast;
                m_symbols.append(symbol);
            }
            continue;
        }
        // Statements nest blocks; expressions hold no declarations.
        if (n.kind >= Kind::Block && n.kind <= Kind::Empty)
            locals(child, scopeFirst, scopeLast);
    }
}

void QcDeclarationCollector::aggregate(int node, const QByteArray &name, QuakeCSymbol::Kind kind)
{
    const QcNode &n = m_tree.node(node);
    if (n.nameToken >= 0) {
        QuakeCSymbol symbol = symbolAt(node, n.nameToken, kind);
        symbol.isDefinition = n.firstChild >= 0;
        symbol.type = name;
        symbol.declaration = (n.kind == Kind::Union ? "union " : (n.kind == Kind::Class ? "class " : "struct ")) + name;
        m_symbols.append(symbol);
    }
    members(node, name);
}

void QcDeclarationCollector::members(int node, const QByteArray &container)
{
    for (int child = m_tree.firstChild(node); child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &n = m_tree.node(child);
        if ((n.kind != Kind::Variable && n.kind != Kind::Function) || n.nameToken < 0)
            continue;
        QuakeCSymbol symbol = symbolAt(child, n.nameToken, QuakeCSymbol::Kind::Member);
        symbol.container = container;
        symbol.isDefinition = true;
        if (n.kind == Kind::Function && n.type >= 0)
            symbol.parameters = parameterTexts(n.type);
        m_symbols.append(symbol);
    }
}

void QcDeclarationCollector::enumeration(int node, const QByteArray &typedefName)
{
    const QcNode &n = m_tree.node(node);
    QByteArray name = n.nameToken >= 0 ? nameOf(n.nameToken) : typedefName;
    if (n.nameToken >= 0) {
        QuakeCSymbol symbol = symbolAt(node, n.nameToken, QuakeCSymbol::Kind::Enum);
        symbol.isDefinition = true;
        symbol.type = name;
        symbol.declaration = (n.has(QcNode::EnumFlags) ? "enumflags " : (n.has(QcNode::EnumClass) ? "enum class " : "enum "))
                             + name;
        m_symbols.append(symbol);
    }
    for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
        const QcNode &member = m_tree.node(child);
        if (member.kind != Kind::EnumMember || member.nameToken < 0)
            continue;
        QuakeCSymbol symbol = symbolAt(child, member.nameToken, QuakeCSymbol::Kind::EnumMember);
        symbol.container = name;
        symbol.type = name.isEmpty() ? QByteArray("float") : name;
        symbol.isDefinition = true;
        symbol.declaration = member.firstChild >= 0
                                 ? joined(m_unit, member.firstToken, member.lastToken)
                                 : symbol.name;
        m_symbols.append(symbol);
    }
}

void QcDeclarationCollector::typedefinition(int node)
{
    const QcNode &n = m_tree.node(node);
    const QByteArray name = nameOf(n.nameToken);
    const QcNode *type = n.type >= 0 ? &m_tree.node(n.type) : nullptr;
    // An unnamed struct takes the typedef's name; a named one keeps its own.
    QByteArray aliased = typeOf(m_unit, m_tree, n.type);
    if (type && (type->kind == Kind::Struct || type->kind == Kind::Union || type->kind == Kind::Class)) {
        const QByteArray own = type->nameToken >= 0 ? nameOf(type->nameToken) : name;
        aggregate(n.type, own, QuakeCSymbol::Kind::Struct);
        aliased = own;
    } else if (type && type->kind == Kind::Enum) {
        enumeration(n.type, name);
        aliased = type->nameToken >= 0 ? nameOf(type->nameToken) : name;
    }
    if (n.nameToken < 0)
        return;
    QuakeCSymbol symbol = symbolAt(node, n.nameToken, QuakeCSymbol::Kind::Typedef);
    symbol.isDefinition = true;
    symbol.type = aliased;
    symbol.declaration = "typedef " + (aliased == name ? QByteArray("struct") : aliased) + ' ' + name;
    m_symbols.append(symbol);
}

void QcDeclarationCollector::macros()
{
    const QString source = m_unit.files.value(0);
    for (const std::shared_ptr<const QcMacro> &macro : m_unit.definitions) {
        if (macro->file != source)
            continue;
        QuakeCSymbol symbol;
        symbol.kind = QuakeCSymbol::Kind::Macro;
        symbol.name = macro->name;
        symbol.file = macro->file;
        symbol.line = macro->line;
        symbol.column = macro->column;
        symbol.isDefinition = true;
        symbol.parameters = macro->parameters;
        if (macro->variadic)
            symbol.parameters.append("...");
        QByteArray head = "#define " + macro->name;
        if (macro->functionLike)
            head += '(' + symbol.parameters.join(", ") + ')';
        const QByteArray body = macro->text.simplified();
        symbol.declaration = body.isEmpty() ? head : head + ' ' + body.left(longestMacroText);
        symbol.comment = m_comments.commentFor(macro->line, macro->line);
        m_fromDirectives.append(symbol);
    }
}

void QcDeclarationCollector::frames()
{
    for (const QcPreprocessed::Frame &frame : m_unit.frames) {
        if (frame.file != 0)
            continue;
        QuakeCSymbol symbol;
        symbol.kind = QuakeCSymbol::Kind::FrameMacro;
        symbol.name = frame.name;
        symbol.file = m_unit.files.value(0);
        symbol.line = frame.line;
        symbol.column = frame.column;
        symbol.isDefinition = true;
        symbol.type = "float";
        symbol.declaration = "$frame " + frame.name;
        symbol.comment = m_comments.commentFor(frame.line, frame.line);
        m_fromDirectives.append(symbol);
    }
}
