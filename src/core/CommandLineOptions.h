// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's own options, read before any window exists so that --help
// and --version answer on a machine without a display.
struct CommandLineOptions
{
    enum class Action { Start, Help, Version, Refuse };

    Action action = Action::Start;
    QStringList paths;    // what is left for the argument text, "--" removed
    QString refusedOption; // set with Action::Refuse

    // arguments: the program's arguments without the program name. Options
    // start with "--"; everything after a lone "--" is a path, so a file
    // named like an option can still be opened.
    static CommandLineOptions parse(const QStringList &arguments);

    static QString usage(const QString &programName);
    static QString versionText(const QString &version);
    // "4.28": the IDE and its command-line tools share one version.
    static QString programVersion();
};
