// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowPlacement.h"

#include <algorithm>
#include <cmath>

QRect WindowPlacement::firstRun(const QRect &available)
{
    if (available.isEmpty())
        return QRect();
    const int width = std::max(1, int(std::lround(available.width() * designedWidthShare)));
    const int height = std::max(1, int(std::lround(available.height() * designedHeightShare)));
    const QPoint corner(available.x() + (available.width() - width) / 2,
                        available.y() + (available.height() - height) / 2);
    return QRect(corner, QSize(width, height));
}

QRect WindowPlacement::nextDocument(const QSize &area, const QRect &previous, int step, const QSize &minimum)
{
    if (area.isEmpty())
        return QRect(QPoint(0, 0), minimum);
    const QSize least = minimum.boundedTo(area);
    QPoint corner = previous.isValid() ? previous.topLeft() + QPoint(step, step) : QPoint(0, 0);
    // A window placed off the area by hand, or cascaded to its end, starts
    // the cascade again rather than leaving the next one too small.
    if (corner.x() < 0 || corner.y() < 0 || area.width() - corner.x() < least.width()
        || area.height() - corner.y() < least.height())
        corner = QPoint(0, 0);
    return QRect(corner, QSize(area.width() - corner.x(), area.height() - corner.y()));
}
