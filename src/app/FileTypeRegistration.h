// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Makes the program the handler of ".qc" and ".src" files on a freedesktop
// system: a .desktop file, a MIME package, the icon, and the user's default
// applications. Everything goes under the user's XDG folders; a file is
// rewritten only when its content changes, and any failure is ignored.
class FileTypeRegistration
{
public:
    // Folders and executable default to the XDG locations and this program.
    FileTypeRegistration();
    FileTypeRegistration(const QString &dataHome, const QString &configHome, const QString &executable);

    void RegisterFileType(const QString &extension);

    // The MIME types an extension maps to, and the desktop file's name.
    static QStringList mimeTypesFor(const QString &extension);
    static QString desktopFileName() { return QStringLiteral("talvik.desktop"); }
    // One argument of a desktop file's Exec line: in double quotes, with
    // " ` $ and \ escaped by a backslash and every % doubled.
    static QString quoteExecArgument(const QString &argument);
    // The Exec value that opens a file with program, as it stands in a
    // desktop file: the quoted program, -- and %f, then the string escapes
    // (\\ \n \r \t) over the whole value, so no character can end the line.
    static QString execValue(const QString &program);
    // The arguments an Exec value as it stands in a desktop file gives.
    static QStringList execArguments(const QString &value);

    QString desktopFileText() const;
    static QString mimePackageText();
    // mimeapps.list with our defaults merged into whatever it held.
    static QString mergeMimeApps(const QString &existing, const QStringList &mimeTypes);

    // Tests turn the detached MIME cache refresh off.
    void setRefreshCaches(bool refresh) { m_refreshCaches = refresh; }
    // The system-wide data folders, where an installed program's own entry
    // lies; by default those of XDG_DATA_DIRS.
    void setSystemDataDirs(const QStringList &dirs) { m_systemDataDirs = dirs; }

private:
    static bool writeIfChanged(const QString &path, const QByteArray &content);
    bool canRegister();
    bool pointsAtThisProgram(const QString &desktopFile) const;
    bool hasSystemEntry() const;
    bool writeDesktopFile();
    void writeSharedFiles();
    void writeIcons(bool drawingChanged);
    void refreshMimeCache();

    QString m_dataHome;
    QString m_configHome;
    QString m_executable;
    QStringList m_systemDataDirs;
    bool m_refreshCaches = true;
    bool m_sharedFilesWritten = false;
    bool m_refusalReported = false;
};
