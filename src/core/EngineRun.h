// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One run of the engine through the relay: the relay writes the engine's
// output to a log and, once the engine has ended, how it ended to a status
// file beside it; the IDE follows the log and stops at the status.
class EngineRun
{
public:
    struct Status
    {
        enum class Kind { Exited, Crashed, NotStarted };
        Kind kind = Kind::Exited;
        int exitCode = 0;
        QString reason; // why it did not start

        // What a user reads: the last line of the log and, when the run
        // went wrong, the status bar.
        QString text() const;
        // Whether it is to be shown beyond the log: a start failure, a crash
        // or a non-zero exit.
        bool failed() const { return kind != Kind::Exited || exitCode != 0; }

        QByteArray serialize() const;
        static std::optional<Status> parse(const QByteArray &bytes);
    };

    // The status file of a log.
    static QString statusPath(const QString &logPath);
    // The command line as a user would type it, each argument quoted when it
    // holds a blank or a character a shell treats specially.
    static QString commandLine(const QString &program, const QStringList &arguments);
    // The first line of a log: the command line after "> ".
    static QString headerLine(const QString &program, const QStringList &arguments);

    // Whether a line of the engine's says anything: not blank, not without
    // a letter ("=====", "42"), not a progress line ("Loading...", "45%", a
    // line redrawn with carriage returns).
    static bool isMeaningful(const QString &line);
    // Whether a meaningful line reads as the engine's complaint ("Host_Error:",
    // "QUAKE ERROR:", "couldn't load ...", "You must have ...").
    static bool readsAsError(const QString &line);
    // Why a run stopped, as far as its output says: of the engine's lines
    // that say anything, the last that reads as an error, else the last.
    // An engine's error stream arrives before the output it buffers, so the
    // complaint is often not the very last line. runLines is one run's log as
    // the Engine tab shows it, the command line first and the relay's closing
    // line (status's text) last; neither is the engine's own and both are
    // left out. Empty when no line says anything.
    static QString reasonOf(const QStringList &runLines, const Status &status);
};
