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

    // The name a double-click on an entry opens: the entry up to its first
    // ".qc" with both separators made native; empty when it names no source.
    static QString entryFileName(const QString &entry, const PathStyle &style);
};
