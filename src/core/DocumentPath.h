// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PathStyle.h"

#include <QString>

// How a document name given to OpenDocument becomes the name its window
// bears: relative names count from the project folder, parent steps go.
class DocumentPath
{
public:
    // A name that is not absolute in this style becomes projectFolder, a
    // separator and the name (with no project: a separator and the name).
    static QString resolve(const QString &name, const QString &projectFolder, const PathStyle &style);

    // Removes up to five ".." components, each with the folder before it.
    // ".." counts only as a whole component, so "v1..2.qc" stays as it is;
    // a ".." right after the root is dropped and the root kept.
    static QString ResolveParentSteps(const QString &name, const PathStyle &style);

    static constexpr int maxParentSteps = 5;
};
