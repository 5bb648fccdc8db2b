// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRelay.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Needs the program name, the log path and the engine; every argument after the engine goes to
    // it unchanged through mid(3).
    if (arguments.size() < 3) {
        std::fputs("usage: engine-relay <log file> <engine> [engine arguments...]\n", stderr);
        return 2;
    }
    const QString log = arguments.at(1);
    const QString engine = arguments.at(2);
    // The relay's own exit code becomes the process exit code.
    return EngineRelay(log, engine, arguments.mid(3)).run();
}
