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
// Far more documents than anyone keeps open; a hand-edited count beyond it
// would only make a start walk the number range.
constexpr int maxDocuments = 100000;

int storedCount(const SettingsStore &store)
{
    return std::clamp(store.readInt(section, countKey, 0), 0, maxDocuments);
}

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
    const int count = storedCount(store);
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
    const int old = storedCount(store);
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
