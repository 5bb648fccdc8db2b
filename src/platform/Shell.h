// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Starting things outside the program: web pages and external programs.
// Never through a command interpreter: arguments go over as a list.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens an address or document with the desktop's default handler; no result.
    virtual void OpenUrl(const QString &address) = 0;
    // Starts program in folder with the arguments, without waiting, apart
    // from this program so that it outlives it. False when the program could
    // not be started at all. pid, when given, receives its process id.
    virtual bool RunProgram(const QString &folder, const QString &program, const QStringList &arguments,
                            qint64 *pid = nullptr) = 0;
    // Asks the process group that leader heads to end (SIGTERM), or the
    // leader alone while it has not yet made its group. False when neither
    // was there to ask.
    virtual bool EndProcessGroup(qint64 leader) = 0;

    // A command line the user typed, split the way a shell would split it,
    // since handing it on as separate arguments is its job.
    static QStringList splitUserArguments(const QString &typed);
};
