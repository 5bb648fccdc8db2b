// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/TlvFuncs.h"
#include "core/MemorySettingsStore.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <memory>

class frmMain;
class Subsystems;

// What a test needs to run the program's logic without the user's settings,
// dialogs or desktop: a memory store, a scripted prompter, a recording shell,
// a temporary folder, and the shared state over them.
struct TestEnvironment
{
    TestEnvironment();
    ~TestEnvironment();

    // The shared state made again over another shell (the real one, so a
    // test really runs programs), with the same program and compile folders.
    void useShell(Shell &other);

    // A main window over this environment, load sequence not run.
    frmMain *createMainWindow();
    // Same, with the load sequence run on the command line's paths.
    frmMain *loadMainWindow(const QStringList &paths = {});
    // The subsystems of the main window made above.
    Subsystems &subsystems() const;

    QString path(const QString &relative) const { return dir.filePath(relative); }
    // Writes bytes to a file below the temporary folder, making folders.
    QString writeFile(const QString &relative, const QByteArray &content) const;
    static QByteArray readFile(const QString &path);

    QTemporaryDir dir;
    MemorySettingsStore settings;
    ScriptedPrompter prompter;
    RecordingShell shell;
    std::unique_ptr<TlvFuncs> tlv;
    std::unique_ptr<frmMain> mainWindow;
};
