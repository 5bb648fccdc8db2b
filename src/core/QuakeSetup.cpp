// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeSetup.h"

#include "core/FileSystemCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList QuakeSetup::candidateFolders(const QString &home)
{
    const QDir h(home);
    return {h.filePath(QStringLiteral("quake")), h.filePath(QStringLiteral(".quakespasm")),
            h.filePath(QStringLiteral(".darkplaces")), h.filePath(QStringLiteral("games/quake"))};
}

bool QuakeSetup::holdsGameData(const QString &folder)
{
    // Game data copied from a CD or another system often keeps upper case.
    const QDir dir(folder);
    for (const char *pak : {"id1/pak0.pak", "id1/PAK0.PAK", "ID1/PAK0.PAK"}) {
        if (QFileInfo(dir.filePath(QLatin1String(pak))).isFile())
            return true;
    }
    return false;
}

QString QuakeSetup::proposeQuakeFolder(const QStringList &candidates)
{
    for (const QString &folder : candidates) {
        const QFileInfo info(folder);
        if (info.isDir() && FileSystemCalls::current().canWriteIn(folder) && holdsGameData(folder))
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

QStringList QuakeSetup::knownEngines()
{
    return {QStringLiteral("quakespasm"), QStringLiteral("darkplaces"), QStringLiteral("fteqw"),
            QStringLiteral("ezquake")};
}

QString QuakeSetup::systemGamesFolder()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QStringLiteral("/usr/games");
#endif
}

QStringList QuakeSetup::engineFolders(const QString &searchPath, const QString &gamesFolder)
{
    QStringList folders = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    if (!gamesFolder.isEmpty() && !folders.contains(gamesFolder))
        folders << gamesFolder;
    return folders;
}

QStringList QuakeSetup::enginesOnPath(const QString &searchPath, const QString &gamesFolder)
{
    const QStringList paths = engineFolders(searchPath, gamesFolder);
    QStringList found;
    if (paths.isEmpty())
        return found;
    for (const QString &engine : knownEngines()) {
        if (!QStandardPaths::findExecutable(engine, paths).isEmpty())
            found << engine;
    }
    return found;
}

QString QuakeSetup::guidance(const QString &proposedFolder, const QStringList &engines, bool compilerFound)
{
    QString text = QStringLiteral(
        "A new project needs three things: a Quake folder holding the game data (id1/pak0.pak), "
        "an engine to run the mod, and the QuakeC compiler fteqcc.\n\n");
    if (!proposedFolder.isEmpty()) {
        text += QStringLiteral("Game data was found in %1; it is proposed as the Quake folder.\n")
                    .arg(QDir::toNativeSeparators(proposedFolder));
    } else {
        text += QStringLiteral(
            "No writable folder with game data was found. Make one you can write to and link the "
            "game data into it, for example:\n    mkdir ~/quake && ln -s /path/to/quake/id1 ~/quake/id1\n"
            "then choose ~/quake as the Quake folder.\n");
    }
    if (!engines.isEmpty())
        text += QStringLiteral("Engines found: %1.\n").arg(engines.join(QStringLiteral(", ")));
    else
        text += QStringLiteral("No engine was found on PATH; install one (quakespasm, darkplaces, fteqw "
                               "or ezquake) or Browse to it.\n");
    if (!compilerFound)
        text += QStringLiteral("The compiler fteqcc was not found on PATH; install it (package fteqcc) before "
                               "compiling.\n");
    return text + QStringLiteral("Press OK to go on to the New Project Wizard.");
}
