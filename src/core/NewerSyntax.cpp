// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NewerSyntax.h"

#include <QList>
#include <QRegularExpression>

namespace {

// The notice is built from these two pieces and isNotice looks for the same two, so a change to
// either keeps writing a notice and recognising it in step.
const QString noticeStart = QStringLiteral("The compiler ");
const QString noticeMiddle = QStringLiteral(" is older than this code");

// One test of find: the description of the first pattern that matches a line is what find returns.
struct Pattern
{
    QRegularExpression re;
    QString what;
};

// Drops everything from the first "//" on, so a pattern that appears only in a line comment is not
// reported: "a // class" checks only "a ".
QString stripComment(const QString &line)
{
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

} // namespace

QString NewerSyntax::find(const QString &line)
{
    // Order matters because the first match wins: "enum class Foo" also matches the bare class and
    // enum patterns, so the enum class pattern must come before them. The function pattern's
    // lookahead keeps "return foo(x)" or "if x(" from being read as a type and a name.
    static const QList<Pattern> patterns{
        {QRegularExpression(QStringLiteral("#\\s*\\d+\\s*:")), QStringLiteral("builtins numbered with a name (\"#0:name\")")},
        {QRegularExpression(QStringLiteral("\\benum\\s+(class|flags)\\b")), QStringLiteral("\"enum class\"")},
        {QRegularExpression(QStringLiteral("\\bclass\\b")), QStringLiteral("classes (\"class\")")},
        {QRegularExpression(QStringLiteral("\\btypedef\\b")), QStringLiteral("\"typedef\"")},
        {QRegularExpression(QStringLiteral("\\benum\\b")), QStringLiteral("\"enum\"")},
        {QRegularExpression(QStringLiteral("^\\s*#\\s*(pragma|includelist|endlist|output|copyright)\\b")),
         QStringLiteral("the \"#pragma\"-style directives of current compilers")},
        // "void foo(float x)" where QuakeC wrote "void(float x) foo".
        {QRegularExpression(QStringLiteral("^\\s*(?!return\\b|local\\b|if\\b|while\\b|else\\b)[A-Za-z_]\\w*\\s+[A-Za-z_]\\w*\\s*\\(")),
         QStringLiteral("C-style functions (\"void name(float x)\")")},
    };
    const QString code = stripComment(line);
    for (const Pattern &pattern : patterns) {
        if (pattern.re.match(code).hasMatch())
            return pattern.what;
    }
    // Empty means no pattern matched the line with its comment removed.
    return QString();
}

QString NewerSyntax::findDirective(const QString &line)
{
    static const QRegularExpression directive(
        QStringLiteral("^\\s*(#(?:includelist|endlist|output|copyright|define|undef|pragma|include)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = directive.match(line);
    return match.hasMatch() ? QStringLiteral("the \"%1\" line of progs.src").arg(match.captured(1)) : QString();
}

QString NewerSyntax::notice(const QString &compiler, const QString &what, const QString &where)
{
    // For example, notice("qcc", "\"typedef\"", "defs.qc:3") reads "The compiler qcc is older than
    // this code: it does not understand "typedef" (defs.qc:3).".
    return noticeStart + compiler + noticeMiddle + QStringLiteral(": it does not understand %1 (%2).").arg(what, where);
}

QString NewerSyntax::advice()
{
    return QStringLiteral("Current QuakeC compilers build it: choose a current FTEQCC in Options > Compiler.");
}

bool NewerSyntax::isNotice(const QString &line)
{
    // Matches on the fixed start and middle only, so a notice is recognised whatever compiler text
    // stands between them.
    return line.startsWith(noticeStart) && line.contains(noticeMiddle);
}
