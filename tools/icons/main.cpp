// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcons.h"

#include <QDir>
#include <QGuiApplication>

// talvik-icons <folder>: writes <folder>/hicolor/<n>x<n>/apps/talvik.png.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !AppIcons::programImage(size).save(folder + QStringLiteral("/talvik.png")))
            return 1;
    }
    return 0;
}
