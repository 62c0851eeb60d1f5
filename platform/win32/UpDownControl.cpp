// The "msctls_updown32" class (spin): a position within a range, shown in
// its buddy window when it is asked to.
#include "internal/ControlUi.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace win32 {

namespace {

// State kept for each spin window. The two limits may stand in either order, so code that compares
// or clamps goes through Low and High.
struct UpDownState : ControlState {
    // The platform's default range runs from 100 down to 0.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    HWND buddy = nullptr;
    // Affects how ShowInBuddy writes the position, not the position itself.
    int base = 10;
};

UpDownState* State(HWND hWnd)
{
    return StateOf<UpDownState>(hWnd);
}

// With the default limits of 100 and 0 this gives 0 and High gives 100. std::clamp needs its
// bounds in that order.
int Low(const UpDownState* s)
{
    return std::min(s->lower, s->upper);
}

int High(const UpDownState* s)
{
    return std::max(s->lower, s->upper);
}

void ShowInBuddy(HWND hWnd)
{
    UpDownState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    // The buddy is written only if the style asks for it and the window still exists, so callers
    // may call this after any change.
    if (s == nullptr || r == nullptr || (r->style & UDS_SETBUDDYINT) == 0 || !IsWindow(s->buddy))
        return;
    char text[32];
    // In base 16 the position is padded to four digits, so 255 shows as 0x00FF.
    std::snprintf(text, sizeof text, s->base == 16 ? "0x%04X" : "%d", s->pos);
    SetWindowTextA(s->buddy, text);
}

// The position, read back from the buddy's text when the buddy shows it
// (what a person typed there counts); false when that text is no number
// in the range.
bool CurrentPos(HWND hWnd, int& pos)
{
    UpDownState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    // Set first, so that a caller gets the last stored position even when the buddy's text is
    // rejected.
    pos = s->pos;
    if ((r->style & UDS_SETBUDDYINT) == 0 || !IsWindow(s->buddy))
        return true;
    std::string text = WindowText(s->buddy);
    // Commas are dropped as digit grouping: "1,234" reads as 1234.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    long long value = 0;
    if (!ParseWholeNumber(text, value) || value < Low(s) || value > High(s))
        return false;
    // An accepted text also becomes the stored position, so later steps start from what was typed.
    s->pos = pos = static_cast<int>(value);
    return true;
}

void AttachBuddy(HWND hWnd, HWND buddy)
{
    UpDownState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    WindowRecord* b = FindWindowRecord(buddy);
    // A handle without a window record clears the buddy instead of being stored.
    s->buddy = b != nullptr ? buddy : nullptr;
    if (b == nullptr)
        return;
    // An aligned spin sits against the buddy's edge.
    int width = r->rect.right - r->rect.left;
    // The spin keeps its own width and takes the buddy's top and height, sitting just outside the
    // right or left edge. Without either style it stays where it is.
    if ((r->style & UDS_ALIGNRIGHT) != 0)
        MoveWindow(hWnd, b->rect.right, b->rect.top, width, b->rect.bottom - b->rect.top, FALSE);
    else if ((r->style & UDS_ALIGNLEFT) != 0)
        MoveWindow(hWnd, b->rect.left - width, b->rect.top, width, b->rect.bottom - b->rect.top, FALSE);
    ShowInBuddy(hWnd);
}

}  // namespace

