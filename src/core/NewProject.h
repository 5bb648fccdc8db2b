// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The file work of the new-project wizard: the game folder below the Quake
// folder, its source folder, and the project in it, copied from a default
// code base or started empty.
class NewProject
{
public:
    enum class Code { DefaultBase, Empty };
    enum class Game { Quake, QuakeWorld };
    enum class Result { Created, BadName, NoQuakeFolder, GameExists, NoCodeBase, FilesExist, WriteFailed };
    // What becomes of files of the user's that the code base would replace.
    enum class Existing { Refuse, Replace, Keep };

    struct Request
    {
        QString quakeFolder;
        QString name;
        Code code = Code::DefaultBase;
        Game game = Game::Quake;
        QString programFolder; // holds qc/src and qc/qwsrc
        QString headerLine;
        Existing existing = Existing::Refuse;
    };

    struct Outcome
    {
        Result result = Result::WriteFailed;
        QString projectFile; // set when created
        QString problemPath; // the folder or file that failed
        QString reason;      // the system's reason for a failed write
        QStringList existingFiles; // FilesExist: relative to the source folder
    };

    // A name is one folder name: not empty, no separator, not "." or "..".
    static bool isValidName(const QString &name);
    static QString sourceFolderName(Game game) { return game == Game::Quake ? QStringLiteral("src") : QStringLiteral("qwsrc"); }
    static QString codeBaseFolder(const QString &programFolder, Game game);

    static Outcome create(const Request &request);

private:
    // Files of from that already exist below to, as relative paths.
    static QStringList filesInBoth(const QString &from, const QString &to);
    static bool copyFolder(const QString &from, const QString &to, bool replace, Outcome *outcome);
    static bool writeEmptyProject(const QString &path, const QString &headerLine, Outcome *outcome);
};
