// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What a first project needs on this machine: a Quake folder with game data
// that the user may write to (every mod is a folder beside id1), and an
// engine. Looks only; never changes anything.
class QuakeSetup
{
public:
    // Where game data usually lies on Linux, in the order proposed.
    static QStringList candidateFolders(const QString &home);
    // The first candidate that holds id1/pak0.pak and is writable; empty
    // when none is.
    static QString proposeQuakeFolder(const QStringList &candidates);
    static bool holdsGameData(const QString &folder);

    static QStringList knownEngines();
    // Where Debian installs its engines, which is not on every user's PATH;
    // empty where there is no such folder convention.
    static QString systemGamesFolder();
    // The folders of searchPath (a PATH value), then gamesFolder.
    static QStringList engineFolders(const QString &searchPath, const QString &gamesFolder = systemGamesFolder());
    // The known engines found in those folders, in the order of knownEngines().
    static QStringList enginesOnPath(const QString &searchPath, const QString &gamesFolder = systemGamesFolder());

    // The explanation Options shows on first use, with what was found.
    static QString guidance(const QString &proposedFolder, const QStringList &engines, bool compilerFound);
};
