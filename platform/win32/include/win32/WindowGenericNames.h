// The generic names of the window layer's narrow functions: inline
// overloads rather than macros, so CWnd::SendMessage and the like keep
// their names (see GenericNames.h).
#pragma once

#include "win32/CommonDialogs.h"
#include "win32/Dialog.h"
#include "win32/ShellBrowse.h"
#include "win32/Window.h"

// Aliases of the narrow records, not copies, so a record declared under either name fits the
// wrappers below without a cast.
typedef OPENFILENAMEA OPENFILENAME;
typedef LPOPENFILENAMEA LPOPENFILENAME;
typedef BROWSEINFOA BROWSEINFO;
typedef LPBROWSEINFOA LPBROWSEINFO;

inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                           param);
}
inline int GetClassName(HWND hWnd, LPSTR buffer, int maxCount) { return GetClassNameA(hWnd, buffer, maxCount); }
inline HWND FindWindow(LPCSTR className, LPCSTR windowName) { return FindWindowA(className, windowName); }
inline BOOL SetWindowText(HWND hWnd, LPCSTR text) { return SetWindowTextA(hWnd, text); }
inline int GetWindowText(HWND hWnd, LPSTR buffer, int maxCount) { return GetWindowTextA(hWnd, buffer, maxCount); }
// Leaves out the terminator: since GetWindowText copies at most maxCount - 1 bytes, a text of
// length 12 needs a buffer and a maxCount of 13.
inline int GetWindowTextLength(HWND hWnd) { return GetWindowTextLengthA(hWnd); }
// Inside a class that has a member of this name the member hides this function, so a call meant
// for it must be written ::SendMessage. The same goes for the other wrappers.
inline LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(hWnd, message, wParam, lParam);
}
inline LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(proc, hWnd, message, wParam, lParam);
}
inline LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
inline LONG_PTR GetWindowLongPtr(HWND hWnd, int index) { return GetWindowLongPtrA(hWnd, index); }
// The value is as wide as a pointer, so an object's address or a window procedure fits. Use this
// pair for those, not GetWindowLong and SetWindowLong.
inline LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value) { return SetWindowLongPtrA(hWnd, index, value); }
inline LONG GetWindowLong(HWND hWnd, int index) { return GetWindowLongA(hWnd, index); }
// LONG has 32 bits, so a 64-bit pointer passed through here would lose its upper half; it suits
// styles, ids and other small numbers.
inline LONG SetWindowLong(HWND hWnd, int index, LONG value) { return SetWindowLongA(hWnd, index, value); }
inline BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetDlgItemTextA(dialog, id, text); }
inline UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    return GetDlgItemTextA(dialog, id, buffer, maxCount);
}
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}
inline LRESULT DefDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hWnd, message, wParam, lParam);
}
// The template is named by a plain int, so pass the number itself; a MAKEINTRESOURCE pointer does
// not convert to it. The LPARAM can carry a pointer to the caller's data.
inline HWND CreateDialogParam(HINSTANCE instance, int templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    return CreateDialogParamA(instance, templateId, owner, proc, param);
}
// The result is as wide as a pointer; storing it in an int cuts off the upper half.
inline INT_PTR DialogBoxParam(HINSTANCE instance, int templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogBoxParamA(instance, templateId, owner, proc, param);
}
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBoxA(owner, text, caption, type);
}
inline BOOL GetOpenFileName(LPOPENFILENAMEA ofn) { return GetOpenFileNameA(ofn); }
inline BOOL GetSaveFileName(LPOPENFILENAMEA ofn) { return GetSaveFileNameA(ofn); }
// The item list it returns is what SHGetPathFromIDList takes to give the folder's path.
inline PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFOA info) { return SHBrowseForFolderA(info); }
// No buffer size is passed, so by the Windows contract path must have room for MAX_PATH (260)
// characters.
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPSTR path) { return SHGetPathFromIDListA(pidl, path); }
