// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

QStringList Shell::splitUserArguments(const QString &typed)
{
    return QProcess::splitCommand(typed);
}

void DesktopShell::OpenUrl(const QString &address)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool DesktopShell::RunProgram(const QString &folder, const QString &program, const QStringList &arguments,
                              qint64 *pid)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

bool DesktopShell::EndProcessGroup(qint64 leader)
{
#ifdef Q_OS_UNIX
    if (leader <= 0)
        return false;
    if (::kill(-pid_t(leader), SIGTERM) == 0)
        return true;
    return errno == ESRCH && ::kill(pid_t(leader), SIGTERM) == 0;
#else
    Q_UNUSED(leader);
    return false;
#endif
}
