// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCLanguage.h"

QuakeCLanguage QuakeCLanguage::build(const QString &quakeCKeywords)
{
    QuakeCLanguage language;
    language.caseSensitive = true;
    language.keywords = quakeCKeywords;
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
