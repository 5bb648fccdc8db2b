// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCScanner.h"

#include <QtGlobal>

#include <array>

// The colours of the editor, light or dark, as 0xRRGGBB values. Every text
// colour is chosen to be readable (contrast of at least 4.5:1) on every
// background it can stand on: the paper, the current line and the selection.
struct EditorScheme
{
    using Rgb = quint32;

    std::array<Rgb, QuakeCScanner::StyleCount> text{};
    Rgb paper = 0;
    Rgb currentLine = 0;
    Rgb selection = 0;
    Rgb caret = 0;
    Rgb marginText = 0;
    Rgb margin = 0;
    Rgb foldMargin = 0;
    Rgb braceText = 0;
    Rgb brace = 0;
    Rgb unmatchedBraceText = 0;
    Rgb guides = 0;
    Rgb whitespace = 0;
    bool dark = false;

    static EditorScheme light();
    static EditorScheme darkScheme();
    // A dark window background (as the desktop's palette gives it) asks for the dark scheme.
    static bool prefersDark(Rgb windowBackground);

    // The WCAG contrast ratio of two colours, from 1 (same) to 21 (black on white).
    static double contrast(Rgb first, Rgb second);
    static double relativeLuminance(Rgb colour);
};
