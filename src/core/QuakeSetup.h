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

    // The game data the engine needs that quakeFolder lacks, as paths below
    // it ("id1/pak0.pak"): pak0.pak always, and for a mod (run with -game)
    // the registered game's pak1.pak as well. Names are found without case.
    static QStringList missingGameData(const QString &quakeFolder, bool forMod);
    // What to tell the user about missing (from missingGameData): what is
    // lacking, why it matters and what to copy where. Empty when nothing is.
    static QString gameDataAdvice(const QString &quakeFolder, const QStringList &missing);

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
