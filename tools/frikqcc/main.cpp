// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerDriver.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CompilerDriver driver(CompilerDriver::parseArguments(arguments), QDir::currentPath());
    return driver.run();
}
