// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// Where windows go when nothing stored says so. The main window's designed
// size, 6500 by 6500 twips, was drawn for an 800 by 600 screen; a first run
// keeps that share of today's screen instead of the same few pixels.
class WindowPlacement
{
public:
    // The main window on a fresh settings store: the designed share of the
    // available area, centred in it.
    static QRect firstRun(const QRect &available);

    // A new document window in a document area of size area: it fills the
    // area, one step (a title bar) right of and below previous, the top-left
    // of the window made before it (invalid when there is none). When that
    // leaves less than minimum, where the area has room for minimum, the
    // window starts again at the area's corner.
    static QRect nextDocument(const QSize &area, const QRect &previous, int step, const QSize &minimum);

    // The share of the screen the designed size took: 6500 twips at 15
    // twips a pixel, of 800 and of 600 pixels.
    static constexpr double designedWidthShare = 6500.0 / (15.0 * 800.0);
    static constexpr double designedHeightShare = 6500.0 / (15.0 * 600.0);
};
