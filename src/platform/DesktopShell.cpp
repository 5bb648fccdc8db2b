// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

QStringList Shell::splitUserArguments(const QString &typed)
{
    return QProcess::splitCommand(typed);
}

void DesktopShell::OpenUrl(const QString &address)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool DesktopShell::RunProgram(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}
