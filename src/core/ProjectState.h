// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What is known of the open project. Every field is empty (or false) while no
// project is open, so nothing of a closed project leaks into the next one.
struct ProjectState
{
    // The progs.src path, as the project was opened; empty without a project.
    QString ProjectFile;
    // Names in the list without a root count from here.
    QString ProjectFolder;
    // The output line of progs.src.
    QString ProjectOutput;
    // Below the Quake folder: only then can the project be run.
    bool ProjectInQuakeFolder = false;
    // The game folder under the Quake folder; empty outside it.
    QString ProjectGameDir;
    // Something the compiled program depends on (a document's text, the
    // list's order) changed since the last good compile.
    bool ProjectChanged = false;

    bool isOpen() const { return !ProjectFile.isEmpty(); }
};
