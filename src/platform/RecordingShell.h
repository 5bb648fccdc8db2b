// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

#include <QList>

// Records what would have been opened or started; tests use it in place of
// the desktop. startResult decides whether RunProgram reports success.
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
    bool RunProgram(const QString &folder, const QString &program, const QStringList &arguments) override
    {
        runs.append({folder, program, arguments});
        return startResult;
    }

    QStringList urls;
    QList<Run> runs;
    bool startResult = true;
};
