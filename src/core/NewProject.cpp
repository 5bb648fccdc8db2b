// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NewProject.h"

#include "core/FileSystemCalls.h"
#include "core/FileWriter.h"
#include "core/ProgsSrc.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// The project file looked for in both the new source folder and the code base.
const QString projectName = QStringLiteral("progs.src");
} // namespace

bool NewProject::isValidName(const QString &name)
{
    // Accepts only a name that makes one folder directly under the Quake folder: no separator of
    // either style, no NUL, and not "." or "..".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString NewProject::codeBaseFolder(const QString &programFolder, Game game)
{
    // The code base lies at qc/<the game's source folder name> under programFolder.
    return QDir(programFolder).filePath(QStringLiteral("qc/") + sourceFolderName(game));
}

QStringList NewProject::filesInBoth(const QString &from, const QString &to)
{
    QStringList found;
    const QDir base(from);
    // Lists files only, hidden ones included, through all subfolders, and compares them by their
    // path relative to from.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        if (QFileInfo::exists(QDir(to).filePath(relative)))
            found.append(relative);
    }
    // Sorted so the list shown to the user has a stable order.
    found.sort();
    return found;
}

bool NewProject::copyFolder(const QString &from, const QString &to, bool replace, Outcome *outcome)
{
    const QDir base(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(base.relativeFilePath(source));
        // Without replace, a target that already exists is kept and skipped.
        if (!replace && QFileInfo::exists(target))
            continue;
        // problemPath is set before each step, so a failure names the path it stopped at. A
        // failure to make folders leaves reason as it was.
        outcome->problemPath = target;
        if (!FileSystemCalls::current().makeFolders(QFileInfo(target).absolutePath()))
            return false;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            outcome->problemPath = source;
            outcome->reason = in.errorString();
            return false;
        }
        // Each file is read whole into memory, then written through FileWriter.
        const FileWriter::Result written = FileWriter::write(target, in.readAll());
        if (!written.ok) {
            outcome->reason = written.error;
            return false;
        }
    }
    return true;
}

bool NewProject::writeEmptyProject(const QString &path, const QString &headerLine, Outcome *outcome)
{
    outcome->problemPath = path;
    // The header line and the default output are written as Latin-1, each ending in CR LF.
    const FileWriter::Result written =
        FileWriter::write(path, headerLine.toLatin1() + "\r\n" + ProgsSrc::defaultOutput().toLatin1() + "\r\n");
    outcome->reason = written.error;
    return written.ok;
}

NewProject::Outcome NewProject::create(const Request &request)
{
    Outcome outcome;
    if (!isValidName(request.name)) {
        outcome.result = Result::BadName;
        return outcome;
    }
    // A Quake folder that is not there is a wrong setting, not one to make.
    if (request.quakeFolder.isEmpty() || !QFileInfo(request.quakeFolder).isDir()) {
        outcome.result = Result::NoQuakeFolder;
        return outcome;
    }
    // The layout is quakeFolder/name/<source folder>/progs.src.
    const QString gameFolder = QDir(request.quakeFolder).filePath(request.name);
    const QString sourceFolder = QDir(gameFolder).filePath(sourceFolderName(request.game));
    const QString projectFile = QDir(sourceFolder).filePath(projectName);
    // A game that already has a project file is refused before anything is touched.
    if (QFileInfo::exists(projectFile)) {
        outcome.result = Result::GameExists;
        return outcome;
    }
    const QString codeBase = codeBaseFolder(request.programFolder, request.game);
    if (request.code == Code::DefaultBase && !QFileInfo(QDir(codeBase).filePath(projectName)).isFile()) {
        // Checked before anything is made, so a missing base leaves no folders behind.
        outcome.result = Result::NoCodeBase;
        outcome.problemPath = codeBase;
        return outcome;
    }
    // The user's own files in a reused folder are never replaced unasked.
    if (request.code == Code::DefaultBase && request.existing == Existing::Refuse) {
        // In Refuse mode, every file the base would write that already exists is listed, and
        // nothing is made.
        outcome.existingFiles = filesInBoth(codeBase, sourceFolder);
        if (!outcome.existingFiles.isEmpty()) {
            outcome.result = Result::FilesExist;
            outcome.problemPath = sourceFolder;
            return outcome;
        }
    }
    outcome.problemPath = sourceFolder;
    // The source folder is made first; the copy below makes any subfolders file by file.
    if (!FileSystemCalls::current().makeFolders(sourceFolder)) {
        outcome.result = Result::WriteFailed;
        return outcome;
    }
    const bool filled = request.code == Code::DefaultBase
                            ? copyFolder(codeBase, sourceFolder, request.existing == Existing::Replace, &outcome)
                            : writeEmptyProject(projectFile, request.headerLine, &outcome);
    // Success also requires progs.src to exist afterwards, even when copying or writing reported
    // no error.
    if (!filled || !QFileInfo(projectFile).isFile()) {
        outcome.result = Result::WriteFailed;
        return outcome;
    }
    outcome.result = Result::Created;
    outcome.projectFile = projectFile;
    // problemPath is cleared only on success; every failure above leaves its path for the message.
    outcome.problemPath.clear();
    return outcome;
}
