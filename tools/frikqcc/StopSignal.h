// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The driver leads a process group of its own, so that the IDE ends it and
// the compiler it started with one signal. A SIGTERM sent to the driver alone
// is passed on to the compiler, and the driver then stops without a log, so
// a stopped compile never leaves a log the next one could mistake for its own.
class StopSignal
{
public:
    // Makes the process a group leader and takes over SIGTERM. False (with
    // the reason on standard error) when either step failed.
    static bool install();
    // The compiler now running, 0 when none; it receives a SIGTERM that
    // arrives meanwhile.
    static void setChild(qint64 pid);
    // Whether a SIGTERM has arrived since install().
    static bool requested();

    // The exit code of a stopped driver: 128 + SIGTERM, as a shell reports it.
    static constexpr int stoppedExitCode = 143;
};
