// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PathStyle.h"

#include <QString>

// Where a project lies: its folder and, when it is below the Quake folder,
// the game folder the engine is started with.
struct ProjectLocation
{
    bool ok = false;
    QString folder;
    bool inQuakeFolder = false;
    QString gameDir; // only meaningful when inQuakeFolder
};

class ProjectPaths
{
public:
    // The project file's path less its last 10 characters (a separator and
    // "progs.src"); fails for a path that leaves no folder, and for a project
    // that lies in the Quake folder itself, where no game folder follows.
    static ProjectLocation locate(const QString &projectFile, const QString &quakeFolder, const PathStyle &style);

    // The game folder below quakeFolder that holds folder. The Quake folder
    // must end at a folder boundary ("c:\quake2" is not below "c:\quake");
    // an empty setting means no Quake folder, and a trailing separator on it
    // is ignored. Folder names compare without case on Windows only.
    static ProjectLocation deriveGameFolder(const QString &folder, const QString &quakeFolder, const PathStyle &style);

    // The text to store as a project entry for path: relative to the project
    // folder when they share a root, otherwise path unchanged.
    static QString RelativeToProject(const QString &path, const QString &projectFolder, const PathStyle &style);

    // True when path lies inside folder, which must be followed by a separator.
    static bool isInside(const QString &path, const QString &folder, const PathStyle &style,
                         Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // The name a double-click on an entry opens: entryName with both
    // separators made native; empty when the entry names no source.
    static QString entryFileName(const QString &entry, const PathStyle &style);
    // The source an entry names, read as the compiler reads it: the entry up
    // to its first ".qc", blanks around it and an opening quote left out.
    // The entry itself keeps its text; this is what the pane shows.
    static QString entryName(const QString &entry);
    // How a name goes into progs.src so that the compiler reads it whole:
    // in quotes when it holds a blank.
    static QString entryText(const QString &name);

    // path made absolute against currentFolder, with ".", ".." and doubled
    // separators resolved from the text alone, so one project file has one
    // spelling and its game folder is found from the folders it really lies in.
    static QString cleanPath(const QString &path, const QString &currentFolder, const PathStyle &style);
};
