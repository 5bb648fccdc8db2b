// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The recorded projects in section "RecentProjects": "NumProjects" and
// "project1" ... "projectN", oldest first. Entries are only ever appended.
class RecentProjects
{
public:
    // A hand-edited "NumProjects" must not make a reader loop for ever.
    static constexpr int maxEntries = 65535;

    static int count(const SettingsStore &store);
    // Entry 1 to count; empty text when absent.
    static QString entry(const SettingsStore &store, int number);
    static QStringList all(const SettingsStore &store);
    // Appends path unless it is recorded already (compared with case).
    static void AddRecentProject(SettingsStore &store, const QString &path);
};
