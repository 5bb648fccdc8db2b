// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SymbolReferences.h"

#include "core/QuakeCTokenizer.h"

QList<IdentifierUse> findIdentifierUses(const QByteArray &text, const QString &file, const QByteArray &name)
{
    QList<IdentifierUse> uses;
    // Most files of a project never mention a given name: they cost one
    // byte search, not a scan.
    if (name.isEmpty() || !text.contains(name))
        return uses;
    using Token = QuakeCTokenizer::Token;
    const QuakeCTokenizer::Result scan = QuakeCTokenizer::tokenize(text, false);
    for (const Token &token : scan.tokens) {
        if (token.length != name.size() || (token.kind != Token::Word && token.kind != Token::Macro))
            continue;
        if (token.context == Token::DirectiveLine)
            continue;
        if (QByteArrayView(text.constData() + token.start, token.length) == name)
            uses.append(IdentifierUse{file, token.line, token.column});
    }
    return uses;
}
