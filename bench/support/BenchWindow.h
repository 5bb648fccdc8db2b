// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/MemorySettingsStore.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedPrompter.h"
#include "support/GeneratedProject.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The real main window over settings kept in memory, a prompter nobody
// answers and a shell that only records, so a benchmark times the program's
// own work and never the user's settings or a dialog.
struct BenchWindow
{
    BenchWindow() { window.load(QStringList()); }

    MemorySettingsStore settings;
    ScriptedPrompter prompter;
    RecordingShell shell;
    TlvFuncs tlv{settings, prompter, shell};
    frmMain window{tlv};
};
