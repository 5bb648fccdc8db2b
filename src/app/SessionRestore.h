// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SessionState.h"

class MainWindowViews;
class SettingsStore;
class Subsystems;

// Keeps the open documents and project from one clean exit to the next start.
class SessionRestore
{
public:
    // Taken at the start of the exit sequence, while the documents are open;
    // untitled documents have no file to come back to and are left out.
    static SessionState capture(const Subsystems &subsystems);

    // Opens the stored project and documents, when the Options ask for it.
    // A document already open (brought back by crash recovery) is not
    // opened twice; files that no longer exist are skipped with a note in
    // the status bar. Returns the number of documents opened.
    static int restore(const SettingsStore &settings, Subsystems &subsystems, MainWindowViews &views);
};
