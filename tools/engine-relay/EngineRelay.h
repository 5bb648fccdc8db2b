// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Runs the engine in the current folder with its output and error stream
// appended to a log as it comes, the command line first and how the engine
// ended last; then writes the status file the IDE waits for.
class EngineRelay
{
public:
    EngineRelay(const QString &logPath, const QString &program, const QStringList &arguments);

    // The engine's exit code; 127 when it did not start, 2 when the log
    // could not be written at all.
    int run();

private:
    bool append(const QByteArray &bytes);

    QString m_logPath;
    QString m_program;
    QStringList m_arguments;
    bool m_endsWithLineFeed = true;
    bool m_logBroken = false;
};
