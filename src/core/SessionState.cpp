// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SessionState.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"

#include <algorithm>

namespace {
constexpr QLatin1StringView section = SettingsKeys::SessionSection;
constexpr QLatin1StringView projectKey = SettingsKeys::SessionProject;
constexpr QLatin1StringView countKey = SettingsKeys::SessionCount;
constexpr QLatin1StringView activeKey = SettingsKeys::SessionActive;

QString fileKey(int i)
{
    return SettingsKeys::sessionFileKey(i + 1);
}

QString lineKey(int i)
{
    return SettingsKeys::sessionLineKey(i + 1);
}
} // namespace

SessionState SessionState::read(const SettingsStore &store)
{
    SessionState session;
    session.project = store.read(section, projectKey);
    const int count = store.readInt(section, countKey, 0);
    const int active = store.readInt(section, activeKey, 0) - 1;
    for (int i = 0; i < count; ++i) {
        const QString path = store.read(section, fileKey(i));
        if (path.isEmpty())
            continue;
        if (i == active)
            session.active = int(session.documents.size());
        session.documents.append({path, std::max(1, store.readInt(section, lineKey(i), 1))});
    }
    return session;
}

void SessionState::write(SettingsStore &store) const
{
    // A hand-edited count cannot make this walk the whole number range.
    const int old = std::min(store.readInt(section, countKey, 0), 100000);
    for (int i = int(documents.size()); i < old; ++i) {
        store.remove(section, fileKey(i));
        store.remove(section, lineKey(i));
    }
    store.write(section, projectKey, project);
    store.write(section, countKey, int(documents.size()));
    store.write(section, activeKey, active + 1);
    for (int i = 0; i < documents.size(); ++i) {
        store.write(section, fileKey(i), documents[i].path);
        store.write(section, lineKey(i), documents[i].line);
    }
}
