// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileTypeRegistration.h"

#include "app/AppIcons.h"
#include "core/FileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {
const QString quakecType = QStringLiteral("text/x-quakec");
const QString projectType = QStringLiteral("text/x-quakec-project");
const QString srcType = QStringLiteral("application/x-wais-source");
const QString defaultsGroup = QStringLiteral("[Default Applications]");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString execLineValue(const QString &desktopFile)
{
    for (const QString &line : desktopFile.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

// A desktop file's string escapes, undone.
QString unescapeValue(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            c = next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                : next == QLatin1Char('s') ? QChar(QLatin1Char(' '))
                                           : next;
        }
        text += c;
    }
    return text;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return a == b || (!canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath());
}

QStringList systemDataDirs()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dirs.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return dirs;
}
} // namespace

FileTypeRegistration::FileTypeRegistration()
    : FileTypeRegistration(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           QCoreApplication::applicationFilePath())
{
    m_systemDataDirs = systemDataDirs();
}

FileTypeRegistration::FileTypeRegistration(const QString &dataHome, const QString &configHome, const QString &executable)
    : m_dataHome(dataHome)
    , m_configHome(configHome)
    , m_executable(executable)
{
}

QStringList FileTypeRegistration::mimeTypesFor(const QString &extension)
{
    if (extension.compare(QLatin1String(".qc"), Qt::CaseInsensitive) == 0)
        return {quakecType};
    if (extension.compare(QLatin1String(".src"), Qt::CaseInsensitive) == 0)
        return {projectType, srcType};
    return {};
}

QString FileTypeRegistration::quoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString FileTypeRegistration::execValue(const QString &program)
{
    // Files come after "--", so one named like an option still opens.
    const QString value = quoteExecArgument(program) + QStringLiteral(" -- %f");
    QString escaped;
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

QStringList FileTypeRegistration::execArguments(const QString &value)
{
    const QString text = unescapeValue(value);
    QStringList args;
    QString current;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += text.at(++i);
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            started = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
            if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%'))
                ++i;
        }
    }
    if (started)
        args << current;
    return args;
}

QString FileTypeRegistration::desktopFileText() const
{
    // Put together piece by piece: a path may hold "%1" of its own, which
    // QString::arg would take for a place of its own.
    const QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Talvik"),
        QStringLiteral("GenericName=QuakeC IDE"),
        QStringLiteral("Comment=Edit, compile and run QuakeC mods"),
        QStringLiteral("Exec=") + execValue(m_executable),
        QStringLiteral("Icon=talvik"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Development;IDE;"),
        QStringLiteral("MimeType=") + quakecType + QLatin1Char(';') + projectType + QLatin1Char(';') + srcType
            + QLatin1Char(';'),
        QStringLiteral("X-Talvik-IconRevision=") + QString::number(AppIcons::revision),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString FileTypeRegistration::mimePackageText()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"text/x-quakec\">\n"
        "    <comment>QuakeC source</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <icon name=\"talvik\"/>\n"
        "    <glob pattern=\"*.qc\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"text/x-quakec-project\">\n"
        "    <comment>QuakeC project</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <icon name=\"talvik\"/>\n"
        "    <glob pattern=\"progs.src\" weight=\"80\" case-sensitive=\"false\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

QString FileTypeRegistration::mergeMimeApps(const QString &existing, const QStringList &mimeTypes)
{
    QStringList lines = existing.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == defaultsGroup) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << defaultsGroup;
        group = lines.size() - 1;
    }
    qsizetype end = group + 1;
    while (end < lines.size() && !lines.at(end).trimmed().startsWith(QLatin1Char('[')))
        ++end;
    for (const QString &type : mimeTypes) {
        const QString entry = type + QLatin1Char('=') + desktopFileName();
        bool found = false;
        for (qsizetype i = group + 1; i < end; ++i) {
            if (lines.at(i).section(QLatin1Char('='), 0, 0).trimmed() == type) {
                lines[i] = entry;
                found = true;
            }
        }
        if (!found) {
            qsizetype at = end;
            while (at > group + 1 && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
            ++end;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool FileTypeRegistration::writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return false;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FileWriter::write(path, content).ok;
}

void FileTypeRegistration::writeIcons(bool drawingChanged)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/icons/hicolor/%2x%2/apps/talvik.png").arg(m_dataHome).arg(size);
        // Rendering and encoding the pictures costs more than the rest of
        // start-up: redo it only for a new drawing or a missing file.
        if (!drawingChanged && QFileInfo::exists(path))
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        AppIcons::programImage(size).save(&buffer, "PNG");
        writeIfChanged(path, png);
    }
}

void FileTypeRegistration::refreshMimeCache()
{
    if (!m_refreshCaches)
        return;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!tool.isEmpty())
        QProcess::startDetached(tool, {m_dataHome + QStringLiteral("/mime")});
}

bool FileTypeRegistration::pointsAtThisProgram(const QString &desktopFile) const
{
    const QStringList args = execArguments(execLineValue(desktopFile));
    return !args.isEmpty() && sameFile(args.first(), m_executable);
}

bool FileTypeRegistration::hasSystemEntry() const
{
    for (const QString &dir : m_systemDataDirs) {
        const QString entry = dir + QStringLiteral("/applications/") + desktopFileName();
        if (QFileInfo::exists(entry) && pointsAtThisProgram(readText(entry)))
            return true;
    }
    return false;
}

// The running program takes the association over with an entry of its own,
// except an installed one: its system-wide entry serves, and a user's entry
// left by some other copy (a build tree) would hide it, so that one goes.
bool FileTypeRegistration::writeDesktopFile()
{
    const QString userEntry = m_dataHome + QStringLiteral("/applications/") + desktopFileName();
    if (!hasSystemEntry())
        return writeIfChanged(userEntry, desktopFileText().toUtf8());
    if (QFileInfo::exists(userEntry) && !pointsAtThisProgram(readText(userEntry)))
        QFile::remove(userEntry);
    return false;
}

// The desktop file, icons and MIME package serve every extension: one pass
// per start is enough.
void FileTypeRegistration::writeSharedFiles()
{
    if (m_sharedFilesWritten)
        return;
    m_sharedFilesWritten = true;
    writeIcons(writeDesktopFile());
    if (writeIfChanged(m_dataHome + QStringLiteral("/mime/packages/talvik.xml"), mimePackageText().toUtf8()))
        refreshMimeCache();
}

// A path that is not valid UTF-8 comes out of the decoder with replacement
// characters; written into a desktop file it would name another program.
bool FileTypeRegistration::canRegister()
{
    if (!m_executable.contains(QChar::ReplacementCharacter))
        return true;
    if (!m_refusalReported)
        std::fputs("talvik: the program's path is not valid UTF-8; its file types are not registered\n", stderr);
    m_refusalReported = true;
    return false;
}

void FileTypeRegistration::RegisterFileType(const QString &extension)
{
    const QStringList types = mimeTypesFor(extension);
    if (types.isEmpty() || m_dataHome.isEmpty() || m_configHome.isEmpty() || !canRegister())
        return;
    writeSharedFiles();

    const QString mimeApps = m_configHome + QStringLiteral("/mimeapps.list");
    QFile existing(mimeApps);
    QString text;
    if (existing.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(existing.readAll());
    else if (existing.exists())
        return; // unreadable: leave the user's file alone rather than lose it
    writeIfChanged(mimeApps, mergeMimeApps(text, types).toUtf8());
}
