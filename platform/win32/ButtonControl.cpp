// The "Button" class: push, default push, check, three-state, radio, group
// box and owner-drawn buttons.
#include "internal/WindowRecord.h"

namespace win32 {

namespace {

// The kinds are values of one masked field, not separate bits, so callers compare the result with
// == and never test it with &.
DWORD ButtonType(const WindowRecord* r)
{
    return r->style & BS_TYPEMASK;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The automatic radio buttons of the button's group: the siblings from the
// nearest WS_GROUP at or before it up to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND button)
{
    std::vector<HWND> group;
    WindowRecord* r = FindWindowRecord(button);
    WindowRecord* parent = r != nullptr ? FindWindowRecord(r->parent) : nullptr;
    if (parent == nullptr)
        return group;
    const auto& siblings = parent->children;
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != button)
        ++at;
    if (at == siblings.size())
        return group;
    size_t first = at;
    // The walk starts at the button itself, so a button that carries WS_GROUP opens its own group.
    // With no WS_GROUP before it, the group starts at the parent's first child.
    while (first > 0) {
        WindowRecord* s = FindWindowRecord(siblings[first]);
        if (s != nullptr && (s->style & WS_GROUP) != 0)
            break;
        --first;
    }
    for (size_t i = first; i < siblings.size(); ++i) {
        WindowRecord* s = FindWindowRecord(siblings[i]);
        if (s == nullptr)
            continue;
        // The test on i exempts the WS_GROUP that opened the group; without it the loop would stop
        // before collecting anything. With siblings A (WS_GROUP), B, C, D (WS_GROUP), a click on C
        // gives first = 0 and stops at D, so the group is A, B, C.
        if (i > first && (s->style & WS_GROUP) != 0)
            break;
        if (s->className == WC_BUTTON && ButtonType(s) == BS_AUTORADIOBUTTON)
            group.push_back(siblings[i]);
    }
    return group;
}

void DrawOwnerDrawn(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || r->parent == nullptr)
        return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(r->id);
    dis.itemAction = ODA_DRAWENTIRE;
    if (r->pushed)
        dis.itemState |= ODS_SELECTED;
    if ((r->style & WS_DISABLED) != 0)
        dis.itemState |= ODS_DISABLED;
    if (GetFocus() == hWnd)
        dis.itemState |= ODS_FOCUS;
    dis.hwndItem = hWnd;
    dis.hDC = WindowSurface(hWnd);
    GetClientRect(hWnd, &dis.rcItem);
    // The message carries the address of a local structure, so the parent may use it only while it
    // handles this message.
    SendMessageA(r->parent, WM_DRAWITEM, static_cast<WPARAM>(r->id), reinterpret_cast<LPARAM>(&dis));
}

}  // namespace

LRESULT ButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    DWORD type = ButtonType(r);
    switch (message) {
    case BM_GETCHECK:
        return r->check;
    case BM_SETCHECK:
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX &&
            type != BS_OWNERDRAW) {
            int check = static_cast<int>(wParam);
            bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
            // A two-state button cannot hold the indeterminate state: setting 2 stores 1 there,
            // while the three-state kinds keep 2.
            r->check = check == BST_INDETERMINATE && !threeState ? BST_CHECKED : check;
            InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        // The check state (0 to 2) fits below the BST_PUSHED (4) and BST_FOCUS (8) bits, so the
        // parts combine without overlap: checked, pushed and focused gives 13.
        return r->check | (r->pushed ? BST_PUSHED : 0) | (GetFocus() == hWnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        r->pushed = wParam != 0;
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case BM_SETSTYLE:
        // Only the low half, which holds the button's own styles, is replaced. The WS_ bits in the
        // high half, such as WS_DISABLED, must survive.
        r->style = (r->style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case BM_CLICK: {
        // What a mouse click does: focus, the automatic state change, then
        // the notification to the parent.
        if (!IsWindowEnabled(hWnd) || type == BS_GROUPBOX)
            return 0;
        SetFocus(hWnd);
        // The focus change can notify the parent, whose handler may destroy this button, so the
        // old record pointer must not be used after it.
        r = FindWindowRecord(hWnd);
        if (r == nullptr)
            return 0;
        if (type == BS_AUTOCHECKBOX) {
            r->check = r->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        } else if (type == BS_AUTO3STATE) {
            // Cycles unchecked, checked, indeterminate and back: 0, 1, 2, 0.
            r->check = (r->check + 1) % 3;
        } else if (type == BS_AUTORADIOBUTTON) {
            // The group includes the clicked button, so one pass both checks it and unchecks the
            // others. Kinds that are not automatic keep their check state and only notify.
            for (HWND other : RadioGroup(hWnd)) {
                if (WindowRecord* o = FindWindowRecord(other))
                    o->check = other == hWnd ? BST_CHECKED : BST_UNCHECKED;
            }
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        // The notification comes last: the parent's handler then reads the new check state, and it
        // may destroy the button, as r is not touched afterwards.
        NotifyParent(hWnd, BN_CLICKED);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // Radio and owner-drawn buttons report double clicks unasked; the other kinds do so only
        // with BS_NOTIFY.
        if (IsWindowEnabled(hWnd) &&
            ((r->style & BS_NOTIFY) != 0 || IsRadio(type) || type == BS_OWNERDRAW))
            NotifyParent(hWnd, BN_DOUBLECLICKED);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if ((r->style & BS_NOTIFY) != 0)
            NotifyParent(hWnd, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        if (type == BS_OWNERDRAW)
            DrawOwnerDrawn(hWnd);
        else
            PaintStandardControl(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
