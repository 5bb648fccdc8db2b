// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileTypeRegistration.h"

#include "app/AppIcons.h"
#include "core/FileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

namespace {
const QString quakecType = QStringLiteral("text/x-quakec");
const QString projectType = QStringLiteral("text/x-quakec-project");
const QString defaultsGroup = QStringLiteral("[Default Applications]");
const QString addedGroup = QStringLiteral("[Added Associations]");
// Written into every desktop file this program makes, so that a start can
// tell its own leftovers from a file the user wrote.
const QString ownMarker = QStringLiteral("X-Talvik-IconRevision=");
const int iconSizes[] = {16, 32, 48, 64, 128, 256};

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

// The lines of one group of an INI-style file, found or made at its end.
class IniGroup
{
public:
    IniGroup(QStringList &lines, const QString &header)
        : m_lines(lines)
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).trimmed() == header) {
                m_header = i;
                break;
            }
        }
        if (m_header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << header;
            m_header = lines.size() - 1;
        }
    }

    // The line of key, or -1.
    qsizetype find(const QString &key) const
    {
        for (qsizetype i = m_header + 1; i < end(); ++i) {
            if (m_lines.at(i).section(QLatin1Char('='), 0, 0).trimmed() == key)
                return i;
        }
        return -1;
    }

    // After the group's last line that is not blank.
    void append(const QString &line)
    {
        qsizetype at = end();
        while (at > m_header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
            --at;
        m_lines.insert(at, line);
    }

private:
    qsizetype end() const
    {
        qsizetype end = m_header + 1;
        while (end < m_lines.size() && !m_lines.at(end).trimmed().startsWith(QLatin1Char('[')))
            ++end;
        return end;
    }

    QStringList &m_lines;
    qsizetype m_header = -1;
};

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
        return {projectType};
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
    // Files come after "--", so one named like an option still opens. A bare
    // name (an installation's entry, found on PATH) needs no quotes.
    static const QRegularExpression bareName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    const QString shown = bareName.match(program).hasMatch() ? program : quoteExecArgument(program);
    const QString value = shown + QStringLiteral(" -- %F");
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
        QStringLiteral("Keywords=QuakeC;Quake;mod;progs.src;compiler;game;"),
        QStringLiteral("MimeType=") + quakecType + QLatin1Char(';') + projectType + QLatin1Char(';'),
        ownMarker + QString::number(AppIcons::revision),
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

