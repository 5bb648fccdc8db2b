// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcBinder.h"

#include "core/QcDeclarationCollector.h"

#include <algorithm>

namespace {

using Kind = QcNode::Kind;

// Typedef chains are short; a cycle ("typedef a b; typedef b a;") must not hang.
constexpr int longestTypedefChain = 16;

bool isVectorPart(const QByteArray &name)
{
    return name.size() > 2 && name.at(name.size() - 2) == '_'
           && (name.endsWith('x') || name.endsWith('y') || name.endsWith('z'));
}

} // namespace

void QcGlobalScope::add(const QuakeCSymbol &symbol)
{
    if (symbol.kind == QuakeCSymbol::Kind::Member) {
        auto &inside = members[symbol.container];
        if (!inside.contains(symbol.name))
            inside.insert(symbol.name, &symbol);
        return;
    }
    if (!symbol.isGlobal())
        return;
    auto found = byName.find(symbol.name);
    if (found == byName.end())
        byName.insert(symbol.name, &symbol);
    else if (!found.value()->isDefinition && symbol.isDefinition)
        found.value() = &symbol;
}

QByteArray QcGlobalScope::resolvedType(const QByteArray &type) const
{
    QByteArray at = type;
    for (int step = 0; step < longestTypedefChain; ++step) {
        const QuakeCSymbol *symbol = byName.value(at);
        if (!symbol || symbol->kind != QuakeCSymbol::Kind::Typedef || symbol->type == at || symbol->type.isEmpty())
            break;
        at = symbol->type;
    }
    return at;
}

const QuakeCSymbol *QcGlobalScope::member(const QByteArray &type, const QByteArray &name) const
{
    const auto inside = members.constFind(resolvedType(type));
    return inside == members.cend() ? nullptr : inside->value(name);
}

QcBinder::QcBinder(const QcPreprocessed &unit, const QcSyntaxTree &tree, const QcGlobalScope &globals,
                   QcNameTable &names)
    : m_unit(unit)
    , m_tree(tree)
    , m_globals(globals)
    , m_intern(names)
{
}

