// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCLanguage.h"

#include <QStringList>

QuakeCLanguage QuakeCLanguage::build(const QString &quakeCKeywords)
{
    QuakeCLanguage language;
    language.caseSensitive = true;
    language.keywords = quakeCKeywords;
    language.dialectKeywords = currentDialectKeywords();
    language.kind = 0;
    language.secondWords = QStringLiteral("$frame\n$cd\n$model\n$origin\n$base\n$skin");
    language.lineComment = QStringLiteral("//");
    language.blockCommentOpen = QStringLiteral("/*");
    language.blockCommentClose = QStringLiteral("*/");
    language.stringDelimiter = QLatin1Char('"');
    language.escapeCharacter = QLatin1Char('\\');
    language.statementTerminator = QStringLiteral(";");
    return language;
}

QString QuakeCLanguage::currentDialectKeywords()
{
    // "for", "goto", "break", "continue", "static" and "local" are in the
    // shared list already.
    static const char *const words[] = {
        "enum", "enumflags", "class", "typedef", "struct", "union", "switch", "case", "default",
        "const", "var", "nosave", "inline", "noref", "shared", "optional", "extern", "virtual",
        "nonvirtual", "int", "__variant", "unsigned", "sizeof", "__NULL__", "__FILE__", "__LINE__",
        "__FUNC__", "this", "super", "thinktime", "until", "state",
    };
    QStringList list;
    for (const char *word : words)
        list << QLatin1String(word);
    return list.join(QLatin1Char('\n'));
}
