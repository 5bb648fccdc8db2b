// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditorScheme.h"

#include <algorithm>
#include <cmath>

EditorScheme EditorScheme::light()
{
    EditorScheme scheme;
    scheme.text[QuakeCScanner::Default] = 0x000000;
    scheme.text[QuakeCScanner::Comment] = 0x006800;
    scheme.text[QuakeCScanner::BlockComment] = 0x006800;
    scheme.text[QuakeCScanner::Keyword] = 0x0000C0;
    scheme.text[QuakeCScanner::SecondWord] = 0x800080;
    scheme.text[QuakeCScanner::String] = 0xA31515;
    scheme.text[QuakeCScanner::Number] = 0x00606A;
    scheme.text[QuakeCScanner::Builtin] = 0x6B4F1A;
    scheme.text[QuakeCScanner::Preprocessor] = 0x7A5C00;
    scheme.text[QuakeCScanner::Inactive] = 0x606060;
    scheme.paper = 0xFFFFFF;
    scheme.currentLine = 0xF2F6FC;
    scheme.selection = 0xCCE0F8;
    scheme.caret = 0x000000;
    scheme.marginText = 0x5A5A5A;
    scheme.margin = 0xF0F0F0;
    scheme.foldMargin = 0xF7F7F7;
    scheme.braceText = 0x000000;
    scheme.brace = 0xB8E0B8;
    scheme.unmatchedBraceText = 0xC00000;
    scheme.guides = 0xC0C0C0;
    scheme.whitespace = 0xA0A0A0;
    scheme.dark = false;
    return scheme;
}

EditorScheme EditorScheme::darkScheme()
{
    EditorScheme scheme;
    scheme.text[QuakeCScanner::Default] = 0xD4D4D4;
    scheme.text[QuakeCScanner::Comment] = 0x8CC07A;
    scheme.text[QuakeCScanner::BlockComment] = 0x8CC07A;
    scheme.text[QuakeCScanner::Keyword] = 0x6CB4F0;
    scheme.text[QuakeCScanner::SecondWord] = 0xD7A0D2;
    scheme.text[QuakeCScanner::String] = 0xE0A080;
    scheme.text[QuakeCScanner::Number] = 0xB5CEA8;
    scheme.text[QuakeCScanner::Builtin] = 0xDCDCAA;
    scheme.text[QuakeCScanner::Preprocessor] = 0xC8A060;
    scheme.text[QuakeCScanner::Inactive] = 0xA0A0A0;
    scheme.paper = 0x1E1E1E;
    scheme.currentLine = 0x2A2D2E;
    scheme.selection = 0x1F3650;
    scheme.caret = 0xF0F0F0;
    scheme.marginText = 0x9A9A9A;
    scheme.margin = 0x252526;
    scheme.foldMargin = 0x202020;
    scheme.braceText = 0xFFFFFF;
    scheme.brace = 0x3A5F3A;
    scheme.unmatchedBraceText = 0xFF8080;
    scheme.guides = 0x404040;
    scheme.whitespace = 0x606060;
    scheme.dark = true;
    return scheme;
}

bool EditorScheme::prefersDark(Rgb windowBackground)
{
    return relativeLuminance(windowBackground) < 0.2;
}

double EditorScheme::relativeLuminance(Rgb colour)
{
    auto channel = [colour](int shift) {
        const double c = double((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

double EditorScheme::contrast(Rgb first, Rgb second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
