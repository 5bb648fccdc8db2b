// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

// Results of Find in Files as they travel from the search to a result list:
// the files that had hits, and one entry per occurrence.
struct FindResultBatch
{
    struct Hit
    {
        qint32 path; // index into paths
        qint64 line; // 1-based
    };

    QStringList paths;
    std::vector<Hit> hits;

    bool isEmpty() const { return hits.empty(); }
};