QString FileTypeRegistration::mergeMimeApps(const QString &existing, const QStringList &mimeTypes, bool takeDefaults)
{
    QStringList lines = existing.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString own = desktopFileName();
    for (const QString &type : mimeTypes) {
        IniGroup added(lines, addedGroup);
        const qsizetype line = added.find(type);
        if (line < 0) {
            added.append(type + QLatin1Char('=') + own + QLatin1Char(';'));
        } else if (!lines.at(line).section(QLatin1Char('='), 1).split(QLatin1Char(';')).contains(own)) {
            QString entry = lines.at(line).trimmed();
            if (!entry.endsWith(QLatin1Char(';')) && !entry.endsWith(QLatin1Char('=')))
                entry += QLatin1Char(';');
            lines[line] = entry + own + QLatin1Char(';');
        }
        IniGroup defaults(lines, defaultsGroup);
        const qsizetype current = defaults.find(type);
        if (current < 0)
            defaults.append(type + QLatin1Char('=') + own);
        else if (takeDefaults)
            lines[current] = type + QLatin1Char('=') + own;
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

bool FileTypeRegistration::writeIcons(bool drawingChanged)
{
    bool written = false;
    for (int size : iconSizes) {
        const QString path = QStringLiteral("%1/icons/hicolor/%2x%2/apps/talvik.png").arg(m_dataHome).arg(size);
        // Rendering and encoding the pictures costs more than the rest of
        // start-up: redo it only for a new drawing or a missing file.
        if (!drawingChanged && QFileInfo::exists(path))
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        AppIcons::programImage(size).save(&buffer, "PNG");
        written = writeIfChanged(path, png) || written;
    }
    return written;
}

void FileTypeRegistration::refreshCache(const QString &tool, const QStringList &arguments)
{
    if (!m_refreshCaches)
        return;
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, arguments);
}

// An installed entry may name the program by its bare name, found on PATH.
bool FileTypeRegistration::pointsAtThisProgram(const QString &desktopFile) const
{
    const QStringList args = execArguments(execLineValue(desktopFile));
    if (args.isEmpty())
        return false;
    const QString program = args.first().contains(QLatin1Char('/')) ? args.first()
                                                                    : QStandardPaths::findExecutable(args.first());
    return !program.isEmpty() && sameFile(program, m_executable);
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

// The entry an install into a prefix made beside the program: the program
// lies in <prefix>/lib/talvik, its entry in <prefix>/share/applications.
QString FileTypeRegistration::prefixEntry() const
{
    return QDir::cleanPath(QFileInfo(m_executable).absolutePath() + QStringLiteral("/../../share/applications/")
                           + desktopFileName());
}

// Asked once per start: every extension registered shares the answer.
bool FileTypeRegistration::isInstalled() const
{
    if (!m_installed.has_value()) {
        const QString entry = prefixEntry();
        m_installed = hasSystemEntry() || (QFileInfo::exists(entry) && pointsAtThisProgram(readText(entry)));
    }
    return *m_installed;
}

// What a build tree or an older version left under the user's folders would
// hide or duplicate the installation's own files; the user's own files, and
// an installation into the user's folders, stay.
void FileTypeRegistration::removeLeftovers()
{
    const QString applications = m_dataHome + QStringLiteral("/applications/");
    if (QDir::cleanPath(applications + desktopFileName()) == prefixEntry())
        return;
    const QString userEntry = applications + desktopFileName();
    if (readText(userEntry).contains(QLatin1Char('\n') + ownMarker))
        QFile::remove(userEntry);
    const QString mimePackage = m_dataHome + QStringLiteral("/mime/packages/talvik.xml");
    if (readText(mimePackage) == mimePackageText() && QFile::remove(mimePackage))
        refreshCache(QStringLiteral("update-mime-database"), {m_dataHome + QStringLiteral("/mime")});
    bool iconRemoved = false;
    for (int size : iconSizes)
        iconRemoved = QFile::remove(QStringLiteral("%1/icons/hicolor/%2x%2/apps/talvik.png").arg(m_dataHome).arg(size))
                      || iconRemoved;
    if (iconRemoved)
        refreshIconCache();
}

// The desktop file, icons and MIME package serve every extension: one pass
// per start is enough.
void FileTypeRegistration::writeSharedFiles()
{
    if (m_sharedFilesWritten)
        return;
    m_sharedFilesWritten = true;
    const bool entryWritten =
        writeIfChanged(m_dataHome + QStringLiteral("/applications/") + desktopFileName(), desktopFileText().toUtf8());
    // Without a cache of its own the user's icon folder is searched file by
    // file for every icon the desktop looks up.
    if (writeIcons(entryWritten))
        refreshIconCache();
    if (writeIfChanged(m_dataHome + QStringLiteral("/mime/packages/talvik.xml"), mimePackageText().toUtf8()))
        refreshCache(QStringLiteral("update-mime-database"), {m_dataHome + QStringLiteral("/mime")});
}

void FileTypeRegistration::refreshIconCache()
{
    refreshCache(QStringLiteral("gtk-update-icon-cache"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-f"), m_dataHome + QStringLiteral("/icons/hicolor")});
}

void FileTypeRegistration::mergeUserMimeApps(const QStringList &types)
{
    const QString mimeApps = m_configHome + QStringLiteral("/mimeapps.list");
    QFile existing(mimeApps);
    QString text;
    if (existing.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(existing.readAll());
    else if (existing.exists())
        return; // unreadable: leave the user's file alone rather than lose it
    writeIfChanged(mimeApps, mergeMimeApps(text, types, m_takeDefaults).toUtf8());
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
    if (isInstalled()) {
        // The installation's entry already declares the types; a user file
        // naming it would outlive the package. Only the user's own request
        // to open these files with the program is written.
        if (!m_sharedFilesWritten)
            removeLeftovers();
        m_sharedFilesWritten = true;
        if (m_takeDefaults)
            mergeUserMimeApps(types);
        return;
    }
    writeSharedFiles();
    mergeUserMimeApps(types);
}
