// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/RecentFiles.h"
#include "build/BuildManager.h"
#include "build/Problems.h"
#include "build/EngineConsole.h"
#include "documents/DocumentManager.h"
#include "findinfiles/FindInFiles.h"
#include "intelligence/CodeIndex.h"
#include "intelligence/CodeIntelligence.h"
#include "project/ProjectManager.h"

class MainWindowViews;
class TlvFuncs;

// The GUI subsystems, made in the order they depend on each other and
// destroyed in reverse. Each is handed the ones it calls; none is reached
// through the program-wide state.
class Subsystems
{
public:
    Subsystems(TlvFuncs &tlv, MainWindowViews &views);
    Subsystems(const Subsystems &) = delete;
    Subsystems &operator=(const Subsystems &) = delete;

    RecentFiles recentFiles;
    DocumentManager documents;
    ProjectManager projects;
    BuildManager build;
    FindInFiles findInFiles;
    CodeIndex codeIndex;
    // After Find in Files: its tab comes after the first three.
    Problems problems;
    CodeIntelligence intelligence;
    EngineConsole engine;
};
