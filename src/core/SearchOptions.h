// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One search as the Find and Replace dialogs set it up; Find Next repeats it.
struct SearchOptions
{
    QString text;
    QString replacement;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
    bool forward = true;
    bool wrapAround = true;
    // Replace All only: within the selection instead of the whole text.
    bool inSelection = false;
};
