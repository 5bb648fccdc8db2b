// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OpenFolder.h"

#include <QByteArray>

#include <memory>

// A source file as the walk hands it to the search: its native path, and
// where it can be, its folder still open with the name's place in the path.
struct FoundFile
{
    QByteArray path;
    std::shared_ptr<const OpenFolder> folder;
    qsizetype nameStart = 0;
};
