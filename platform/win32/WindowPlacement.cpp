// Window placement: SetWindowPos and FindWindowA over the window table.
#include "win32/Window.h"

#include "internal/WindowRecord.h"

#include <algorithm>
#include <cctype>

using win32::FindWindowRecord;
using win32::WindowRecord;

namespace {

// Compares byte by byte without regard to case. The size test must come first, because std::equal
// reads as many characters from the second string as the first one has.
bool SameText(const std::string& a, const char* b)
{
    std::string other = b;
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Moves a child in its parent's list of children (its z and tab order).
void PlaceAmongSiblings(WindowRecord* r, HWND insertAfter)
{
    WindowRecord* p = FindWindowRecord(r->parent);
    if (p == nullptr)
        return;
    auto& siblings = p->children;
    if (insertAfter == r->handle)
        return;
    // An anchor that is not a sibling is refused before the erase, so the window can't drop out of
    // the list.
    if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_BOTTOM &&
        std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end())
        return;
    // The anchor is searched for again after the removal, since removal shifts positions. With A,
    // B, C, placing C after A leaves A, B and then gives A, C, B.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), r->handle), siblings.end());
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)
        siblings.insert(siblings.begin(), r->handle);
    else if (insertAfter == HWND_BOTTOM)
        siblings.push_back(r->handle);
    else
        siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, r->handle);
}

}  // namespace

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    // The handler of WM_WINDOWPOSCHANGING may rewrite this structure, so the steps below read pos
    // and not the arguments.
    WINDOWPOS pos{hWnd, hWndInsertAfter, x, y, cx, cy, flags};
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        r = FindWindowRecord(hWnd);
        if (r == nullptr)
            return FALSE;
    }
    if ((pos.flags & SWP_NOZORDER) == 0)
        PlaceAmongSiblings(r, pos.hwndInsertAfter);
    RECT before = r->rect;
    int width = before.right - before.left;
    int height = before.bottom - before.top;
    int left = (pos.flags & SWP_NOMOVE) != 0 ? before.left : pos.x;
    int top = (pos.flags & SWP_NOMOVE) != 0 ? before.top : pos.y;
    if ((pos.flags & SWP_NOSIZE) == 0) {
        width = std::max(0, pos.cx);
        height = std::max(0, pos.cy);
    }
    // Stored before WM_MOVE and WM_SIZE, so their handlers read the new geometry. Growing 100 by
    // 50 to 100 by 80 in place sends just WM_SIZE.
    r->rect = RECT{left, top, left + width, top + height};
    if (left != before.left || top != before.top)
        SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(left, top));
    if (IsWindow(hWnd) && (width != before.right - before.left || height != before.bottom - before.top))
        SendMessageA(hWnd, WM_SIZE, 0, MAKELPARAM(width, height));
    if ((pos.flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(hWnd, SW_SHOWNA);
    else if ((pos.flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(hWnd, SW_HIDE);
    // The messages above may have destroyed the window, which makes the old pointer invalid.
    r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    if ((pos.flags & SWP_NOACTIVATE) == 0 && (r->style & WS_CHILD) == 0 && IsWindowVisible(hWnd))
        SetActiveWindow(hWnd);
    if ((pos.flags & SWP_NOREDRAW) == 0)
        InvalidateRect(hWnd, nullptr, TRUE);
    // Puts the final geometry into pos, so WM_WINDOWPOSCHANGED carries real values even under
    // SWP_NOMOVE or SWP_NOSIZE.
    pos.x = left;
    pos.y = top;
    pos.cx = width;
    pos.cy = height;
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // Handles come in ascending order, which is creation order, so the oldest match wins. A null
    // class or window name matches everything.
    for (HWND hWnd : win32::AllWindowsOfClass(className)) {
        WindowRecord* r = FindWindowRecord(hWnd);
        if (r == nullptr || (r->style & WS_CHILD) != 0 || r->destroying)
            continue;
        if (windowName == nullptr || SameText(r->text, windowName))
            return hWnd;
    }
    return nullptr;
}
