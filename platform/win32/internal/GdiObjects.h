// The GDI object model shared by the GDI sources: device contexts, bitmaps,
// brushes, pens, fonts and regions behind their handles. Never included
// outside platform/win32.
#pragma once

#include "win32/Gdi.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace win32 {
namespace gdi {

enum class Kind { DeviceContext, Bitmap, Brush, Region, Pen, Font };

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

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    LOGFONTA log{};
};

struct Region : GdiObject {
    Region() : GdiObject(Kind::Region) {}
    RECT rect{};
};

// What SaveDC keeps.
struct DrawingState {
    Bitmap* bitmap = nullptr;
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
    bool clipped = false;
    RECT clip{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0x00FFFFFF;
    int bkMode = OPAQUE;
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
// Registers a new object and returns it.
GdiObject* AddObject(GdiObject* object);
// The live object of the kind behind the handle, or null (last error set).
GdiObject* FindObject(const void* handle, Kind kind);
template <class T>
T* Find(const void* handle, Kind kind)
{
    return static_cast<T*>(FindObject(handle, kind));
}

Brush* StockBrush(int index);
Pen* StockPen(int index);
Font* StockFont(int index);

inline uint32_t Stored(COLORREF color)
{
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

inline COLORREF FromStored(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The drawable area: the bitmap within the clip.
RECT Visible(const DeviceContext* dc);
inline bool Inside(const RECT& r, LONG x, LONG y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
void FillArea(DeviceContext* dc, RECT area, COLORREF color);
// Inverts the colour of every pixel of the area (within the clip).
void InvertArea(DeviceContext* dc, RECT area);
// One pixel through the DC's mix mode, within the clip.
void Plot(DeviceContext* dc, LONG x, LONG y, COLORREF color);

}  // namespace gdi
}  // namespace win32
