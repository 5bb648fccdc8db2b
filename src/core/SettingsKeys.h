// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QString>

// Every section and key of the per-user store, in one place. The strings are
// what existing settings files hold and never change. Where every reader
// falls back to the same value, the default stands beside its key; a key
// without one has readers that each choose their own.
namespace SettingsKeys {

// The program's options and the window's placement.
inline constexpr QLatin1StringView SettingsSection{"Settings"};

inline constexpr QLatin1StringView QuakeFolder{"quakefolder"};
inline constexpr QLatin1StringView QuakeEngine{"quakeengine"};
// The engine's extra command-line parameters.
inline constexpr QLatin1StringView EngineParameters{"qparms"};
inline constexpr QLatin1StringView ShowSplash{"showsplash"};
inline constexpr int ShowSplashDefault = 1;
// Documents open maximised.
inline constexpr QLatin1StringView StartMax{"startmax"};
inline constexpr int StartMaxDefault = 0;
// When the New dialog shows at start: its list's index as text.
inline constexpr QLatin1StringView ShowNewDialog{"shownewdialog"};
inline constexpr QLatin1StringView ShowNewDialogDefault{"0"};
// Written on the first run only.
inline constexpr QLatin1StringView ShowBlank{"showblank"};
inline constexpr QLatin1StringView WarningLevel{"warninglevel"};
inline constexpr int WarningLevelDefault = 2;
// The user asked for QuakeC files to open in this program even where another
// program is their default.
inline constexpr QLatin1StringView OpenQuakeCFiles{"openqcfiles"};
inline constexpr int OpenQuakeCFilesDefault = 0;
// The QuakeC compiler chosen in Options > Compiler (empty: fteqcc on PATH)
// and the extra arguments it is given, split as a command line is.
inline constexpr QLatin1StringView Compiler{"qcc"};
inline constexpr QLatin1StringView CompilerArguments{"qccargs"};

// The main window: 0 normal, 1 minimised, 2 maximised; placement in twips.
inline constexpr QLatin1StringView WindowState{"windowstate"};
inline constexpr int WindowStateDefault = 0;
inline constexpr QLatin1StringView MainLeft{"MainLeft"};
inline constexpr QLatin1StringView MainTop{"MainTop"};
inline constexpr double MainPositionDefault = 1000;
inline constexpr QLatin1StringView MainWidth{"MainWidth"};
inline constexpr QLatin1StringView MainHeight{"MainHeight"};
inline constexpr double MainSizeDefault = 6500;
// The bottom pane's height as the user last left it, in twips.
inline constexpr QLatin1StringView BottomPaneHeight{"BottomHeight"};
inline constexpr double BottomPaneHeightDefault = 1500;

// The editor's options (EditorOptions holds their defaults).
inline constexpr QLatin1StringView TabWidth{"tabwidth"};
inline constexpr QLatin1StringView ShowWhitespace{"showwhitespace"};
inline constexpr QLatin1StringView ColourScheme{"colourscheme"};
inline constexpr QLatin1StringView EditorZoom{"editorzoom"};
inline constexpr QLatin1StringView RestoreSession{"restoresession"};
inline constexpr QLatin1StringView TabbedDocuments{"tabbeddocuments"};

// The recently opened projects: a count and entries numbered from 1.
inline constexpr QLatin1StringView RecentProjectsSection{"RecentProjects"};
inline constexpr QLatin1StringView RecentProjectsCount{"NumProjects"};
inline constexpr int RecentProjectsCountDefault = 0;
inline QString recentProjectKey(int number)
{
    return QStringLiteral("project%1").arg(number);
}

// The recently used files: entries keyed by their number, from 1.
inline constexpr QLatin1StringView RecentFilesSection{"MRUList"};
inline constexpr QLatin1StringView RecentFilesCount{"noRUF"};
inline constexpr QLatin1StringView RecentFilesCapacity{"MAX_FILES"};
inline QString recentFileKey(int number)
{
    return QString::number(number);
}

// The documents open at the last exit, numbered from 1.
inline constexpr QLatin1StringView SessionSection{"Session"};
inline constexpr QLatin1StringView SessionProject{"project"};
inline constexpr QLatin1StringView SessionCount{"count"};
inline constexpr QLatin1StringView SessionActive{"active"};
inline QString sessionFileKey(int number)
{
    return QStringLiteral("file%1").arg(number);
}
inline QString sessionLineKey(int number)
{
    return QStringLiteral("line%1").arg(number);
}

} // namespace SettingsKeys
