// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// The few facts about paths that the path algorithms depend on. The
// algorithms are written once over this value, so the Windows examples and
// their POSIX translations run through the same code.
class PathStyle
{
public:
    enum class Kind { Windows, Posix };

    static PathStyle windows() { return PathStyle(Kind::Windows); }
    static PathStyle posix() { return PathStyle(Kind::Posix); }
    static PathStyle native();

    Kind kind() const { return m_kind; }
    bool isWindows() const { return m_kind == Kind::Windows; }
    QChar separator() const { return isWindows() ? QLatin1Char('\\') : QLatin1Char('/'); }

    // Windows: the second character is ':'. POSIX: the first is '/'.
    bool isAbsolute(const QString &path) const;
    // "c:\" is 3 characters, "/" is 1.
    int rootLength() const { return isWindows() ? 3 : 1; }
    // Folder names compare without case on Windows only.
    Qt::CaseSensitivity folderCase() const { return isWindows() ? Qt::CaseInsensitive : Qt::CaseSensitive; }

    // Both "/" and "\" become this style's separator, so a path written on
    // either platform names the same file.
    QString toNative(const QString &path) const;
    // The text after the last separator of either kind.
    QString fileName(const QString &path) const;
    // The text before the last separator, without it; "" when there is none.
    QString folder(const QString &path) const;
    // folder + separator + name, with no doubled separator.
    QString join(const QString &folder, const QString &name) const;

private:
    explicit PathStyle(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};
