// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecentProjects.h"

#include "core/SettingsStore.h"

#include <algorithm>

namespace {
const QString section = QStringLiteral("RecentProjects");
const QString countKey = QStringLiteral("NumProjects");

QString entryKey(int number)
{
    return QStringLiteral("project") + QString::number(number);
}
} // namespace

int RecentProjects::count(const SettingsStore &store)
{
    return std::clamp(store.readInt(section, countKey, 0), 0, maxEntries);
}

QString RecentProjects::entry(const SettingsStore &store, int number)
{
    return store.read(section, entryKey(number), QString());
}

QStringList RecentProjects::all(const SettingsStore &store)
{
    QStringList paths;
    const int n = count(store);
    for (int i = 1; i <= n; ++i)
        paths << entry(store, i);
    return paths;
}

void RecentProjects::AddRecentProject(SettingsStore &store, const QString &path)
{
    const int n = count(store);
    for (int i = 1; i <= n; ++i) {
        if (entry(store, i) == path)
            return;
    }
    store.write(section, countKey, n + 1);
    store.write(section, entryKey(n + 1), path);
}
