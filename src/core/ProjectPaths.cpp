// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProjectPaths.h"

#include <QStringList>

namespace {
const int projectNameLength = 10; // a separator and "progs.src"
const QString includeWord = QStringLiteral("#include");

bool isSeparator(QChar c, const PathStyle &style)
{
    // POSIX file names may hold a backslash; only Windows takes both.
    return c == style.separator() || (style.isWindows() && c == QLatin1Char('/'));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString withoutTrailingSeparators(QString folder, const PathStyle &style)
{
    while (!folder.isEmpty() && isSeparator(folder.back(), style))
        folder.chop(1);
    return folder;
}

QString comparable(const QString &path, const PathStyle &style)
{
    return style.isWindows() ? style.toNative(path) : path;
}
} // namespace

bool ProjectPaths::isInside(const QString &path, const QString &folder, const PathStyle &style, Qt::CaseSensitivity cs)
{
    const QString base = withoutTrailingSeparators(folder, style);
    if (path.size() <= base.size() + 1 || !path.startsWith(base, cs))
        return false;
    return isSeparator(path.at(base.size()), style);
}

ProjectLocation ProjectPaths::deriveGameFolder(const QString &folder, const QString &quakeFolder, const PathStyle &style)
{
    ProjectLocation location;
    location.ok = true;
    location.folder = folder;
    const QString quake = withoutTrailingSeparators(comparable(quakeFolder, style), style);
    if (quakeFolder.isEmpty())
        return location;
    const QString path = comparable(folder, style);
    if (path.compare(quake, style.folderCase()) == 0
        || (path.size() == quake.size() + 1 && path.startsWith(quake, style.folderCase()) && isSeparator(path.back(), style))) {
        // The Quake folder itself: there is no game folder to start.
        location.ok = false;
        return location;
    }
    if (!isInside(path, quake, style, style.folderCase()))
        return location;
    QString rest = path.mid(quake.size() + 1);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (isSeparator(rest.at(i), style)) {
            rest.truncate(i);
            break;
        }
    }
    location.inQuakeFolder = true;
    location.gameDir = rest;
    return location;
}

ProjectLocation ProjectPaths::locate(const QString &projectFile, const QString &quakeFolder, const PathStyle &style)
{
    if (projectFile.size() <= projectNameLength)
        return {};
    return deriveGameFolder(projectFile.chopped(projectNameLength), quakeFolder, style);
}

QString ProjectPaths::RelativeToProject(const QString &path, const QString &projectFolder, const PathStyle &style)
{
    const int root = style.rootLength();
    if (path.left(root) != projectFolder.left(root))
        return path;
    if (isInside(path, projectFolder, style))
        return path.mid(withoutTrailingSeparators(projectFolder, style).size() + 1);

    const QChar sep = style.separator();
    QString common;
    for (;;) {
        const qsizetype inPath = path.indexOf(sep, common.size());
        const qsizetype inFolder = projectFolder.indexOf(sep, common.size());
        if (inPath < 0 || inFolder < 0)
            break;
        const QString a = path.left(inPath + 1);
        if (a != projectFolder.left(inFolder + 1))
            break;
        common = a;
    }
    const QString rest = path.mid(common.size());
    const QString up = projectFolder.mid(common.size());
    const qsizetype levels = up.isEmpty() ? 0 : up.count(sep) + 1;
    return QString(QStringLiteral("..") + sep).repeated(levels) + rest;
}

QString ProjectPaths::entryName(const QString &entry)
{
    qsizetype start = 0;
    const auto skipBlanks = [&] {
        while (start < entry.size() && isBlank(entry.at(start)))
            ++start;
    };
    skipBlanks();
    // A comment in front of the name and the word of an #include line are
    // not part of it.
    while (entry.mid(start, 2) == QLatin1String("/*")) {
        const qsizetype close = entry.indexOf(QLatin1String("*/"), start + 2);
        if (close < 0)
            return QString();
        start = close + 2;
        skipBlanks();
    }
    if (entry.mid(start, includeWord.size()).compare(includeWord, Qt::CaseInsensitive) == 0) {
        start += includeWord.size();
        skipBlanks();
    }
    if (start < entry.size() && entry.at(start) == QLatin1Char('"'))
        ++start;
    const qsizetype qc = entry.indexOf(QStringLiteral(".qc"), start);
    if (qc < 0)
        return QString();
    return entry.mid(start, qc + 3 - start);
}

QString ProjectPaths::entryFileName(const QString &entry, const PathStyle &style)
{
    return style.toNative(entryName(entry));
}

QString ProjectPaths::entryText(const QString &name)
{
    for (const QChar c : name) {
        if (isBlank(c))
            return QLatin1Char('"') + name + QLatin1Char('"');
    }
    return name;
}

QString ProjectPaths::cleanPath(const QString &path, const QString &currentFolder, const PathStyle &style)
{
    const QString whole = style.isAbsolute(path) ? path : currentFolder + style.separator() + path;
    const int root = style.isWindows() ? 2 : 0; // the drive; the separator after it comes back below
    QStringList parts;
    qsizetype start = root;
    for (qsizetype i = root; i <= whole.size(); ++i) {
        if (i < whole.size() && !isSeparator(whole.at(i), style))
            continue;
        const QString part = whole.mid(start, i - start);
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) // above the root is the root
                parts.removeLast();
        } else if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
        start = i + 1;
    }
    return whole.left(root) + style.separator() + parts.join(style.separator());
}
