// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SymbolReferences.h"

#include "core/QcLexer.h"

QList<IdentifierUse> findIdentifierUses(const QByteArray &text, const QString &file, const QByteArray &name)
{
    QList<IdentifierUse> uses;
    // Most files of a project never mention a given name: they cost one
    // byte search, not a scan.
    if (name.isEmpty() || !text.contains(name))
        return uses;
    QcLexer lexer(text);
    // Words of a $ line are paths and model names, except what "$frame" names.
    bool onDollarLine = false;
    bool onFrameLine = false;
    QcToken before;
    for (QcToken token = lexer.next(); token.kind != QcToken::End; before = token, token = lexer.next()) {
        if (token.lineStart())
            onDollarLine = onFrameLine = false;
        if (token.kind == QcToken::Directive) {
            onDollarLine = true;
            onFrameLine = token.text(text) == "$frame";
            continue;
        }
        QByteArrayView word = token.text(text);
        int column = token.column;
        if (token.kind == QcToken::FrameMacro) {
            word = word.sliced(1);
            ++column;
        } else if (token.kind != QcToken::Name || (onDollarLine && !onFrameLine)) {
            continue;
        } else if (before.kind == QcToken::Number && !token.spaceBefore() && !token.lineStart()) {
            continue; // the "x" of "1x" is part of a malformed number
        }
        if (word == name)
            uses.append(IdentifierUse{file, token.line, column});
    }
    return uses;
}
