// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SymbolTip.h"

QByteArray SymbolTip::hover(const QuakeCSymbol &symbol)
{
    const QByteArray comment = symbol.comment.trimmed();
    const QByteArray declaration = symbol.declaration.trimmed();
    if (comment.isEmpty())
        return declaration;
    return comment + '\n' + declaration;
}

QList<QByteArray> SymbolTip::parametersOf(const QByteArray &declaration)
{
    QList<QByteArray> parameters;
    const qsizetype open = declaration.indexOf('(');
    if (open < 0)
        return parameters;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if ((c == ',' && depth == 0) || c == ')') {
            const QByteArray parameter = declaration.mid(start, i - start).trimmed();
            if (!parameter.isEmpty() && parameter != "void")
                parameters.append(parameter);
            start = i + 1;
            if (c == ')')
                break;
        }
    }
    return parameters;
}

SymbolTip::Signature SymbolTip::signature(const QuakeCSymbol &symbol)
{
    Signature signature;
    const QByteArray declaration = symbol.declaration.trimmed();
    qsizetype open = declaration.indexOf('(');
    if (open < 0)
        return signature;
    // A field of function type is written ".void() th_pain".
    QByteArray returnType = declaration.left(open).trimmed();
    if (returnType.startsWith('.'))
        returnType.remove(0, 1);
    const QList<QByteArray> parameters = symbol.parameters.isEmpty() ? parametersOf(declaration) : symbol.parameters;
    signature.text = returnType + '(';
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (i > 0)
            signature.text += ", ";
        const int first = int(signature.text.size());
        signature.text += parameters[i];
        signature.parameters.append({first, int(signature.text.size())});
    }
    signature.text += ") " + symbol.name;
    return signature;
}

QPair<int, int> SymbolTip::Signature::markFor(int argument) const
{
    if (argument < 0 || parameters.isEmpty())
        return {-1, -1};
    if (argument < parameters.size())
        return parameters[argument];
    const QPair<int, int> last = parameters.last();
    if (text.mid(last.first, last.second - last.first).contains("..."))
        return last;
    return {-1, -1};
}
