// Windows as state: the window calls of the Windows API that the system
// makes, over one process-wide window table. A window is its class, text,
// styles, id, parent, owner, rectangle, enabled and visible flags, window
// procedure and the state of its control class; what it shows is drawn into
// its surface (see GetDC) when it paints (UpdateWindow, CaptureWindow), the
// built-in classes in a plain look of their own.
//
// Built-in classes: "Button", "Edit", "Static", "ComboBox", "ListBox",
// "msctls_progress32", the dialog class "#32770" and the common controls of
// CommonControls.h; RegisterWindowClass adds others. Texts are UTF-8.
// Handles are never reused within a process, so a stale handle reads as "no
// window". Coordinates are pixels (dialog templates' units are taken as
// pixels). User-interface thread only.
#pragma once

#include "win32/GdiDraw.h"
#include "win32/Messages.h"
#include "win32/WinTypes.h"
#include "win32/WindowMessages.h"
#include "win32/WindowStyles.h"

#include <string>

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA CREATESTRUCT;
typedef CREATESTRUCTA* LPCREATESTRUCTA;
typedef CREATESTRUCTA* LPCREATESTRUCT;

// Creates a window. For a child (WS_CHILD) the menu argument is its control
// id; a popup's parent argument becomes its owner. Sends WM_NCCREATE and
// WM_CREATE (lParam: a CREATESTRUCTA); a window procedure that returns -1
// to WM_CREATE destroys it again and the call returns null. Null for an
// unknown class.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys the children and the owned windows, then sends
// WM_NCDESTROY and forgets the window.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
int GetClassNameA(HWND hWnd, LPSTR buffer, int maxCount);

BOOL SetWindowTextA(HWND hWnd, LPCSTR text);
// Copies at most maxCount - 1 bytes, never cutting a UTF-8 sequence, and
// returns the bytes copied.
int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount);
int GetWindowTextLengthA(HWND hWnd);

// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int command);
// Visible itself and every parent visible.
BOOL IsWindowVisible(HWND hWnd);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hWnd);
// A child's parent, or a popup's owner.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hWnd, UINT relation);
BOOL IsChild(HWND parent, HWND hWnd);

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one getting it; returns the previous focus.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hWnd);

LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hWnd, int index);
LONG SetWindowLongA(HWND hWnd, int index, LONG value);

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);

// SetWindowPos flags.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// What WM_WINDOWPOSCHANGING (which may change it) and WM_WINDOWPOSCHANGED
// carry in lParam.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// Moves, sizes, shows or hides a window and places it in its siblings'
// order (a dialog's tab order): after hWndInsertAfter, first for HWND_TOP
// or HWND_TOPMOST, last for HWND_BOTTOM. Top-level windows keep no order.
// Sends WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), then WM_MOVE and
// WM_SIZE for what changed, the show state's WM_SHOWWINDOW, and
// WM_WINDOWPOSCHANGED. A visible top-level window becomes the active one
// unless SWP_NOACTIVATE.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags);
// The first top-level window, oldest first, whose class name and text
// equal the given ones, letter case aside; a null argument matches any.
// Hidden windows are found too. Null when none matches.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// Rectangles as given at creation or by MoveWindow (dialog templates give
// dialog units); the client rectangle starts at (0, 0).
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
// Paints what is invalid: an owner-drawn control asks its parent to draw
// it (WM_DRAWITEM) into the control's surface (see GetDC).
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* rect, void* region, UINT flags);

// Screen coordinates: a top-level window's rectangle is its place on the
// (virtual) screen, a child's is relative to its parent's client area.
BOOL ClientToScreen(HWND hWnd, LPPOINT point);
BOOL ScreenToClient(HWND hWnd, LPPOINT point);
// Maps points from one window's client area to another's (null: screen).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Mouse capture: while a window holds it, every mouse message goes to it
// (with its coordinates mapped into its client area). Setting or releasing
// the capture sends WM_CAPTURECHANGED to the window that loses it.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
// The cursor: where the driver's mouse last was (screen coordinates), and
// the shape last set. Shapes are state only.
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The system cursors (IDC_ARROW, ...); a program's own cursor resources
// become distinct handles too. Never null for a number. (Icons are
// GdiDraw.h's LoadIconA.)
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_WARNING MAKEINTRESOURCEA(32515)
#define IDI_ERROR MAKEINTRESOURCEA(32513)
#define IDI_INFORMATION MAKEINTRESOURCEA(32516)

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Painting in WM_PAINT: the window's surface (see GetDC), the whole client
// area as the area to paint, the window validated.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* paint);

// The window's surface: a memory device context of the window's size that
// keeps what was drawn into it (owner-drawn controls draw there too, see
// WM_DRAWITEM). ReleaseDC gives it back; the window owns it.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// Dialog items.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// *translated is FALSE for an empty or non-numeric text or an overflow.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons of first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

namespace win32 {

// The text of a window as a string ("" for no window).
std::string WindowText(HWND hWnd);
std::string WindowClassName(HWND hWnd);
// A dialog control's name for a person, as its template gives it and the UI
// driver and the transcript name it ("" for none or no window). A window
// that takes a control's place (a grid made over its placeholder) takes
// its name over with SetControlLabel.
std::string ControlLabel(HWND hWnd);
void SetControlLabel(HWND hWnd, const std::string& label);

// Registers a window class by name; false when the name is taken.
bool RegisterWindowClass(const std::string& name, WNDPROC proc);

// Called with every window just created, before it receives any message.
// The class library uses it to attach its window object. Returns the
// previous hook.
using WindowCreateHook = void (*)(HWND hWnd);
WindowCreateHook SetWindowCreateHook(WindowCreateHook hook);

// A pump: dispatches the queued messages of the window (of every window
// when hWnd is null), at most `limit` of them (no limit when negative),
// oldest first, through PeekMessageA and DispatchMessageA. Returns how many
// were dispatched. Messages posted with PostMessageA reach their window's
// procedure; one for a window that is gone is dropped.
int DispatchPostedMessages(HWND hWnd = nullptr, int limit = -1);

// The window as a person would see it: its surface with the surfaces of
// its visible children laid over it at their places, recursively, after
// pending paints ran (UpdateWindow). A new memory DC holding a top-down
// DIB section of the window's size; the caller deletes the DC and the
// bitmap selected into it (GetCurrentObject(dc, OBJ_BITMAP)). Null when the
// window is gone.
HDC CaptureWindow(HWND hWnd);

// How many windows exist (tests check that dialogs leave none behind).
int WindowCount();

}  // namespace win32
