// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecentProjects.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"

#include <algorithm>

int RecentProjects::count(const SettingsStore &store)
{
    using namespace SettingsKeys;
    return std::clamp(store.readInt(RecentProjectsSection, RecentProjectsCount, RecentProjectsCountDefault), 0, maxEntries);
}

QString RecentProjects::entry(const SettingsStore &store, int number)
{
    return store.read(SettingsKeys::RecentProjectsSection, SettingsKeys::recentProjectKey(number), QString());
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
    store.write(SettingsKeys::RecentProjectsSection, SettingsKeys::RecentProjectsCount, n + 1);
    store.write(SettingsKeys::RecentProjectsSection, SettingsKeys::recentProjectKey(n + 1), path);
}
