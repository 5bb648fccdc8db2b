// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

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
    // paths are the files and projects named on the command line. When the
    // program already runs for this user, they are handed to it and this
    // start ends at once with 0.
    static int run(QApplication &app, TlvFuncs &tlv, const QStringList &paths);
};
