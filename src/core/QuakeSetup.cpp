// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeSetup.h"

#include "core/FileSystemCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString gameFolder = QStringLiteral("id1");
const QString sharewarePak = QStringLiteral("pak0.pak");
const QString registeredPak = QStringLiteral("pak1.pak");

// The entry of folder named name in any case; empty when there is none.
QString findWithoutCase(const QString &folder, const QString &name, QDir::Filters filter)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).exists())
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(filter | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

bool holdsPak(const QString &quakeFolder, const QString &pak)
{
    const QString id1 = findWithoutCase(quakeFolder, gameFolder, QDir::Dirs);
    if (id1.isEmpty())
        return false;
    const QString file = findWithoutCase(id1, pak, QDir::Files);
    return !file.isEmpty() && QFileInfo(file).isFile();
}
} // namespace

QStringList QuakeSetup::candidateFolders(const QString &home)
{
    const QDir h(home);
    return {h.filePath(QStringLiteral("quake")), h.filePath(QStringLiteral(".quakespasm")),
            h.filePath(QStringLiteral(".darkplaces")), h.filePath(QStringLiteral("games/quake"))};
}

bool QuakeSetup::holdsGameData(const QString &folder)
{
    // Game data copied from a CD or another system often keeps upper case.
    return holdsPak(folder, sharewarePak);
}

QStringList QuakeSetup::missingGameData(const QString &quakeFolder, bool forMod)
{
    QStringList missing;
    QStringList wanted{sharewarePak};
    if (forMod)
        wanted << registeredPak;
    for (const QString &pak : wanted) {
        if (quakeFolder.isEmpty() || !holdsPak(quakeFolder, pak))
            missing << gameFolder + QLatin1Char('/') + pak;
    }
    return missing;
}

QString QuakeSetup::gameDataAdvice(const QString &quakeFolder, const QStringList &missing)
{
    if (missing.isEmpty())
        return QString();
    const QString id1 = QDir::toNativeSeparators(QDir(quakeFolder).filePath(gameFolder));
    QString text = QStringLiteral("The Quake folder %1 lacks %2.")
                       .arg(QDir::toNativeSeparators(quakeFolder), missing.join(QStringLiteral(" and ")));
    const bool lacksShareware = missing.contains(gameFolder + QLatin1Char('/') + sharewarePak);
    const bool lacksRegistered = missing.contains(gameFolder + QLatin1Char('/') + registeredPak);
    if (lacksShareware)
        text += QStringLiteral(" Without pak0.pak the engine cannot start at all.");
    if (lacksRegistered)
        text += QStringLiteral(" A mod runs only with the registered game: the shareware pak0.pak alone is not "
                               "enough, and the engine stops with \"You must have the registered version to use "
                               "modified games\".");
    QStringList files;
    for (const QString &path : missing)
        files << path.section(QLatin1Char('/'), -1);
    text += QStringLiteral("\n\nCopy %1 from the id1 folder of a registered Quake (the CD, or a Steam or GOG copy) "
                           "into %2.")
                .arg(files.join(QStringLiteral(" and ")), id1);
    return text;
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
        "A new project needs three things: a Quake folder holding the game data (id1/pak0.pak, and for "
        "running a mod the registered game's id1/pak1.pak), "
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
