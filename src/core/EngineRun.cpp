// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EngineRun.h"

#include <QList>
#include <QRegularExpression>

namespace {

const QByteArray exitedTag = QByteArrayLiteral("exited");
const QByteArray crashedTag = QByteArrayLiteral("crashed");
const QByteArray notStartedTag = QByteArrayLiteral("not-started");

QString quoted(const QString &argument)
{
    static const QString special = QStringLiteral(" \t\n\"'\\$`|&;<>()*?[]#~!{}");
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !special.contains(c);
    if (plain)
        return argument;
    QString text = argument;
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString EngineRun::Status::text() const
{
    switch (kind) {
    case Kind::Exited:
        return QStringLiteral("The engine exited with code %1").arg(exitCode);
    case Kind::Crashed:
        return QStringLiteral("The engine crashed");
    case Kind::NotStarted:
        return QStringLiteral("The engine could not be started: ") + reason;
    }
    return QString();
}

QByteArray EngineRun::Status::serialize() const
{
    switch (kind) {
    case Kind::Exited:
        return exitedTag + ' ' + QByteArray::number(exitCode) + '\n';
    case Kind::Crashed:
        return crashedTag + '\n';
    case Kind::NotStarted:
        return notStartedTag + ' ' + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
    }
    return QByteArray();
}

std::optional<EngineRun::Status> EngineRun::Status::parse(const QByteArray &bytes)
{
    // A status always ends in a line feed: one without it is not complete.
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray line = bytes.chopped(1);
    const qsizetype space = line.indexOf(' ');
    const QByteArray tag = space < 0 ? line : line.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
    Status status;
    if (tag == exitedTag) {
        bool ok = false;
        status.exitCode = rest.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return status;
    }
    if (tag == crashedTag && rest.isEmpty()) {
        status.kind = Kind::Crashed;
        return status;
    }
    if (tag == notStartedTag) {
        status.kind = Kind::NotStarted;
        status.reason = QString::fromUtf8(rest);
        return status;
    }
    return std::nullopt;
}

QString EngineRun::statusPath(const QString &logPath)
{
    return logPath + QStringLiteral(".status");
}

QString EngineRun::commandLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoted(program)};
    for (const QString &argument : arguments)
        parts << quoted(argument);
    return parts.join(QLatin1Char(' '));
}

QString EngineRun::headerLine(const QString &program, const QStringList &arguments)
{
    return QStringLiteral("> ") + commandLine(program, arguments);
}

bool EngineRun::isMeaningful(const QString &line)
{
    static const QRegularExpression percentage(QStringLiteral("\\d+(\\.\\d+)?\\s*%"));
    const QString text = line.trimmed();
    bool hasLetter = false;
    for (const QChar c : text)
        hasLetter = hasLetter || c.isLetter();
    if (!hasLetter || text.contains(QLatin1Char('\r')))
        return false;
    if (text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)))
        return false;
    return !percentage.match(text).hasMatch();
}

bool EngineRun::readsAsError(const QString &line)
{
    static const QRegularExpression complaint(
        QStringLiteral("\\b(\\w*error|fatal|fail(s|ed|ure)?|could ?n[o']?t|can ?n?[o']?t|must|not found|no such|"
                       "missing|invalid|unable|denied|abort(s|ed)?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return complaint.match(line).hasMatch();
}

QString EngineRun::reasonOf(const QStringList &runLines, const Status &status)
{
    qsizetype first = 0;
    qsizetype end = runLines.size();
    if (end > 0 && runLines.constFirst().startsWith(QLatin1String("> ")))
        first = 1;
    if (end > first && runLines.constLast() == status.text())
        --end;
    QString lastSaid;
    for (qsizetype i = end - 1; i >= first; --i) {
        const QString &line = runLines.at(i);
        if (!isMeaningful(line))
            continue;
        if (readsAsError(line))
            return line.trimmed();
        if (lastSaid.isEmpty())
            lastSaid = line.trimmed();
    }
    return lastSaid;
}
