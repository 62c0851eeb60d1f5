// The "msctls_trackbar32" class (slider): a position within a range.
#include "internal/ControlUi.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"

#include <algorithm>

namespace win32 {

namespace {

// After each change of the range `pos` goes through Clamp, so the rest of the code can count on it
// not lying below `low`.
struct TrackbarState : ControlState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int ticFrequency = 1;
    int pageSize = 20;
    int lineSize = 1;
};

TrackbarState* State(HWND hWnd)
{
    return StateOf<TrackbarState>(hWnd);
}

void Clamp(TrackbarState* s)
{
    // std::clamp needs an upper bound no smaller than the lower one. With low 50 and high 10 the
    // bound becomes 50, and so does pos.
    s->pos = std::clamp(s->pos, s->low, std::max(s->low, s->high));
}

void DrawTrackbar(HWND hWnd)
{
    TrackbarState* s = State(hWnd);
    HDC dc = WindowSurface(hWnd);
    if (s == nullptr || dc == nullptr)
        return;
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    int mid = client.bottom / 2;
    RECT channel{4, mid - 2, client.right - 4, mid + 2};
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
    // At least 1, because a range whose ends meet would otherwise divide by zero below.
    int span = std::max(1, s->high - s->low);
    // The product is widened so that a large range cannot overflow an int. In a client 108 wide,
    // position 25 of 0..100 gives 4 + 25 * 100 / 100 = 29.
    int x = 4 + static_cast<int>(static_cast<long long>(s->pos - s->low) * (client.right - 8) / span);
    RECT thumb{x - 3, mid - 7, x + 4, mid + 7};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace

LRESULT TrackbarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TrackbarState* s = State(hWnd);
    if (s == nullptr)
        return 0;
    switch (message) {
    case TBM_GETPOS:
        return s->pos;
    case TBM_SETPOS:
        s->pos = static_cast<int>(lParam);
        Clamp(s);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_GETRANGEMIN:
        return s->low;
    case TBM_GETRANGEMAX:
        return s->high;
    case TBM_SETRANGE:
        // Each half goes through short to keep its sign: 0xFFF6 becomes -10, not 65526.
        s->low = static_cast<short>(LOWORD(lParam));
        s->high = static_cast<short>(HIWORD(lParam));
        Clamp(s);
        return 0;
    case TBM_SETRANGEMIN:
        s->low = static_cast<int>(lParam);
        Clamp(s);
        return 0;
    case TBM_SETRANGEMAX:
        s->high = static_cast<int>(lParam);
        Clamp(s);
        return 0;
    case TBM_SETTICFREQ:
        // Never below 1, since TBM_GETNUMTICS divides by it.
        s->ticFrequency = std::max(1, static_cast<int>(static_cast<LONG_PTR>(wParam)));
        return 0;
    case TBM_GETNUMTICS:
        // 0..100 with a frequency of 10 gives 100 / 10 + 1 = 11.
        return (s->high - s->low) / s->ticFrequency + 1;
    case TBM_SETPAGESIZE: {
        int previous = s->pageSize;
        s->pageSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETPAGESIZE:
        return s->pageSize;
    case TBM_SETLINESIZE: {
        int previous = s->lineSize;
        s->lineSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETLINESIZE:
        return s->lineSize;
    case WM_PAINT:
        DrawTrackbar(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

bool TrackbarSetValue(HWND slider, const std::string& name, const UiValue& value, std::string& error)
{
    TrackbarState* s = State(slider);
    long long want = 0;
    // `want` is compared only once the text has parsed. A number outside the range is refused
    // here, where TBM_SETPOS would clamp it.
    if (value.kind != UiValue::Kind::Text || !ParseWholeNumber(value.text, want) || want < s->low ||
        want > s->high) {
        error = name + " takes a number from " + std::to_string(s->low) + " to " + std::to_string(s->high);
        return false;
    }
    // The thumb dragged to the place: the parent hears the track, the final
    // position and the end of the drag.
    SetFocus(slider);
    // Taking the focus can run handlers that destroy the control, so the state is looked up again.
    if ((s = State(slider)) == nullptr)
        return true;
    s->pos = static_cast<int>(want);
    InvalidateRect(slider, nullptr, TRUE);
    WindowRecord* r = FindWindowRecord(slider);
    if (r == nullptr || r->parent == nullptr)
        return true;
    UINT scroll = (r->style & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
    // Copied out of the record first, as a handler run by one of the sends may destroy the window.
    HWND parent = r->parent;
    auto lp = reinterpret_cast<LPARAM>(slider);
    // The position rides in the 16-bit high word, so -5 arrives as 0xFFFB. `pos` is already set,
    // so a handler asking with TBM_GETPOS gets the new value.
    SendMessageA(parent, scroll, MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(want)), lp);
    SendMessageA(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(want)), lp);
    SendMessageA(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), lp);
    return true;
}

std::string TrackbarValue(HWND slider)
{
    TrackbarState* s = State(slider);
    return std::to_string(s->pos) + " of " + std::to_string(s->low) + ".." + std::to_string(s->high);
}

}  // namespace win32
