// Menus: menu bars and popup menus as state, popup menus answered by the UI
// driver, menus loaded from JSON resources.
#pragma once

#include "win32/UiDialog.h"
#include "win32/Window.h"

#include <string>

#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_DEFAULT 0x1000

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// Menus are process-wide objects behind checked handles (a stale handle
// fails). A menu owns its submenus; DestroyMenu frees them with it, and a
// window frees its menu bar when it is destroyed. Item texts are UTF-8 and
// may mark a mnemonic with '&'.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// newItem is the command id, or the submenu (HMENU) with MF_POPUP; the
// submenu then belongs to this menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text);
// Removes the item; DeleteMenu also destroys its submenu.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// -1 for a submenu or no such item; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);
// The item's MF_ flags (a submenu's: its item count in the high byte), or
// -1 (0xFFFFFFFF) for no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Return the previous state, -1 for no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

// A window's menu bar; SetMenu hands the menu to the window (the previous
// one is the caller's again).
BOOL SetMenu(HWND hWnd, HMENU menu);
HMENU GetMenu(HWND hWnd);
BOOL DrawMenuBar(HWND hWnd);

// Shows the popup menu and lets the UI driver choose (see
// UiDriver::ChooseFromMenu): the owner first gets WM_INITMENUPOPUP for the
// menu and each submenu the choice passes through, so it can update their
// states; a disabled item, a separator or a submenu cannot be chosen. With
// TPM_RETURNCMD the chosen command id is returned (0 for none); otherwise
// the owner receives WM_COMMAND (unless TPM_NONOTIFY) and the result is
// TRUE when an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void* params);

// Menu resources: the file "<id>.json" of the menus folder or a registered
// menu (see MenuTemplateStore). Null when there is none or it does not
// read (an ERROR line in the transcript says why).
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);

namespace win32 {

// Menu resources as JSON:
//   {"id": 200, "items": [
//      {"text": "&File", "items": [
//          {"text": "&Open...", "id": 101},
//          {"separator": true},
//          {"text": "E&xit", "id": 102, "grayed": true, "checked": false}]},
//      {"text": "&Help", "id": 103}]}
// An item with "items" is a submenu. Unknown keys are refused.
class MenuTemplateStore {
public:
    // Makes the menu known by its id (replacing one of the same id).
    static bool RegisterText(const std::string& text, std::string& error);
    // The JSON text of the menu: a registered one, else the file of the
    // menus folder; false with the reason.
    static bool Find(int id, std::string& text, std::string& error);
    // Builds a menu (a menu bar; its submenus popups) from the JSON text.
    static HMENU Build(const std::string& text, std::string& error);
    static void Reset();
    // The menus folder: "menus" beside the dialogs folder, unless set.
    static void SetFolder(const std::string& folder);
    static std::string Folder();
};

// The item a person names in a menu: a text found anywhere in the menu
// and its submenus, depth first, or Texts for the path through the
// submenus, or the Index of a top-level item; texts compare without their
// '&' marks. Before looking into a submenu the owner (when not null) gets
// WM_INITMENUPOPUP for it. False with the reason when there is no such
// item or it cannot be chosen.
bool ResolveMenuChoice(HMENU menu, HWND owner, const UiValue& choice, int& command, std::string& label,
                       std::string& error);
// The menu's item texts (without '&') joined by " | ", submenus by
// "Name > ..." in brackets.
std::string MenuItemTexts(HMENU menu);

}  // namespace win32