LRESULT UpDownProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UpDownState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    if (s == nullptr || r == nullptr)
        return 0;
    switch (message) {
    case WM_CREATE:
        // The buddy is the previous sibling, so it must be created before the spin.
        if ((r->style & UDS_AUTOBUDDY) != 0)
            AttachBuddy(hWnd, GetWindow(hWnd, GW_HWNDPREV));
        return 0;
    case UDM_SETRANGE:
        // The upper limit is in the low word and the lower one in the high word. The cast to short
        // keeps the sign, so 0xFFFF becomes -1.
        s->upper = static_cast<short>(LOWORD(lParam));
        s->lower = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_SETRANGE32:
        // Here each limit has a parameter of its own, lower first, unlike the packed form above.
        s->lower = static_cast<int>(static_cast<LONG_PTR>(wParam));
        s->upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_GETRANGE32:
        if (wParam != 0)
            *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam != 0)
            *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int previous = s->pos;
        int want = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
        // A value outside the range is moved to the nearest limit, not refused: 150 in 0 to 100
        // becomes 100.
        s->pos = std::clamp(want, Low(s), High(s));
        ShowInBuddy(hWnd);
        return previous;
    }
    case UDM_GETPOS: {
        int pos = 0;
        bool ok = CurrentPos(hWnd, pos);
        // The high word is 1 when the buddy's text was not usable; the low word then holds the
        // last stored position.
        return MAKELONG(static_cast<WORD>(pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        int pos = 0;
        bool ok = CurrentPos(hWnd, pos);
        // The flag reports an error, so it is TRUE on failure.
        if (lParam != 0)
            *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return pos;
    }
    case UDM_SETBUDDY: {
        HWND previous = s->buddy;
        AttachBuddy(hWnd, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(IsWindow(s->buddy) ? s->buddy : nullptr);
    case UDM_SETBASE: {
        // Any other base is refused with 0 and changes nothing.
        if (wParam != 10 && wParam != 16)
            return 0;
        int previous = s->base;
        s->base = static_cast<int>(wParam);
        ShowInBuddy(hWnd);
        return previous;
    }
    case UDM_GETBASE:
        return s->base;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

bool ParseWholeNumber(const std::string& text, long long& value)
{
    size_t start = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (start == std::string::npos)
        return false;
    std::string body = text.substr(start, end - start + 1);
    // strtoll sets errno on overflow but does not clear it, so an older value would look like a
    // failure here.
    errno = 0;
    char* stop = nullptr;
    value = std::strtoll(body.c_str(), &stop, 10);
    // The whole trimmed text must be used up: "12x" stops at the x and fails.
    return *stop == '\0' && errno == 0 && !body.empty();
}

bool UpDownSetValue(HWND spin, const std::string& name, const UiValue& value, std::string& error)
{
    UpDownState* s = State(spin);
    long long want = 0;
    // The bounds are checked on the wide value, before anything is narrowed to int.
    if (value.kind != UiValue::Kind::Text || !ParseWholeNumber(value.text, want) || want < Low(s) ||
        want > High(s)) {
        error = name + " takes a number from " + std::to_string(Low(s)) + " to " + std::to_string(High(s));
        return false;
    }
    int current = 0;
    // The result is ignored on purpose: with unreadable buddy text the walk starts at the stored
    // position.
    CurrentPos(spin, current);
    // The arrows move the position one step at a time; the parent may refuse
    // a step (UDN_DELTAPOS answered non-zero) and the walk stops there.
    WindowRecord* r = FindWindowRecord(spin);
    UINT scroll = (r->style & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL;
    while (current != want) {
        int delta = want > current ? 1 : -1;
        NMUPDOWN nm{};
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = current;
        nm.iDelta = delta;
        // Going from 3 to 5 asks the parent twice and stops at 4 and 5, with a scroll message
        // after each.
        if (NotifyParentRecord(spin, &nm) != 0)
            break;
        // The parent's handler may have destroyed the spin, so the state is fetched again after
        // the notification.
        s = State(spin);
        if (s == nullptr)
            return true;
        // Uses the delta as the parent left it, since a handler may change it. If the position
        // then stays put, the check below ends the walk, which would otherwise never finish.
        s->pos = std::clamp(current + nm.iDelta, Low(s), High(s));
        if (s->pos == current)
            break;
        current = s->pos;
        ShowInBuddy(spin);
        if ((r = FindWindowRecord(spin)) != nullptr && r->parent != nullptr)
            SendMessageA(r->parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, current), reinterpret_cast<LPARAM>(spin));
    }
    if ((r = FindWindowRecord(spin)) != nullptr && r->parent != nullptr)
        SendMessageA(r->parent, scroll, MAKEWPARAM(SB_ENDSCROLL, current), reinterpret_cast<LPARAM>(spin));
    // Also true when the parent stopped the walk early; only a value that is no number in the
    // range is an error.
    return true;
}

std::string UpDownValue(HWND spin)
{
    UpDownState* s = State(spin);
    int pos = 0;
    CurrentPos(spin, pos);
    // Gives text such as "5 of 0..100", with the limits in ascending order.
    return std::to_string(pos) + " of " + std::to_string(Low(s)) + ".." + std::to_string(High(s));
}

}  // namespace win32
