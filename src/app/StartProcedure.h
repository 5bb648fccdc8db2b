// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;
class TlvFuncs;

// The program's entry: splash, main window, the start-up dialog decision.
class StartProcedure
{
public:
    // The start-up dialog's setting against the command line: 0 always,
    // 1 only with an empty command line, anything else never.
    static bool shouldShowNewDialog(const QString &shownewdialog, bool commandLineEmpty);

    // Runs the start-up sequence and the event loop; returns the exit code.
    static int run(QApplication &app, TlvFuncs &tlv, const QString &commandLine);
};
