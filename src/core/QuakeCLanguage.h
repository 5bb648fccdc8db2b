// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The definition of the QuakeC colouring language, built afresh at every
// activation of a document window from the shared keyword list.
struct QuakeCLanguage
{
    bool caseSensitive = true;
    QString keywords;          // separated by LF
    QString dialectKeywords;   // the current compilers' own words besides those, separated by LF
    int kind = 0;
    QString secondWords;       // separated by LF
    QString lineComment;
    QString blockCommentOpen;
    QString blockCommentClose;
    QString text1;
    QString text2;
    QChar stringDelimiter;
    QChar escapeCharacter;
    QString statementTerminator;

    static QString name() { return QStringLiteral("QuakeC"); }
    static QuakeCLanguage build(const QString &quakeCKeywords);
    // What FTEQCC reads as keywords beyond the 1996 compiler's.
    static QString currentDialectKeywords();

    bool operator==(const QuakeCLanguage &other) const = default;
};
