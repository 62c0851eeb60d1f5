// What the tests that look at a dialog's picture share: where its pictures
// go, a control's place in the picture and a count of the pixels of a kind.
#pragma once

#include <cstdlib>
#include <string>

#include "win32/PngFile.h"
#include "win32/Window.h"

// The folder the pictures go to: MORVANTIS_UI_PICTURES when it is set (to
// keep them for a look), else the fallback.
inline std::string PictureFolder(const std::string& fallback)
{
    const char* keep = std::getenv("MORVANTIS_UI_PICTURES");
    return keep != nullptr && *keep != '\0' ? std::string(keep) : fallback;
}

// The rectangle of a control in its dialog's client coordinates.
inline RECT ClientRectOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The pixels of the area for which the predicate holds.
template <typename Predicate>
int CountPixels(const win32::PngImage& image, const RECT& area, Predicate predicate)
{
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            n += predicate(image.Pixel(x, y)) ? 1 : 0;
    return n;
}
