// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsKeys.h"

#include <QString>
#include <QStringList>

class SettingsStore;

// The recently used files: their entries in section "MRUList" of the store
// and the captions of the File menu's items that show them. The menu is
// modelled here as its list of captions (item 1 first) so the steps can run
// without widgets; the menu follows captions() after every call.
class RecentFileList
{
public:
    explicit RecentFileList(SettingsStore &settings);

    void LoadRecentFiles();
    void AddRecentFile(const QString &path);

    // Item i of the menu has caption captions()[i - 1]; item 1 always exists.
    const QStringList &captions() const { return m_captions; }

    int RufCount = 0;
    int RufMaxFiles = 0;

    static QString section() { return SettingsKeys::RecentFilesSection; }
    static QString designCaption() { return QStringLiteral("MRUList"); }
    // A hand-edited "noRUF" must not create menu items without end.
    static constexpr int maxItems = 256;

private:
    void InsertRecentFile(const QString &path);
    void GrowRecentFiles();
    void ResetRecentFileLimit();
    void ShiftRecentFiles(const QString &path);
    void RefreshRecentFileMenu();
    void TrimRecentFiles();

    QString key(int index) const;
    void createItem(int index);
    void removeItem(int index);

    SettingsStore &m_settings;
    QStringList m_captions;
};
