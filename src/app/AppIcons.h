// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

// The program's pictures, drawn in code so that no image file can go missing
// and the installed PNG icons come from the same drawing.
class AppIcons
{
public:
    // Raised whenever a drawing changes, so installed copies are redrawn.
    static constexpr int revision = 1;

    static QImage programImage(int size);
    static QImage compileImage(int size);
    static QImage executeImage(int size);
    static QImage splashImage(); // 320 x 240

    static QIcon programIcon();
    static QIcon compileIcon();
    static QIcon executeIcon();
};
