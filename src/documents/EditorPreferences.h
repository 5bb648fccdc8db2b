// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorOptions.h"
#include "core/EditorScheme.h"

#include <QObject>

class SettingsStore;

// The editor preferences every document window shares: the options of the
// Options dialog's editor page and the zoom, which one window's zoom
// changes for all and which is kept for the next run.
class EditorPreferences : public QObject
{
    Q_OBJECT
public:
    explicit EditorPreferences(SettingsStore &store, QObject *parent = nullptr);

    const EditorOptions &options() const { return m_options; }
    // Takes new options (the zoom is kept) and stores them.
    void setOptions(const EditorOptions &options);

    // The scheme the options ask for; "automatic" follows the desktop's palette.
    EditorScheme scheme() const;
    static EditorScheme schemeFor(EditorOptions::Scheme choice);

    int zoom() const { return m_options.zoom; }
    void setZoom(int zoom);
    void zoomIn() { setZoom(zoom() + 1); }
    void zoomOut() { setZoom(zoom() - 1); }
    void resetZoom() { setZoom(0); }

signals:
    void optionsChanged();
    void zoomChanged(int zoom);

private:
    SettingsStore &m_store;
    EditorOptions m_options;
};