void QcBinder::bind()
{
    for (const QcPreprocessed::Frame &frame : m_unit.frames)
        m_frames.insert(frame.name, frame.name);
    for (const QcPreprocessed::Expansion &expansion : m_unit.expansions) {
        if (expansion.parent >= 0 || expansion.file != 0 || !expansion.macro)
            continue;
        QuakeCUse found;
        found.line = expansion.line;
        found.column = expansion.column;
        found.length = int(expansion.macro->name.size());
        found.name = expansion.macro->name;
        m_uses.append(found);
        m_names.insert(found.name);
    }
    if (m_tree.root >= 0) {
        for (int child = m_tree.firstChild(m_tree.root); child >= 0; child = m_tree.nextSibling(child))
            declaration(child);
    }
    // A macro argument written once may stand twice in the expansion.
    std::stable_sort(m_uses.begin(), m_uses.end(), [](const QuakeCUse &a, const QuakeCUse &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    m_uses.erase(std::unique(m_uses.begin(), m_uses.end(),
                             [](const QuakeCUse &a, const QuakeCUse &b) {
                                 return a.line == b.line && a.column == b.column;
                             }),
                 m_uses.end());
}

bool QcBinder::inSource(int token) const
{
    if (token < 0 || token >= int(m_unit.tokens.size()))
        return false;
    const QcSourceToken &t = m_unit.tokens[size_t(token)];
    return t.expansion < 0 && t.file == 0 && t.kind != QcToken::End;
}

void QcBinder::use(int token, const QByteArray &name, const QByteArray &container, const Local *local, int length)
{
    if (!local && container.isEmpty())
        m_names.insert(name);
    if (!inSource(token))
        return;
    const QcSourceToken &t = m_unit.tokens[size_t(token)];
    QuakeCUse found;
    found.line = t.line;
    found.column = t.column;
    found.length = length >= 0 ? length : int(t.text.size());
    found.name = m_intern(name);
    found.container = m_intern(container);
    if (local) {
        found.localLine = local->line;
        found.localColumn = local->column;
    }
    m_uses.append(found);
}

QByteArray QcBinder::declaredType(int node) const
{
    return QcDeclarationCollector::typeOf(m_unit, m_tree, m_tree.node(node).type);
}

QByteArray QcBinder::valueOfField(const QByteArray &type)
{
    return type.startsWith('.') ? type.mid(1) : type;
}

QByteArray QcBinder::resultOf(const QByteArray &type)
{
    return type.endsWith("()") ? type.chopped(2) : QByteArray();
}

void QcBinder::declaration(int node)
{
    const QcNode &n = m_tree.node(node);
    switch (n.kind) {
    case Kind::Typedef:
        type(n.type);
        if (n.nameToken >= 0)
            use(n.nameToken, text(n.nameToken));
        break;
    case Kind::Variable:
    case Kind::Function:
        type(n.type);
        if (n.nameToken >= 0 && m_scopes.empty())
            use(n.nameToken, text(n.nameToken));
        if (n.kind == Kind::Function || (n.type >= 0 && m_tree.node(n.type).kind == Kind::FunctionType))
            function(node);
        else
            for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child))
                expression(child);
        break;
    case Kind::Struct:
    case Kind::Union:
    case Kind::Class: {
        const QByteArray container = n.nameToken >= 0 ? text(n.nameToken) : QByteArray();
        if (n.nameToken >= 0)
            use(n.nameToken, container);
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
            const QcNode &member = m_tree.node(child);
            type(member.type);
            if (member.nameToken >= 0)
                use(member.nameToken, text(member.nameToken), container);
            if (member.kind == Kind::Function)
                function(child);
        }
        break;
    }
    case Kind::Enum:
        if (n.nameToken >= 0)
            use(n.nameToken, text(n.nameToken));
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
            const QcNode &member = m_tree.node(child);
            if (member.nameToken >= 0)
                use(member.nameToken, text(member.nameToken));
            if (member.firstChild >= 0)
                expression(member.firstChild);
        }
        break;
    default:
        break;
    }
}

void QcBinder::type(int node)
{
    if (node < 0)
        return;
    const QcNode &n = m_tree.node(node);
    switch (n.kind) {
    case Kind::TypeName:
        if (n.nameToken >= 0 && m_globals.byName.contains(text(n.nameToken)))
            use(n.nameToken, text(n.nameToken));
        break;
    case Kind::Struct:
    case Kind::Union:
    case Kind::Class:
    case Kind::Enum:
        declaration(node);
        break;
    case Kind::FunctionType:
        type(n.firstChild);
        break;
    default:
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
            if (m_tree.node(child).kind >= Kind::TypeName && m_tree.node(child).kind <= Kind::PointerType)
                type(child);
        }
        break;
    }
}

void QcBinder::function(int node)
{
    const QcNode &n = m_tree.node(node);
    int body = -1;
    m_scopes.emplace_back();
    if (n.type >= 0 && m_tree.node(n.type).kind == Kind::FunctionType) {
        const QcNode &signature = m_tree.node(n.type);
        for (int p = m_tree.nextSibling(signature.firstChild); signature.firstChild >= 0 && p >= 0;
             p = m_tree.nextSibling(p)) {
            const QcNode &parameter = m_tree.node(p);
            if (parameter.kind != Kind::Parameter)
                continue;
            type(parameter.type);
            if (parameter.firstChild >= 0)
                expression(parameter.firstChild);
            declareLocal(p);
        }
    }
    for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
        const Kind kind = m_tree.node(child).kind;
        if (kind == Kind::Block)
            body = child;
        else if (kind == Kind::FrameState)
            for (int e = m_tree.firstChild(child); e >= 0; e = m_tree.nextSibling(e))
                expression(e);
        else if (kind != Kind::Builtin)
            expression(child);
    }
    if (body >= 0)
        statement(body);
    m_scopes.pop_back();
}

