// Coordinates, mouse capture, the cursor, painting and window capture.
#include "win32/Window.h"

#include "internal/WindowRecord.h"
#include "win32/Gdi.h"

#include <algorithm>

using win32::FindWindowRecord;
using win32::WindowRecord;

namespace {

struct InputState {
    HWND capture = nullptr;
    POINT cursorPos{0, 0};
    HCURSOR cursor = nullptr;
};

InputState& Input()
{
    static InputState state;
    return state;
}

// The screen position of the window's client origin.
bool Origin(HWND hWnd, POINT& origin)
{
    origin = POINT{0, 0};
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return false;
    // A child's rect is relative to its parent, so the offsets add up along the parent chain. A
    // child at 10,20 in a window at 100,50 gives 110,70. Owners are not followed.
    for (; r != nullptr; r = FindWindowRecord(r->parent)) {
        origin.x += r->rect.left;
        origin.y += r->rect.top;
    }
    return true;
}

// Copies the window's surface, then recurses into the visible children so that their pixels land
// over the parent's. A hidden child leaves out its whole subtree.
void Compose(HDC target, HWND hWnd, int x, int y)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return;
    HDC surface = win32::WindowSurface(hWnd);
    int width = r->rect.right - r->rect.left;
    int height = r->rect.bottom - r->rect.top;
    BitBlt(target, x, y, width, height, surface, 0, 0, SRCCOPY);
    std::vector<HWND> children = r->children;
    for (HWND c : children) {
        WindowRecord* cr = FindWindowRecord(c);
        if (cr != nullptr && (cr->style & WS_VISIBLE) != 0)
            Compose(target, c, x + cr->rect.left, y + cr->rect.top);
    }
}

}  // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT point)
{
    POINT origin;
    if (point == nullptr || !Origin(hWnd, origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point)
{
    POINT origin;
    if (point == nullptr || !Origin(hWnd, origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen, with origin 0,0. From a window at 110,70 to the screen, the
// points grow by 110,70 and the result holds 110 in the low word and 70 in the high word. The 0
// returned on failure looks the same as a zero offset.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a{0, 0};
    POINT b{0, 0};
    if ((from != nullptr && !Origin(from, a)) || (to != nullptr && !Origin(to, b)) || points == nullptr)
        return 0;
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(static_cast<short>(dx)), static_cast<WORD>(static_cast<short>(dy)));
}

// An unknown handle, null included, changes nothing and returns the current capture.
HWND SetCapture(HWND hWnd)
{
    InputState& input = Input();
    HWND previous = IsWindow(input.capture) ? input.capture : nullptr;
    if (!IsWindow(hWnd))
        return previous;
    // Stored before the message goes out, so a handler that calls GetCapture sees the new window.
    input.capture = hWnd;
    if (previous != nullptr && previous != hWnd)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return previous;
}

BOOL ReleaseCapture()
{
    InputState& input = Input();
    HWND previous = input.capture;
    input.capture = nullptr;
    if (IsWindow(previous))
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    InputState& input = Input();
    // DestroyWindow does not clear the capture, so a handle that has gone stale is dropped here on
    // the next query.
    if (input.capture != nullptr && !IsWindow(input.capture))
        input.capture = nullptr;
    return input.capture;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    *point = Input().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Input().cursorPos = POINT{x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = Input().cursor;
    Input().cursor = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    return Input().cursor;
}

// Cursors are names only here: distinct handles that are never drawn.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    // Names are accepted just as integer ids, which are added to the base: id 5 gives 0x7C000005.
    // A string name gives null.
    if (name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    return reinterpret_cast<HCURSOR>(0x7C000000ULL + reinterpret_cast<ULONG_PTR>(name));
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || paint == nullptr)
        return nullptr;
    // Cleared before drawing starts, so an InvalidateRect made while painting stays in force for
    // the next UpdateWindow.
    r->invalid = false;
    *paint = PAINTSTRUCT{};
    paint->hdc = win32::WindowSurface(hWnd);
    paint->fErase = TRUE;
    GetClientRect(hWnd, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* paint)
{
    // There is nothing to release, since BeginPaint hands out the window's own lasting surface.
    return IsWindow(hWnd) && paint != nullptr;
}

namespace win32 {

HDC CaptureWindow(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return nullptr;
    // Pending paints must run before the copy, or the picture would show old pixels. Their
    // handlers may destroy the window, hence the lookup afterwards.
    UpdateWindow(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = std::max<LONG>(1, r->rect.right - r->rect.left);
    // A negative height makes the bitmap top-down, with its first row at the top. The minimum of 1
    // keeps an empty window from asking for a zero-sized bitmap.
    info.bmiHeader.biHeight = -std::max<LONG>(1, r->rect.bottom - r->rect.top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return nullptr;
    }
    SelectObject(dc, bitmap);
    Compose(dc, hWnd, 0, 0);
    return dc;
}

}  // namespace win32
