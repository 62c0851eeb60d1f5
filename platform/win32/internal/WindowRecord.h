// The window table's records, shared by the window calls and the built-in
// control classes. Never included outside platform/win32.
#pragma once

#include "win32/UiDialog.h"
#include "win32/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace win32 {

// The state of a control class that keeps more than the common fields (the
// common controls); each class derives its own.
struct ControlState {
    virtual ~ControlState() = default;
};

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;  // multiple-selection list boxes
};

// One window. Children are kept in creation order (the tab order of a
// dialog). Control classes use the fields of their kind.
struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::string label;  // a dialog control's name for a person (its template's)
    HWND parent = nullptr;
    HWND owner = nullptr;
    RECT rect{};
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    std::vector<HWND> children;
    bool invalid = true;
    bool destroying = false;
    // What the window shows, drawn by owner-drawn controls and GetDC users:
    // a memory device context of the window's size, made on first use.
    HDC surface = nullptr;
    HBITMAP surfaceBitmap = nullptr;
    // The font WM_SETFONT gave (the owner keeps it); null: the controls'.
    HFONT font = nullptr;

    // Buttons.
    int check = BST_UNCHECKED;
    bool pushed = false;
    // Edits and the edit part of a combo box.
    int limit = 0;  // 0: the default limit
    bool modified = false;
    char passwordChar = 0;
    // Combo and list boxes.
    std::vector<ListItem> items;
    int curSel = -1;
    int topIndex = 0;
    int caret = 0;
    int horizontalExtent = 0;  // list boxes: the scrollable width in pixels
    // Progress bars.
    int rangeLow = 0;
    int rangeHigh = 100;
    int position = 0;
    int step = 10;
    // Static images.
    HANDLE image = nullptr;
    // The common controls' own state, made by their class on first use.
    std::unique_ptr<ControlState> state;
    // The menu bar (a top-level window's), owned by the window.
    HMENU menu = nullptr;
    // The window asks TTN_NEEDTEXT for its children's tool-tips.
    bool toolTips = false;

    // Dialogs.
    DLGPROC dlgProc = nullptr;
    LONG_PTR dlgResultValue = 0;  // DWLP_MSGRESULT
    LONG_PTR dlgUser = 0;         // DWLP_USER
    int templateId = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    bool watched = false;  // a modeless dialog the UI driver watches
    std::shared_ptr<UiDialog> ui;  // shared with the UI driver while it watches
};

// The record of a live window, or null.
WindowRecord* FindWindowRecord(HWND hWnd);
// Dispatches posted messages as DispatchPostedMessages does, without
// counting a pump for the UI driver.
int DispatchPosted(HWND hWnd, int limit);
// Sends WM_COMMAND with the notification code to the control's parent.
void NotifyParent(HWND control, UINT code);
// Sends WM_NOTIFY to the control's parent with the record (which starts
// with an NMHDR whose code is set; hwndFrom and idFrom are filled here).
// Returns the parent's answer, 0 without a parent.
LRESULT NotifyParentRecord(HWND control, void* record);
// The control's state of its class, made on first use; null when the
// window is gone.
template <class T>
T* StateOf(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return nullptr;
    if (!r->state)
        r->state = std::make_unique<T>();
    return static_cast<T*>(r->state.get());
}
// The built-in class procedures.
LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Every live window of the class (null: of any class), oldest first.
std::vector<HWND> AllWindowsOfClass(const char* className);

// Draws a standard control (button, static, edit, combo box, list box,
// progress bar) as it looks, into its surface.
void PaintStandardControl(HWND hWnd);
// The font the built-in controls draw with: cells of 6 x 11, as the
// dialogs' 8-point font. Never deleted.
HFONT ControlFont();

// The window's surface, made or resized to its rectangle; null when the
// window is gone.
HDC WindowSurface(HWND hWnd);

// Copies text into a caller's buffer of maxCount bytes (with the closing
// null), never cutting a UTF-8 sequence; returns the bytes copied.
int CopyTextOut(const std::string& text, LPSTR buffer, int maxCount);
// The longest prefix of text of at most maxBytes bytes that ends on a
// UTF-8 character boundary.
std::string CutUtf8(const std::string& text, size_t maxBytes);

}  // namespace win32
