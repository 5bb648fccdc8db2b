// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditorPreferences.h"

#include "core/SettingsStore.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

EditorPreferences::EditorPreferences(SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_options(EditorOptions::read(store))
{
}

void EditorPreferences::setOptions(const EditorOptions &options)
{
    EditorOptions changed = options;
    changed.zoom = m_options.zoom;
    changed.write(m_store);
    if (changed == m_options)
        return;
    m_options = changed;
    emit optionsChanged();
}

EditorScheme EditorPreferences::scheme() const
{
    return schemeFor(m_options.scheme);
}

EditorScheme EditorPreferences::schemeFor(EditorOptions::Scheme choice)
{
    switch (choice) {
    case EditorOptions::Scheme::Light:
        return EditorScheme::light();
    case EditorOptions::Scheme::Dark:
        return EditorScheme::darkScheme();
    case EditorOptions::Scheme::Automatic:
        break;
    }
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return EditorScheme::prefersDark(window.rgb() & 0xFFFFFF) ? EditorScheme::darkScheme() : EditorScheme::light();
}

void EditorPreferences::setZoom(int zoom)
{
    zoom = std::clamp(zoom, EditorOptions::minZoom, EditorOptions::maxZoom);
    if (zoom == m_options.zoom)
        return;
    m_options.zoom = zoom;
    EditorOptions::writeZoom(m_store, zoom);
    emit zoomChanged(zoom);
}
