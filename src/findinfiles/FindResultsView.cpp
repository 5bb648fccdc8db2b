// SPDX-License-Identifier: GPL-3.0-or-later
#include "findinfiles/FindResultsView.h"

#include <QListView>

namespace {
// Rows laid out per slice: small enough that a list of a million lines
// never holds the window up for long.
const int layoutSlice = 2000;
} // namespace

void FindResultsView::prepare(QListView &view)
{
    view.setUniformItemSizes(true);
    view.setLayoutMode(QListView::Batched);
    view.setBatchSize(layoutSlice);
}
