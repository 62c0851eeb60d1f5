// Whether the fixed text of a control shows whole, as drawn: for the texts a
// dialog template holds and for those a dialog sets when it runs.
#pragma once

#include <string>

#include "win32/Gdi.h"
#include "win32/GdiDraw.h"
#include "win32/Window.h"
#include "win32/WindowMessages.h"
#include "win32/WindowStyles.h"

namespace testsupport {

// The control (its class, text, styles and size; with the font given, in
// that font) is drawn on its own with room to spare where its text would
// run over (below a text, which wraps at its own width; to the right of a
// caption; on both sides of a centred button caption): the text shows
// whole when no pixel of it falls outside the control's own rectangle (a
// push button's less its 3-pixel border).
inline bool TextShowsWhole(const std::string& className, const std::string& text, DWORD style, DWORD exStyle,
                           int cx, int cy, HFONT font = nullptr)
{
    const int room = 400;
    const bool isStatic = className == "Static" || className == "STATIC";
    const DWORD type = style & BS_TYPEMASK;
    const bool centred = !isStatic && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
    const int width = isStatic ? cx : cx + (centred ? 2 * room : room);
    const int height = isStatic ? cy + room : cy;
    const int left = centred ? room : 0;  // where the control's own rectangle starts
    const int border = centred ? 3 : 0;
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    HWND control = CreateWindowExA(exStyle, className.c_str(), text.c_str(),
                                   (style | WS_CHILD | WS_VISIBLE) & ~static_cast<DWORD>(WS_DISABLED), 0, 0, width,
                                   height, parent, nullptr, nullptr, nullptr);
    if (font != nullptr)
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HDC picture = win32::CaptureWindow(control);
    bool whole = picture != nullptr;
    for (int y = border; whole && y < height - border; ++y) {
        for (int x = border; whole && x < width - border; ++x) {
            const bool inside = x >= left + border && x < left + cx - border && y < cy;
            whole = inside || GetPixel(picture, x, y) != GetSysColor(COLOR_BTNTEXT);
        }
    }
    if (picture != nullptr) {
        HGDIOBJ bitmap = GetCurrentObject(picture, OBJ_BITMAP);
        DeleteDC(picture);
        DeleteObject(bitmap);
    }
    DestroyWindow(parent);
    return whole;
}

}  // namespace testsupport
