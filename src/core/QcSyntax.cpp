// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcSyntax.h"

int QcSyntaxTree::childCount(int index) const
{
    int count = 0;
    for (int child = firstChild(index); child >= 0; child = nextSibling(child))
        ++count;
    return count;
}

int QcSyntaxTree::child(int index, int which) const
{
    if (which < 0)
        return -1;
    for (int child = firstChild(index); child >= 0; child = nextSibling(child)) {
        if (which-- == 0)
            return child;
    }
    return -1;
}
