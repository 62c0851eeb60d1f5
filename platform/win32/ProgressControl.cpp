// The "msctls_progress32" class: a range and a position.
#include "internal/WindowRecord.h"

#include <algorithm>

namespace win32 {

namespace {

// Clamps between the smaller and the larger limit, because std::clamp needs them in order and a
// range may be set reversed: with 100 to 0, position 120 becomes 100.
void SetPosition(WindowRecord* r, int position)
{
    r->position = std::clamp(position, std::min(r->rangeLow, r->rangeHigh),
                             std::max(r->rangeLow, r->rangeHigh));
}

}  // namespace

LRESULT ProgressProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    // Taken before any change, since the messages that move the bar answer with the position they
    // found.
    int previous = r->position;
    switch (message) {
    case PBM_SETRANGE: {
        LRESULT old = MAKELONG(r->rangeLow, r->rangeHigh);
        r->rangeLow = LOWORD(lParam);
        r->rangeHigh = HIWORD(lParam);
        // A narrower range pulls the position in: 80 becomes 50 when the range is set to 0 to 50.
        SetPosition(r, r->position);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELONG(r->rangeLow, r->rangeHigh);
        // Going through the signed LONG_PTR keeps a negative low limit negative.
        r->rangeLow = static_cast<int>(static_cast<LONG_PTR>(wParam));
        r->rangeHigh = static_cast<int>(lParam);
        SetPosition(r, r->position);
        return old;
    }
    case PBM_GETRANGE:
        // The two limits are stored only if the sender passed a buffer, low first. The return
        // value is one limit, chosen by wParam.
        if (lParam != 0) {
            int* range = reinterpret_cast<int*>(lParam);
            range[0] = r->rangeLow;
            range[1] = r->rangeHigh;
        }
        return wParam != 0 ? r->rangeLow : r->rangeHigh;
    case PBM_SETPOS:
        SetPosition(r, static_cast<int>(wParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return previous;
    case PBM_DELTAPOS:
        SetPosition(r, r->position + static_cast<int>(wParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return previous;
    case PBM_GETPOS:
        return r->position;
    case PBM_SETSTEP: {
        int old = r->step;
        r->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts over from the beginning.
        int next = r->position + r->step;
        // With range 0 to 100, position 95 and step 10, next is 105 and wraps to 5. Landing
        // exactly on 100 stays there, and a negative step stops at the low end through the clamp.
        if (next > std::max(r->rangeLow, r->rangeHigh))
            next = std::min(r->rangeLow, r->rangeHigh) + (next - std::max(r->rangeLow, r->rangeHigh));
        SetPosition(r, next);
        InvalidateRect(hWnd, nullptr, TRUE);
        return previous;
    }
    case WM_PAINT:
        PaintStandardControl(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
