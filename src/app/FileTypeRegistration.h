// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Makes the program a handler of ".qc" files and of progs.src on a
// freedesktop system. An installed program has its desktop file, MIME
// package and icons from its installation, so nothing is written for it; a
// build tree or a relocated copy writes what is missing under the user's XDG
// folders. The user's defaults are never replaced unasked: the program adds
// itself to "Added Associations" and becomes the default only for a type
// that has none, or when the user asks for it in Options. A file is rewritten
// only when its content changes, and any failure is ignored.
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
    // The Exec value that opens files with program, as it stands in a
    // desktop file: the quoted program, -- and %F, then the string escapes
    // (\\ \n \r \t) over the whole value, so no character can end the line.
    static QString execValue(const QString &program);
    // The arguments an Exec value as it stands in a desktop file gives.
    static QStringList execArguments(const QString &value);

    QString desktopFileText() const;
    static QString mimePackageText();
    // mimeapps.list with our defaults merged into whatever it held.
    // mimeapps.list with the program added for mimeTypes: in "Added
    // Associations" always, in "Default Applications" where the type has no
    // default, or over the user's default when takeDefaults.
    static QString mergeMimeApps(const QString &existing, const QStringList &mimeTypes, bool takeDefaults = false);

    // Tests turn the detached MIME cache refresh off.
    void setRefreshCaches(bool refresh) { m_refreshCaches = refresh; }
    // The system-wide data folders, where an installed program's own entry
    // lies; by default those of XDG_DATA_DIRS.
    void setSystemDataDirs(const QStringList &dirs)
    {
        m_systemDataDirs = dirs;
        m_installed.reset();
    }
    // The user asked (Options) for the program to open these files.
    void setTakeDefaults(bool take) { m_takeDefaults = take; }

private:
    static bool writeIfChanged(const QString &path, const QByteArray &content);
    bool canRegister();
    bool pointsAtThisProgram(const QString &desktopFile) const;
    bool hasSystemEntry() const;
    QString prefixEntry() const;
    bool isInstalled() const;
    void removeLeftovers();
    void writeSharedFiles();
    bool writeIcons(bool drawingChanged);
    void refreshCache(const QString &tool, const QStringList &arguments);
    void refreshIconCache();
    void mergeUserMimeApps(const QStringList &types);

    QString m_dataHome;
    QString m_configHome;
    QString m_executable;
    QStringList m_systemDataDirs;
    bool m_refreshCaches = true;
    bool m_takeDefaults = false;
    mutable std::optional<bool> m_installed;
    bool m_sharedFilesWritten = false;
    bool m_refusalReported = false;
};
