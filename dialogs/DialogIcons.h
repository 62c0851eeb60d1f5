// The small pictures of the plug-in's dialogs: 16 x 16 icons drawn here and
// registered as icon resources under the numbers below, so icon buttons,
// image lists and icon statics load them by number.
#pragma once

#include <initializer_list>

#include "mfc/ImageList.h"
#include "win32/WinTypes.h"

// Tree nodes of the split settings dialog.
const WORD kIconDocument = 301;
const WORD kIconRange = 302;
const WORD kIconRangeOutOfBounds = 303;
// Tool buttons above the tree.
const WORD kIconRemove = 304;
const WORD kIconRemoveAll = 305;
const WORD kIconEdit = 306;
const WORD kIconAddDocument = 307;
const WORD kIconAddRange = 308;
const WORD kIconImport = 309;
const WORD kIconHelp = 310;
// The arrows of the file-name part list.
const WORD kIconArrowUp = 311;
const WORD kIconArrowDown = 312;
// The results dialog.
const WORD kIconResults = 313;
// The page-area picker: its tools, its own picture and the warning beside
// its information text.
const WORD kIconZoomTool = 340;
const WORD kIconWholePage = 341;
const WORD kIconAreaTool = 342;
const WORD kIconWarning = 343;
const WORD kIconPageArea = 344;
// The review grid's legend.
const WORD kIconEditableFile = 345;
const WORD kIconLockedFile = 346;
// The page-label and auto-rename dialogs.
const WORD kIconPageLabels = 347;
const WORD kIconRename = 348;
const WORD kIconPdfFile = 349;
const WORD kIconAddFiles = 350;
// The input list of the merges from folders and by similar names.
const WORD kIconFolder = 351;

// The cursor of the preview's zoom tool (a cursor resource of its own).
const WORD kCursorZoom = 360;

// Registers (again) every icon above.
void RegisterDialogIcons();
// The registered icon at 16 x 16 (null when it is not registered); the
// caller destroys it.
HICON LoadIconImage(WORD id);
// Loads the icon into a dialog's member, destroying the one an earlier run of
// the same dialog object left there.
void ReloadIconImage(HICON& slot, WORD id);
// Puts a new font into a dialog's member, deleting the one an earlier run of
// the same dialog object left there.
void ReplaceFont(HFONT& slot, HFONT font);
// Creates the 16 x 16 image list (the colour flags with a mask) holding the
// icons in order, so image i is the i-th icon.
void CreateIconImageList(CImageList& images, UINT colourFlags, std::initializer_list<WORD> icons);