void QcBinder::declareLocal(int node)
{
    const QcNode &n = m_tree.node(node);
    if (n.nameToken < 0 || m_scopes.empty())
        return;
    const QcSourceToken &t = m_unit.tokens[size_t(n.nameToken)];
    Local local;
    local.line = t.line;
    local.column = t.column;
    local.type = declaredType(node);
    const QByteArray name = text(n.nameToken);
    if (inSource(n.nameToken)) {
        m_scopes.back().insert(name, local);
        use(n.nameToken, name, QByteArray(), &local);
    }
}

const QcBinder::Local *QcBinder::local(const QByteArray &name) const
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        const auto found = scope->constFind(name);
        if (found != scope->cend())
            return &found.value();
    }
    return nullptr;
}

void QcBinder::statement(int node)
{
    if (node < 0)
        return;
    const QcNode &n = m_tree.node(node);
    switch (n.kind) {
    case Kind::Block:
        m_scopes.emplace_back();
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child))
            statement(child);
        m_scopes.pop_back();
        break;
    case Kind::Variable:
    case Kind::Function:
        type(n.type);
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child))
            expression(child);
        declareLocal(node);
        break;
    case Kind::For:
        // A declaration in the first clause lives as long as the loop.
        m_scopes.emplace_back();
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child))
            statement(child);
        m_scopes.pop_back();
        break;
    case Kind::Typedef:
    case Kind::Struct:
    case Kind::Union:
    case Kind::Enum:
    case Kind::Class:
        declaration(node);
        break;
    case Kind::If:
    case Kind::While:
    case Kind::DoWhile:
    case Kind::Switch:
    case Kind::Case:
    case Kind::Return:
    case Kind::ExpressionStatement:
    case Kind::Default:
    case Kind::Label:
    case Kind::Goto:
    case Kind::Break:
    case Kind::Continue:
    case Kind::Empty:
    case Kind::Error:
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child))
            statement(child);
        break;
    default:
        expression(node);
        break;
    }
}

QByteArray QcBinder::expression(int node)
{
    if (node < 0)
        return QByteArray();
    const QcNode &n = m_tree.node(node);
    switch (n.kind) {
    case Kind::Name:
        return name(node);
    case Kind::Number:
    case Kind::Char:
        return "float";
    case Kind::String:
        return "string";
    case Kind::Vector:
        return "vector";
    case Kind::FrameRef:
        if (n.nameToken >= 0 || n.firstToken >= 0) {
            const int token = n.nameToken >= 0 ? n.nameToken : n.firstToken;
            const QByteArray frame = text(token).mid(1);
            if (inSource(token)) {
                const QcSourceToken &t = m_unit.tokens[size_t(token)];
                QuakeCUse found;
                found.line = t.line;
                found.column = t.column + 1;
                found.length = int(frame.size());
                found.name = m_intern(frame);
                m_uses.append(found);
            }
        }
        return "float";
    case Kind::Member:
        return member(node);
    case Kind::Call:
        return call(node);
    case Kind::Index: {
        const QByteArray indexed = expression(n.firstChild);
        if (n.firstChild >= 0)
            expression(m_tree.nextSibling(n.firstChild));
        return indexed.endsWith("[]") ? indexed.chopped(2) : (indexed.endsWith('*') ? indexed.chopped(1) : QByteArray());
    }
    case Kind::Cast:
        type(n.type);
        expression(n.firstChild);
        return QcDeclarationCollector::typeOf(m_unit, m_tree, n.type);
    case Kind::Assign: {
        const QByteArray target = expression(n.firstChild);
        if (n.firstChild >= 0)
            expression(m_tree.nextSibling(n.firstChild));
        return target;
    }
    case Kind::Conditional: {
        const int condition = n.firstChild;
        expression(condition);
        const int then = condition >= 0 ? m_tree.nextSibling(condition) : -1;
        const QByteArray type = expression(then);
        if (then >= 0)
            expression(m_tree.nextSibling(then));
        return type;
    }
    case Kind::Sizeof:
        type(n.type);
        expression(n.firstChild);
        return "float";
    case Kind::Variable:
    case Kind::Function:
    case Kind::Block:
    case Kind::If:
    case Kind::While:
    case Kind::DoWhile:
    case Kind::For:
    case Kind::Switch:
    case Kind::Return:
    case Kind::ExpressionStatement:
        statement(node);
        return QByteArray();
    default: {
        // Operators: the type of the first operand is the best plain guess
        // (vector + vector, float * float); comparisons give a float.
        QByteArray first;
        for (int child = n.firstChild; child >= 0; child = m_tree.nextSibling(child)) {
            const QByteArray type = expression(child);
            if (child == n.firstChild)
                first = type;
        }
        return first;
    }
    }
}

