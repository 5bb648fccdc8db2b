// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QListView;

// How a result list is set up to take a million lines: uniform rows, laid
// out in slices between events rather than all at once after every batch.
class FindResultsView
{
public:
    static void prepare(QListView &view);
};
