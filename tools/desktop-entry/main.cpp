// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileTypeRegistration.h"

#include <cstdio>

// talvik-desktop-entry <executable>: prints the desktop file of a program
// installed at <executable>, quoted the same way as the per-user entry the
// program writes for itself.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: talvik-desktop-entry EXECUTABLE\n", stderr);
        return 2;
    }
    const QString executable = QString::fromLocal8Bit(argv[1]);
    const QByteArray text = FileTypeRegistration(QString(), QString(), executable).desktopFileText().toUtf8();
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) && std::fflush(stdout) == 0
               ? 0
               : 1;
}
