// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

#include <QList>

// Records what would have been opened or started; tests use it in place of
// the desktop. startResult decides whether RunProgram reports success;
// EndProcessGroup only records the leader it was asked to end.
class RecordingShell : public Shell
{
public:
    struct Run
    {
        QString folder;
        QString program;
        QStringList arguments;
    };

    void OpenUrl(const QString &address) override { urls << address; }
    bool RunProgram(const QString &folder, const QString &program, const QStringList &arguments,
                    qint64 *pid = nullptr) override
    {
        runs.append({folder, program, arguments});
        if (pid)
            *pid = startResult ? nextPid++ : 0;
        return startResult;
    }
    bool EndProcessGroup(qint64 leader) override
    {
        endedGroups << leader;
        return true;
    }

    QStringList urls;
    QList<Run> runs;
    bool startResult = true;
    // The made-up process ids handed out, in turn; never signalled.
    qint64 nextPid = 70001;
    QList<qint64> endedGroups;
};
