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

struct DeviceContext : GdiObject {
    DeviceContext() : GdiObject(Kind::DeviceContext) {}
    Bitmap defaultBitmap;
    Bitmap* bitmap = nullptr;
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
    bool clipped = false;
    RECT clip{};
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0x00FFFFFF;
    int backgroundMode = OPAQUE;
    POINT position{0, 0};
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
// One pixel, when it is inside the drawable area.
void PutPixel(DeviceContext* dc, LONG x, LONG y, COLORREF color);

}  // namespace win32_gdi
