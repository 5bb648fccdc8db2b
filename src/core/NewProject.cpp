#include "core/NewProject.h"

#include "core/FileWriter.h"
#include "core/ProgsSrc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
const QString projectName = QStringLiteral("progs.src");

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace

bool NewProject::isValidName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString NewProject::codeBaseFolder(const QString &programFolder, Game game)
{
    return QDir(programFolder).filePath(QStringLiteral("qc/") + sourceFolderName(game));
}

bool NewProject::copyFolder(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::copy(fsPath(from), fsPath(to),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

bool NewProject::writeEmptyProject(const QString &path, const QString &headerLine)
{
    return FileWriter::write(path, headerLine.toLatin1() + "\r\n" + ProgsSrc::defaultOutput().toLatin1() + "\r\n").ok;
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
    const QString gameFolder = QDir(request.quakeFolder).filePath(request.name);
    const QString sourceFolder = QDir(gameFolder).filePath(sourceFolderName(request.game));
    const QString projectFile = QDir(sourceFolder).filePath(projectName);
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
    outcome.problemPath = sourceFolder;
    if (!QDir().mkpath(sourceFolder)) {
        outcome.result = Result::WriteFailed;
        return outcome;
    }
    const bool filled = request.code == Code::DefaultBase ? copyFolder(codeBase, sourceFolder)
                                                          : writeEmptyProject(projectFile, request.headerLine);
    if (!filled || !QFileInfo(projectFile).isFile()) {
        outcome.result = Result::WriteFailed;
        return outcome;
    }
    outcome.result = Result::Created;
    outcome.projectFile = projectFile;
    outcome.problemPath.clear();
    return outcome;
}
