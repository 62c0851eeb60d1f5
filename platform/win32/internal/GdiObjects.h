// The GDI objects behind the handles of Gdi.h and GdiDraw.h: device
// contexts, bitmaps, brushes, regions, pens, fonts and icons, kept in one
// registry so a stale or foreign handle is recognised. Never included
// outside platform/win32.
#pragma once

#include "win32/Gdi.h"
#include "win32/GdiDraw.h"
#include "win32/WinError.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace win32_gdi {

enum class Kind { DeviceContext, Bitmap, Brush, Region, Pen, Font, Icon };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;
};

struct DeviceContext;

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    LONG width = 0;
    LONG height = 0;
    bool bottomUp = false;
    bool isDib = false;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB as stored: B, G, R, unused
    DeviceContext* selectedInto = nullptr;

    uint32_t* Row(LONG y) { return pixels.data() + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * width; }
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    COLORREF color = 0;
    bool hollow = false;
};

struct Region : GdiObject {
    Region() : GdiObject(Kind::Region) {}
    RECT rect{};
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

// A font: its description and the cell every character takes.
struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    LOGFONTA description{};
    int cellWidth = 8;
    int cellHeight = 16;
};

// An icon: 32-bit pixels 0xAARRGGBB, top row first; alpha 0 is transparent.
struct Icon : GdiObject {
    Icon() : GdiObject(Kind::Icon) {}
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// What a device context draws with; SaveDC keeps a copy.
struct DrawingState {
    Bitmap* bitmap = nullptr;
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
    bool clipped = false;
    RECT clip{};
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0x00FFFFFF;
    int backgroundMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    POINT position{0, 0};
};

struct DeviceContext : GdiObject {
    DeviceContext() : GdiObject(Kind::DeviceContext) {}
    Bitmap defaultBitmap;
    DrawingState s;
    std::vector<DrawingState> saved;
};

struct Registry {
    std::recursive_mutex mutex;
    std::unordered_set<GdiObject*> live;
};

Registry& TheRegistry();

template <class T>
T* Find(const void* handle, Kind kind)
{
    Registry& registry = TheRegistry();
    auto* object = static_cast<GdiObject*>(const_cast<void*>(handle));
    if (registry.live.count(object) == 0 || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<T*>(object);
}

template <class T>
T* Add(T* object)
{
    TheRegistry().live.insert(object);
    return object;
}

Brush* StockBrush(int index);
Pen* StockPen(int index);
Font* StockFont();
// Fills the font's cell from its description.
void MeasureFont(Font& font);

uint32_t Stored(COLORREF color);
COLORREF FromStored(uint32_t pixel);
// The drawable area: the bitmap within the clip.
RECT Visible(const DeviceContext* dc);
bool Inside(const RECT& r, LONG x, LONG y);
void FillArea(DeviceContext* dc, RECT area, COLORREF color);
// Inverts the colour of every pixel of the area (within the clip).
void InvertArea(DeviceContext* dc, RECT area);
// One pixel, when it is inside the drawable area.
void PutPixel(DeviceContext* dc, LONG x, LONG y, COLORREF color);
// One pixel of a pen through the DC's mix mode (SetROP2), within the clip.
void Plot(DeviceContext* dc, LONG x, LONG y, COLORREF color);

// Paints the characters (whole UTF-8 sequences) in the font's cells from
// (x, y) in the colour, glyphs of the built-in bitmap font drawn to fit each
// cell without its last column; bold for a weight of 600 or more, the
// cell's last row for an underlined font; with opaque the cells are first
// filled with the background colour.
void PaintText(DeviceContext* dc, int x, int y, const std::vector<std::string>& characters, COLORREF color,
               bool opaque);
// The UTF-8 characters of the first length bytes of the text.
std::vector<std::string> Characters(const char* text, int length);

}  // namespace win32_gdi
