#include "app/FileTypeRegistration.h"

#include "app/AppIcons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString quakecType = QStringLiteral("text/x-quakec");
const QString projectType = QStringLiteral("text/x-quakec-project");
const QString srcType = QStringLiteral("application/x-wais-source");
const QString defaultsGroup = QStringLiteral("[Default Applications]");
} // namespace

FileTypeRegistration::FileTypeRegistration()
    : FileTypeRegistration(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           QCoreApplication::applicationFilePath())
{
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
    // Desktop Entry rules: reserved characters force double quotes, inside
    // which " ` $ and \ take a backslash; then the value's own escaping
    // doubles every backslash, and a literal % is written %%.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString text = argument;
    if (needsQuotes) {
        QString quoted;
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        text = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return text;
}

QString FileTypeRegistration::desktopFileText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Talvik\n"
                          "GenericName=QuakeC IDE\n"
                          "Comment=Edit, compile and run QuakeC mods\n"
                          "Exec=%1 %f\n"
                          "Icon=talvik\n"
                          "Terminal=false\n"
                          "Categories=Development;IDE;\n"
                          "MimeType=%2;%3;%4;\n"
                          "X-Talvik-IconRevision=%5\n")
        .arg(quoteExecArgument(m_executable), quakecType, projectType, srcType)
        .arg(AppIcons::revision);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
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

// The desktop file, icons and MIME package serve every extension: one pass
// per start is enough.
void FileTypeRegistration::writeSharedFiles()
{
    if (m_sharedFilesWritten)
        return;
    m_sharedFilesWritten = true;
    const bool desktopFileChanged =
        writeIfChanged(m_dataHome + QStringLiteral("/applications/") + desktopFileName(), desktopFileText().toUtf8());
    writeIcons(desktopFileChanged);
    if (writeIfChanged(m_dataHome + QStringLiteral("/mime/packages/talvik.xml"), mimePackageText().toUtf8()))
        refreshMimeCache();
}

void FileTypeRegistration::RegisterFileType(const QString &extension)
{
    const QStringList types = mimeTypesFor(extension);
    if (types.isEmpty() || m_dataHome.isEmpty() || m_configHome.isEmpty())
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
