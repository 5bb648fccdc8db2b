// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PathStyle.h"

PathStyle PathStyle::native()
{
#ifdef Q_OS_WIN
    // Chosen when built, not at run time, so a binary always has the one style of its platform.
    return windows();
#else
    return posix();
#endif
}

bool PathStyle::isAbsolute(const QString &path) const
{
    // Only the drive colon counts: "c:x" is absolute, while "\x" and "\\srv\x" are not.
    if (isWindows())
        return path.size() >= 2 && path.at(1) == QLatin1Char(':');
    return path.startsWith(QLatin1Char('/'));
}

QString PathStyle::toNative(const QString &path) const
{
    QString result = path;
    result.replace(QLatin1Char('/'), separator());
    result.replace(QLatin1Char('\\'), separator());
    return result;
}

static qsizetype lastSeparator(const QString &path)
{
    // Either separator counts in both styles, and -1 means none, so fileName returns the whole
    // path: "a\b/c" gives 3.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString PathStyle::fileName(const QString &path) const
{
    return path.mid(lastSeparator(path) + 1);
}

QString PathStyle::folder(const QString &path) const
{
    const qsizetype at = lastSeparator(path);
    return at < 0 ? QString() : path.left(at);
}

QString PathStyle::join(const QString &folder, const QString &name) const
{
    if (folder.isEmpty())
        return name;
    // Keeps "c:\" joined with "x" as "c:\x" rather than "c:\\x".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + separator() + name;
}
