// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerDriver.h"
#include "StopSignal.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    // First, so that the IDE can end the driver's whole group from the start.
    StopSignal::install();
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CompilerDriver driver(CompilerDriver::parseArguments(arguments), QDir::currentPath());
    return driver.run();
}
