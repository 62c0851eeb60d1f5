// The hands of a person on the common controls: what the UI driver's steps
// do to a list view, tree, spin, slider or tab control, and the values the
// transcript shows of them. Never included outside platform/win32.
//
// Every action checks what a person could do (an item that exists and can
// be seen, a value within the control's range) and fails with a reason that
// names the control as `name` ("control 1141"); it sends the notifications
// a real click or key press sends.
#pragma once

#include "win32/UiDialog.h"
#include "win32/WinTypes.h"

#include <string>

namespace win32 {

// List views (report view).
bool ListViewSelect(HWND list, const std::string& name, const UiValue& item, std::string& error);
// Double-click on the item (null: the selected one): NM_DBLCLK and
// LVN_ITEMACTIVATE.
bool ListViewActivate(HWND list, const std::string& name, const UiValue* item, std::string& error);
bool ListViewHeader(HWND list, const std::string& name, int column, std::string& error);
bool ListViewRightClick(HWND list, const std::string& name, const UiValue* item, std::string& error);
bool ListViewKey(HWND list, const std::string& name, int virtualKey, std::string& error);
// "N rows [selected first-column texts]".
std::string ListViewValue(HWND list);
// The lines under it: "columns [headings]" when it has columns, then one
// "N: [cell texts]" per row, N counting rows from 0 as {"index": N} does.
std::vector<std::string> ListViewLines(HWND list);

// Tree views.
bool TreeViewSelect(HWND tree, const std::string& name, const UiValue& item, std::string& error);
bool TreeViewExpand(HWND tree, const std::string& name, const UiValue& item, bool expand, std::string& error);
bool TreeViewActivate(HWND tree, const std::string& name, const UiValue* item, std::string& error);
bool TreeViewRightClick(HWND tree, const std::string& name, const UiValue* item, std::string& error);
bool TreeViewKey(HWND tree, const std::string& name, int virtualKey, std::string& error);
// "N items "path/of/selection"" or "N items null".
std::string TreeViewValue(HWND tree);

// Spin controls: a number within the range.
bool UpDownSetValue(HWND spin, const std::string& name, const UiValue& value, std::string& error);
// "pos of lo..hi".
std::string UpDownValue(HWND spin);

// Sliders: a number within the range.
bool TrackbarSetValue(HWND slider, const std::string& name, const UiValue& value, std::string& error);
std::string TrackbarValue(HWND slider);

// Tab controls: a tab by text or index.
bool TabSelect(HWND tab, const std::string& name, const UiValue& item, std::string& error);
// The selected tab's text as a JSON string, or null.
std::string TabValue(HWND tab);

// The virtual key of a key name ("Delete", "Return", ...), 0 for none.
int VirtualKeyOfName(const std::string& name);
// Reads a whole decimal number (optional sign); false for anything else.
bool ParseWholeNumber(const std::string& text, long long& value);

}  // namespace win32
