// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecentFileList.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"

#include <algorithm>

namespace {
constexpr QLatin1StringView countKey = SettingsKeys::RecentFilesCount;
constexpr QLatin1StringView capacityKey = SettingsKeys::RecentFilesCapacity;
} // namespace

RecentFileList::RecentFileList(SettingsStore &settings)
    : m_settings(settings)
    , m_captions{designCaption()}
{
}

QString RecentFileList::key(int index) const
{
    return m_settings.read(section(), SettingsKeys::recentFileKey(index), QString());
}

void RecentFileList::createItem(int index)
{
    // Items appear below the last one; a gap cannot arise, as the list only
    // grows by one.
    while (m_captions.size() < index)
        m_captions.append(QString());
}

void RecentFileList::removeItem(int index)
{
    // Item 1 belongs to the menu's design and is never removed.
    if (index > 1 && index <= m_captions.size())
        m_captions.removeAt(index - 1);
}

void RecentFileList::LoadRecentFiles()
{
    if (key(1).isEmpty()) {
        m_settings.write(section(), countKey, RufCount);
        RufMaxFiles = 3;
        m_settings.write(section(), capacityKey, RufMaxFiles);
        return;
    }
    RufMaxFiles = std::clamp(m_settings.readInt(section(), capacityKey, RufMaxFiles), 0, maxItems);
    RufCount = std::clamp(m_settings.readInt(section(), countKey, RufCount), 0, maxItems);
    for (int i = 1; i <= RufCount; ++i) {
        if (i != 1)
            createItem(i);
        m_captions[i - 1] = key(i);
    }
}

void RecentFileList::AddRecentFile(const QString &path)
{
    const qsizetype found = m_captions.indexOf(path);
    if (found >= 0) {
        // Only the menu moves; the store keeps its order until the next
        // file is recorded or the program starts again.
        m_captions.move(found, 0);
    } else {
        InsertRecentFile(path);
    }
    TrimRecentFiles();
}

void RecentFileList::InsertRecentFile(const QString &path)
{
    GrowRecentFiles();
    ShiftRecentFiles(path);
    RefreshRecentFileMenu();
}

void RecentFileList::ResetRecentFileLimit()
{
    RufMaxFiles = 4;
    m_settings.write(section(), capacityKey, RufMaxFiles);
    RufMaxFiles = std::clamp(m_settings.readInt(section(), capacityKey, RufMaxFiles), 0, maxItems);
}

void RecentFileList::GrowRecentFiles()
{
    ResetRecentFileLimit();
    if (RufCount >= RufMaxFiles)
        return;
    const bool wasEmpty = RufCount == 0;
    ++RufCount;
    if (!wasEmpty)
        createItem(RufCount);
    m_settings.write(section(), countKey, RufCount);
}

void RecentFileList::ShiftRecentFiles(const QString &path)
{
    if (key(1) == path)
        return;
    for (int n = RufMaxFiles - 1; n >= 1; --n)
        m_settings.write(section(), SettingsKeys::recentFileKey(n + 1), key(n));
    m_settings.write(section(), SettingsKeys::recentFileKey(1), path);
}

void RecentFileList::RefreshRecentFileMenu()
{
    // Each pass through TrimRecentFiles brings the count down to the
    // capacity, so the second pass always takes the first branch.
    if (RufCount > RufMaxFiles)
        TrimRecentFiles();
    const int shown = std::min<int>(RufCount, int(m_captions.size()));
    for (int i = 1; i <= shown; ++i)
        m_captions[i - 1] = key(i);
}

void RecentFileList::TrimRecentFiles()
{
    ResetRecentFileLimit();
    if (RufMaxFiles >= RufCount)
        return;
    m_settings.write(section(), capacityKey, RufMaxFiles);
    for (int b = RufCount; b > RufMaxFiles; --b) {
        removeItem(b);
        m_settings.remove(section(), SettingsKeys::recentFileKey(b));
    }
    RufCount = std::clamp(m_settings.readInt(section(), capacityKey, RufMaxFiles), 0, maxItems);
}
