// The "Static" class: labels, frames, icons and pictures.
#include "internal/WindowRecord.h"

namespace win32 {

// Keeps only the image handle and the paint decision for itself; other messages go to
// DefWindowProcA. A window without a record answers 0.
LRESULT StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    switch (message) {
    case STM_SETICON:
    case STM_SETIMAGE: {
        HANDLE previous = r->image;
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The replaced handle is
        // returned and not freed here, so the caller decides its fate.
        r->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(r->image);
    case WM_LBUTTONDOWN:
        if ((r->style & SS_NOTIFY) != 0 && IsWindowEnabled(hWnd))
            NotifyParent(hWnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if ((r->style & SS_NOTIFY) != 0 && IsWindowEnabled(hWnd))
            NotifyParent(hWnd, STN_DBLCLK);
        return 0;
    case WM_PAINT:
        // An owner-drawn label without a parent has nobody to ask and is painted as a standard
        // one.
        if ((r->style & SS_TYPEMASK) == SS_OWNERDRAW && r->parent != nullptr) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = static_cast<UINT>(r->id);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = hWnd;
            dis.hDC = WindowSurface(hWnd);
    GetClientRect(hWnd, &dis.rcItem);
            // SendMessageA returns only after the parent has handled the message, so the structure
            // can live on this stack.
            SendMessageA(r->parent, WM_DRAWITEM, static_cast<WPARAM>(r->id), reinterpret_cast<LPARAM>(&dis));
        } else {
            PaintStandardControl(hWnd);
        }
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
