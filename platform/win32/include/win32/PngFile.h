// PNG files of what was drawn, so a person can look at a window or a
// device context, and the reading back of such a file.
#pragma once

#include "win32/Gdi.h"
#include "win32/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// An RGB picture: rows from the top, each pixel 0x00RRGGBB.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // The pixel as a COLORREF, CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const;
};

// Writes the bitmap selected into the DC (the whole bitmap, whatever the
// clip) as an 8-bit RGB PNG file; false with "path: reason".
bool WriteDcPng(HDC dc, const std::string& path, std::string& error);
// Writes the window as a person would see it (see CaptureWindow).
bool WriteWindowPng(HWND hWnd, const std::string& path, std::string& error);
// Reads a PNG file of any colour type into RGB; false with "path: reason".
bool ReadPng(const std::string& path, PngImage& image, std::string& error);

}  // namespace win32
