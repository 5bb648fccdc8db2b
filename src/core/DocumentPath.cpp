// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DocumentPath.h"

namespace {

// The index of the first ".." that is a whole component, or -1.
qsizetype findParentStep(const QString &name, QChar separator)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = name.indexOf(QLatin1String(".."), from);
        if (at < 0)
            return -1;
        const bool startsComponent = at == 0 || name.at(at - 1) == separator;
        const bool endsComponent = at + 2 == name.size() || name.at(at + 2) == separator;
        if (startsComponent && endsComponent)
            return at;
        from = at + 1;
    }
}

} // namespace

QString DocumentPath::resolve(const QString &name, const QString &projectFolder, const PathStyle &style)
{
    if (style.isAbsolute(name))
        return name;
    return projectFolder + style.separator() + name;
}

QString DocumentPath::ResolveParentSteps(const QString &name, const PathStyle &style)
{
    const QChar separator = style.separator();
    QString result = name;
    for (int pass = 0; pass < maxParentSteps; ++pass) {
        const qsizetype at = findParentStep(result, separator);
        if (at < 0)
            break;
        // The separator before the ".." and the one after it go with it.
        const QString tail = result.mid(at + 3);
        const QString head = at > 0 ? result.left(at - 1) : QString();
        const qsizetype lastSeparator = head.lastIndexOf(separator);
        if (lastSeparator >= 0)
            result = head.left(lastSeparator + 1) + tail;
        else
            result = result.left(at) + tail; // nothing above the root: keep it
    }
    return result;
}
