// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLineOptions.h"

CommandLineOptions CommandLineOptions::parse(const QStringList &arguments)
{
    CommandLineOptions options;
    bool pathsOnly = false;
    for (const QString &argument : arguments) {
        if (pathsOnly || !argument.startsWith(QLatin1String("--"))) {
            options.paths.append(argument);
        } else if (argument == QLatin1String("--")) {
            pathsOnly = true;
        } else if (argument == QLatin1String("--help")) {
            options.action = Action::Help;
            return options;
        } else if (argument == QLatin1String("--version")) {
            options.action = Action::Version;
            return options;
        } else {
            options.action = Action::Refuse;
            options.refusedOption = argument;
            return options;
        }
    }
    return options;
}

QString CommandLineOptions::usage(const QString &programName)
{
    return QStringLiteral(
               "Usage: %1 [--help | --version] [--] [FILE[/LINE] | PROJECT/progs.src]...\n"
               "\n"
               "Talvik, an IDE for QuakeC. Opens each FILE (at LINE when given) in an\n"
               "editor window, or loads a project when the path ends in progs.src.\n"
               "\n"
               "  --help     show this text and exit\n"
               "  --version  show the version and exit\n"
               "  --         treat every following argument as a path, even one\n"
               "             that starts with \"--\"\n"
               "\n"
               "Each argument is one file or project, and each is opened. When Talvik is\n"
               "already running, the files open in its window.\n")
        .replace(QLatin1String("%1"), programName);
}

QString CommandLineOptions::versionText(const QString &version)
{
    return QStringLiteral("Talvik %1\n"
                          "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .replace(QLatin1String("%1"), version);
}

QString CommandLineOptions::programVersion()
{
    const int major = 4;
    const int revision = 28;
    return QString::number(major) + QLatin1Char('.') + QString::number(revision);
}
