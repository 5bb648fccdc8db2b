// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditorOptions.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"

#include <algorithm>

namespace {
constexpr QLatin1StringView section = SettingsKeys::SettingsSection;
constexpr QLatin1StringView tabWidthKey = SettingsKeys::TabWidth;
constexpr QLatin1StringView whitespaceKey = SettingsKeys::ShowWhitespace;
constexpr QLatin1StringView schemeKey = SettingsKeys::ColourScheme;
constexpr QLatin1StringView zoomKey = SettingsKeys::EditorZoom;
constexpr QLatin1StringView sessionKey = SettingsKeys::RestoreSession;
constexpr QLatin1StringView tabbedKey = SettingsKeys::TabbedDocuments;
} // namespace

EditorOptions EditorOptions::read(const SettingsStore &store)
{
    EditorOptions options;
    options.tabWidth = std::clamp(store.readInt(section, tabWidthKey, options.tabWidth), minTabWidth, maxTabWidth);
    options.showWhitespace = store.readFlag(section, whitespaceKey, options.showWhitespace);
    options.scheme = schemeFromName(store.read(section, schemeKey));
    options.zoom = std::clamp(store.readInt(section, zoomKey, options.zoom), minZoom, maxZoom);
    options.restoreSession = store.readFlag(section, sessionKey, options.restoreSession);
    options.tabbedDocuments = store.readFlag(section, tabbedKey, options.tabbedDocuments);
    return options;
}

void EditorOptions::write(SettingsStore &store) const
{
    store.write(section, tabWidthKey, tabWidth);
    store.write(section, whitespaceKey, showWhitespace ? 1 : 0);
    store.write(section, schemeKey, schemeName(scheme));
    writeZoom(store, zoom);
    store.write(section, sessionKey, restoreSession ? 1 : 0);
    store.write(section, tabbedKey, tabbedDocuments ? 1 : 0);
}

void EditorOptions::writeZoom(SettingsStore &store, int zoom)
{
    store.write(section, zoomKey, zoom);
}

QString EditorOptions::schemeName(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Light:
        return QStringLiteral("light");
    case Scheme::Dark:
        return QStringLiteral("dark");
    case Scheme::Automatic:
        break;
    }
    return QStringLiteral("automatic");
}

EditorOptions::Scheme EditorOptions::schemeFromName(const QString &name)
{
    const QString folded = name.trimmed().toLower();
    if (folded == QLatin1String("light"))
        return Scheme::Light;
    if (folded == QLatin1String("dark"))
        return Scheme::Dark;
    return Scheme::Automatic;
}
