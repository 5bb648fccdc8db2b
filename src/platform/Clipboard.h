// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system clipboard as plain text.
class Clipboard
{
public:
    // Empty when the clipboard holds no text.
    static QString text();
    static void setText(const QString &text);
};
