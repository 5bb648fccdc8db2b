// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SettingsStore;

// The editor's own preferences, beyond the ones of the Options dialog's
// first page; every document window reads them when it is made and again
// when they change.
struct EditorOptions
{
    enum class Scheme { Automatic, Light, Dark };

    int tabWidth = 4;
    bool showWhitespace = false;
    Scheme scheme = Scheme::Automatic;
    // Steps above (or below) the font's own size, shared by every document.
    int zoom = 0;
    bool restoreSession = true;
    bool tabbedDocuments = false;

    static constexpr int minTabWidth = 1;
    static constexpr int maxTabWidth = 16;
    static constexpr int minZoom = -10;
    static constexpr int maxZoom = 20;

    // Hand-edited values outside their range come back clamped or as the default.
    static EditorOptions read(const SettingsStore &store);
    void write(SettingsStore &store) const;
    static void writeZoom(SettingsStore &store, int zoom);

    static QString schemeName(Scheme scheme);
    static Scheme schemeFromName(const QString &name);

    bool operator==(const EditorOptions &other) const = default;
};