QByteArray QcBinder::name(int node)
{
    const QcNode &n = m_tree.node(node);
    if (n.nameToken < 0)
        return QByteArray();
    const QByteArray word = text(n.nameToken);
    if (const Local *found = local(word)) {
        use(n.nameToken, word, QByteArray(), found);
        return found->type;
    }
    if (const QuakeCSymbol *global = m_globals.byName.value(word)) {
        use(n.nameToken, word);
        return global->type;
    }
    if (m_frames.contains(word))
        return "float";
    // "origin_x" is the first part of the vector "origin".
    if (isVectorPart(word)) {
        const QByteArray whole = word.chopped(2);
        if (const Local *found = local(whole); found && found->type == "vector") {
            use(n.nameToken, whole, QByteArray(), found);
            return "float";
        }
        const QuakeCSymbol *global = m_globals.byName.value(whole);
        if (global && valueOfField(global->type) == "vector") {
            use(n.nameToken, whole);
            return global->type.startsWith('.') ? QByteArray(".float") : QByteArray("float");
        }
    }
    m_names.insert(word);
    m_unbound.push_back(node);
    return QByteArray();
}

QByteArray QcBinder::member(int node)
{
    const QcNode &n = m_tree.node(node);
    const QByteArray objectType = m_globals.resolvedType(expression(n.firstChild));
    const int fieldExpression = n.firstChild >= 0 ? m_tree.nextSibling(n.firstChild) : -1;
    if (fieldExpression >= 0)
        return valueOfField(expression(fieldExpression));
    if (n.nameToken < 0)
        return QByteArray();
    const QByteArray word = text(n.nameToken);
    if (const QuakeCSymbol *inside = m_globals.member(objectType, word)) {
        use(n.nameToken, word, inside->container);
        return inside->type;
    }
    if (objectType == "vector" && (word == "x" || word == "y" || word == "z"))
        return "float";
    // An entity's field, or a field variable named after the dot.
    if (const Local *found = local(word); found && found->type.startsWith('.')) {
        use(n.nameToken, word, QByteArray(), found);
        return valueOfField(found->type);
    }
    if (const QuakeCSymbol *field = m_globals.byName.value(word)) {
        use(n.nameToken, word);
        return valueOfField(field->type);
    }
    if (isVectorPart(word)) {
        const QuakeCSymbol *whole = m_globals.byName.value(word.chopped(2));
        if (whole && whole->type == ".vector") {
            use(n.nameToken, whole->name);
            return "float";
        }
    }
    m_names.insert(word);
    return QByteArray();
}

QByteArray QcBinder::call(int node)
{
    const QcNode &n = m_tree.node(node);
    const QByteArray callee = expression(n.firstChild);
    for (int argument = n.firstChild >= 0 ? m_tree.nextSibling(n.firstChild) : -1; argument >= 0;
         argument = m_tree.nextSibling(argument))
        expression(argument);
    return resultOf(valueOfField(callee));
}
