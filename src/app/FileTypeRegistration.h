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
    // One argument of a desktop file's Exec line, quoted and escaped.
    static QString quoteExecArgument(const QString &argument);

    QString desktopFileText() const;
    static QString mimePackageText();
    // mimeapps.list with our defaults merged into whatever it held.
    static QString mergeMimeApps(const QString &existing, const QStringList &mimeTypes);

    // Tests turn the detached MIME cache refresh off.
    void setRefreshCaches(bool refresh) { m_refreshCaches = refresh; }

private:
    static bool writeIfChanged(const QString &path, const QByteArray &content);
    void writeSharedFiles();
    void writeIcons(bool drawingChanged);
    void refreshMimeCache();

    QString m_dataHome;
    QString m_configHome;
    QString m_executable;
    bool m_refreshCaches = true;
    bool m_sharedFilesWritten = false;
};
