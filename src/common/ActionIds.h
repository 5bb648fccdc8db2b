// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QString>

// The control names of the main window's menus, menu items and toolbar
// buttons, looked up at run time by the subsystems that drive them. A name
// spelt wrong here is caught at compile time; one spelt wrong in a string
// would be a silent null connect. The strings themselves never change: the
// menus are built and found by them.
namespace ActionIds {

// File menu
inline constexpr QLatin1StringView FileMenu{"mnuFile"};
inline constexpr QLatin1StringView FileNew{"mnuFileNew"};
inline constexpr QLatin1StringView FileOpen{"mnuFileOpen"};
inline constexpr QLatin1StringView FileClose{"mnuFileClose"};
inline constexpr QLatin1StringView FileCloseAll{"mnuFileCloseAll"};
inline constexpr QLatin1StringView FileSave{"mnuFileSave"};
inline constexpr QLatin1StringView FileSaveAs{"mnuFileSaveAs"};
inline constexpr QLatin1StringView FileSaveAll{"mnuFileSaveAll"};
inline constexpr QLatin1StringView FileBar3{"mnuFileBar3"};
inline constexpr QLatin1StringView FilePrint{"mnuFilePrint"};
inline constexpr QLatin1StringView FileBar0{"mnuFileBar0"};
inline constexpr QLatin1StringView RecentFile1{"mnuRUF1"};
inline constexpr QLatin1StringView FileBar1{"mnuFileBar1"};
inline constexpr QLatin1StringView FileExit{"mnuFileExit"};

// Edit menu
inline constexpr QLatin1StringView EditMenu{"mnuEdit"};
inline constexpr QLatin1StringView EditUndo{"mnuEditUndo"};
inline constexpr QLatin1StringView EditRedo{"mnuEditRedo"};
inline constexpr QLatin1StringView EditBar4{"mnueditbar4"};
inline constexpr QLatin1StringView EditSelectAll{"mnuEditSelectall"};
inline constexpr QLatin1StringView EditCut{"mnuEditCut"};
inline constexpr QLatin1StringView EditCopy{"mnuEditCopy"};
inline constexpr QLatin1StringView EditPaste{"mnuEditPaste"};
inline constexpr QLatin1StringView EditBar0{"mnuEditBar0"};
inline constexpr QLatin1StringView EditFind{"mnuEditFind"};
inline constexpr QLatin1StringView EditFindNext{"mnuEditFindNext"};
inline constexpr QLatin1StringView EditFindFiles{"mnuEditFindFiles"};
inline constexpr QLatin1StringView EditReplace{"mnuEditReplace"};
inline constexpr QLatin1StringView EditBarGoTo{"mnuEditBarGoTo"};
inline constexpr QLatin1StringView EditGoToLine{"mnuEditGoToLine"};
inline constexpr QLatin1StringView EditBarCode{"mnuEditBarCode"};
inline constexpr QLatin1StringView EditGoToDefinition{"mnuEditGoToDefinition"};
inline constexpr QLatin1StringView EditGoToDeclaration{"mnuEditGoToDeclaration"};
inline constexpr QLatin1StringView EditGoBack{"mnuEditGoBack"};
inline constexpr QLatin1StringView EditFindReferences{"mnuEditFindReferences"};
inline constexpr QLatin1StringView EditGoToSymbol{"mnuEditGoToSymbol"};
inline constexpr QLatin1StringView EditCompleteWord{"mnuEditCompleteWord"};

// View menu
inline constexpr QLatin1StringView ViewMenu{"mnuView"};
inline constexpr QLatin1StringView ViewZoomIn{"mnuViewZoomIn"};
inline constexpr QLatin1StringView ViewZoomOut{"mnuViewZoomOut"};
inline constexpr QLatin1StringView ViewZoomReset{"mnuViewZoomReset"};
inline constexpr QLatin1StringView ViewBar0{"mnuViewBar0"};
inline constexpr QLatin1StringView ViewFoldAll{"mnuViewFoldAll"};
inline constexpr QLatin1StringView ViewUnfoldAll{"mnuViewUnfoldAll"};
inline constexpr QLatin1StringView ViewBar1{"mnuViewBar1"};
inline constexpr QLatin1StringView ViewWhitespace{"mnuViewWhitespace"};
inline constexpr QLatin1StringView ViewBar3{"mnuViewBar3"};
// Focus to the next (previous) of the editor, the project pane and the bottom pane.
inline constexpr QLatin1StringView ViewNextPane{"mnuViewNextPane"};
inline constexpr QLatin1StringView ViewPreviousPane{"mnuViewPreviousPane"};
inline constexpr QLatin1StringView ViewBar2{"mnuViewBar2"};
// The Outline pane's own show/hide item, added once the pane exists.
inline constexpr QLatin1StringView ViewOutline{"mnuViewOutline"};

// Tools menu
inline constexpr QLatin1StringView ToolsMenu{"mnuTools"};
inline constexpr QLatin1StringView ToolsRecMacro{"mnuToolsRecMacro"};
inline constexpr QLatin1StringView ToolsPlayMacro{"mnuToolsPlayMacro"};
inline constexpr QLatin1StringView ToolsOptions{"mnuToolsOptions"};

// Project menu
inline constexpr QLatin1StringView ProjectMenu{"mnuProject"};
inline constexpr QLatin1StringView ProjectNew{"mnuProjectNew"};
inline constexpr QLatin1StringView ProjectOpen{"mnuProjectOpen"};
inline constexpr QLatin1StringView ProjectRecent{"mnuProjectRecent"};
inline constexpr QLatin1StringView ProjectRecentMenu{"mnuProjectRecentMenu"};
inline constexpr QLatin1StringView ProjectRecentProject0{"mnuProjectRecentProject0"};
inline constexpr QLatin1StringView ProjectClose{"mnuProjectClose"};
inline constexpr QLatin1StringView ProjectSave{"mnuProjectSave"};
inline constexpr QLatin1StringView ProjectSaveAs{"mnuProjectSaveAs"};

// Build menu
inline constexpr QLatin1StringView BuildMenu{"mnuBuild"};
inline constexpr QLatin1StringView BuildCompile{"mnuBuildCompile"};
inline constexpr QLatin1StringView BuildExecute{"mnuBuildExecute"};
inline constexpr QLatin1StringView BuildStop{"mnuBuildStop"};
inline constexpr QLatin1StringView BuildBar0{"mnuBuildBar0"};
inline constexpr QLatin1StringView BuildNextMessage{"mnuBuildNextMessage"};
inline constexpr QLatin1StringView BuildPreviousMessage{"mnuBuildPreviousMessage"};

// Web menu
inline constexpr QLatin1StringView WebMenu{"mnuWeb"};
inline constexpr QLatin1StringView WebUpdates{"mnuWebUpdates"};
inline constexpr QLatin1StringView WebHomepage{"mnuWebomepage"};
inline constexpr QLatin1StringView WebFenmark{"mnuWebFenmark"};

// Window menu
inline constexpr QLatin1StringView WindowMenu{"mnuWindow"};
inline constexpr QLatin1StringView WindowNewWindow{"mnuWindowNewWindow"};
inline constexpr QLatin1StringView WindowBar0{"mnuWindowBar0"};
inline constexpr QLatin1StringView WindowCascade{"mnuWindowCascade"};
inline constexpr QLatin1StringView WindowTileHorizontal{"mnuWindowTileHorizontal"};
inline constexpr QLatin1StringView WindowTileVertical{"mnuWindowTileVertical"};
inline constexpr QLatin1StringView WindowArrangeIcons{"mnuWindowArrangeIcons"};
inline constexpr QLatin1StringView WindowTabbed{"mnuWindowTabbed"};

// Help menu
inline constexpr QLatin1StringView HelpMenu{"mnuHelp"};
inline constexpr QLatin1StringView HelpContents{"mnuHelpContents"};
inline constexpr QLatin1StringView HelpSearchForHelpOn{"mnuHelpSearchForHelpOn"};
inline constexpr QLatin1StringView HelpBar0{"mnuHelpBar0"};
inline constexpr QLatin1StringView HelpAbout{"mnuHelpAbout"};

// The project files' pop-up menu
inline constexpr QLatin1StringView PFPopupMenu{"mnuPFPopup"};
inline constexpr QLatin1StringView PFPopupAdd{"mnuPFPopupAdd"};
inline constexpr QLatin1StringView PFPopupAddNew{"mnuPFPopupAddNew"};
inline constexpr QLatin1StringView PFPopupRemove{"mnuPFPopupRemove"};
inline constexpr QLatin1StringView PFPopupBar{"mnuPFPopupbar"};
inline constexpr QLatin1StringView PFPopupUp{"mnuPFPopupUp"};
inline constexpr QLatin1StringView PFPopupDown{"mnuPFPopupDown"};
inline constexpr QLatin1StringView PFPopupTop{"mnuPFPopupTop"};
inline constexpr QLatin1StringView PFPopupBottom{"mnuPFPopupBottom"};
inline constexpr QLatin1StringView PFPopupWhite{"mnuPFPopupWhite"};

// The bottom pane's pop-up menu
inline constexpr QLatin1StringView PopupBottomMenu{"mnuPopupBottom"};
inline constexpr QLatin1StringView PopupBottomClear{"mnuPopupBottomClear"};

// Toolbar buttons
inline constexpr QLatin1StringView ToolbarCompile{"tbCompile"};
inline constexpr QLatin1StringView ToolbarExecute{"tbExecute"};

// Items added at run time, numbered from 1 (recent files) or 0 (recent projects).
inline QString recentFile(int number)
{
    return QStringLiteral("mnuRUF%1").arg(number);
}

inline QString recentProject(int index)
{
    return QStringLiteral("mnuProjectRecentProject%1").arg(index);
}

} // namespace ActionIds
