/*
 * Emulates GDI device contexts, bitmaps, brushes, pens, fonts and clip rectangles in plain memory,
 * one 32-bit word per pixel. A handle is the address of an object, and functions that take one
 * lock the registry's recursive mutex and check the address against its live set before use. Each
 * DC holds its current choice of objects in its drawing state. Drawing cuts the wanted area down
 * to Visible, converts the colour with Stored and writes through the bitmap's Row. Selecting a
 * bitmap marks it as belonging to that DC, and the delete functions rely on those marks and on the
 * DC states. The rectangle helpers at the end use no shared state and take no lock.
 */
#include "win32/Gdi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "internal/GdiObjects.h"

namespace win32_gdi {

// The registry is built on the first call, which C++ makes safe across threads, and its mutex
// guards the live set as well as the objects in it.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Creates each stock brush on first use and returns the same object afterwards. The index is not
// checked here, so it must be 0 to 5, and the caller must hold the registry mutex because the
// slots are plain statics.
Brush* StockBrush(int index)
{
    static Brush* brushes[6] = {};
    static const COLORREF colors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                       RGB(64, 64, 64), RGB(0, 0, 0)};
    if (brushes[index] == nullptr) {
        auto* brush = new Brush();
        // The stock flag makes DeleteObject leave the brush alone, so the pointer kept in the
        // static slot cannot dangle.
        brush->stock = true;
        // Index 5 is NULL_BRUSH, which has no entry in the colour table; painting code tests the
        // hollow flag before it looks at the colour.
        brush->hollow = index == NULL_BRUSH;
        brush->color = index < 5 ? colors[index] : 0;
        brushes[index] = Add(brush);
    }
    return brushes[index];
}

// Works like StockBrush for the three stock pens and has the same needs: a valid index and the
// mutex held by the caller.
Pen* StockPen(int index)
{
    static Pen* pens[3] = {};
    // The pen indices follow the brushes, so WHITE_PEN (6) maps to slot 0, BLACK_PEN (7) to slot 1
    // and NULL_PEN (8) to slot 2.
    int at = index - WHITE_PEN;
    if (pens[at] == nullptr) {
        auto* pen = new Pen();
        pen->stock = true;
        pen->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        // LineTo checks for PS_NULL and then only moves the position, so the colour of this pen
        // never reaches a bitmap.
        pen->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
        pens[at] = Add(pen);
    }
    return pens[at];
}

// One font serves every stock font request. The caller must hold the registry mutex, as for the
// stock brushes and pens.
Font* StockFont()
{
    static Font* font = nullptr;
    if (font == nullptr) {
        font = new Font();
        font->stock = true;
        // Text functions read the cell size straight from the font, so it has to be worked out
        // before the font is handed out.
        MeasureFont(*font);
        Add(font);
    }
    return font;
}

// Swaps the byte order: a COLORREF keeps red in its lowest byte, while a bitmap word keeps blue
// there. RGB(1, 2, 3) is 0x00030201 as a COLORREF and becomes 0x00010203 here, with the top byte
// zero.
uint32_t Stored(COLORREF color)
{
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// The inverse of Stored; whatever the top byte of the pixel holds is dropped.
COLORREF FromStored(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The left and top edges count as inside, the right and bottom edges do not. For {0, 0, 10, 10}
// the point (9, 9) is inside and (10, 9) is not.
bool Inside(const RECT& r, LONG x, LONG y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Sets the pixel outright and ignores the DC's mix mode, unlike Plot. Points outside the visible
// area are dropped silently.
void PutPixel(DeviceContext* dc, LONG x, LONG y, COLORREF color)
{
    if (Inside(Visible(dc), x, y))
        dc->s.bitmap->Row(y)[x] = Stored(color);
}

// Gives the part of the bitmap that may be drawn on, in bitmap coordinates. Every drawing path
// needs this limit before it indexes a row, because the clip rectangle may reach past the bitmap.
// A 100 by 50 bitmap with the clip {90, 40, 200, 200} gives {90, 40, 100, 50}.
RECT Visible(const DeviceContext* dc)
{
    RECT area{0, 0, dc->s.bitmap->width, dc->s.bitmap->height};
    if (dc->s.clipped) {
        RECT clipped;
        // The result can go unchecked because IntersectRect writes an all-zero rectangle when
        // nothing overlaps, which then rejects all points.
        IntersectRect(&clipped, &area, &dc->s.clip);
        area = clipped;
    }
    return area;
}

// Fills the visible part of the area with one colour, regardless of the mix mode. An area with its
// edges swapped counts as empty and paints nothing.
void FillArea(DeviceContext* dc, RECT area, COLORREF color)
{
    RECT visible = Visible(dc);
    RECT target;
    if (!IntersectRect(&target, &area, &visible))
        return;
    uint32_t value = Stored(color);
    for (LONG y = target.top; y < target.bottom; ++y) {
        uint32_t* row = dc->s.bitmap->Row(y);
        std::fill(row + target.left, row + target.right, value);
    }
}

// Flips the 24 colour bits and leaves the top byte as it was, so a second call over the same area
// restores the picture.
void InvertArea(DeviceContext* dc, RECT area)
{
    RECT visible = Visible(dc);
    RECT target;
    if (!IntersectRect(&target, &area, &visible))
        return;
    for (LONG y = target.top; y < target.bottom; ++y) {
        uint32_t* row = dc->s.bitmap->Row(y);
        for (LONG x = target.left; x < target.right; ++x)
            row[x] ^= 0x00FFFFFFu;
    }
}

// Combines the colour with the existing pixel according to the DC's mix mode; pen lines are drawn
// through here.
void Plot(DeviceContext* dc, LONG x, LONG y, COLORREF color)
{
    if (!Inside(Visible(dc), x, y))
        return;
    uint32_t& pixel = dc->s.bitmap->Row(y)[x];
    uint32_t pen = Stored(color);
    switch (dc->s.rop2) {
    case R2_NOT: pixel ^= 0x00FFFFFFu; break;
    case R2_XORPEN: pixel ^= pen; break;
    // The mask clears the top byte that the complement would set. With a white pen the two
    // inversions cancel out and the pixel keeps its colour.
    case R2_NOTXORPEN: pixel = ~(pixel ^ pen) & 0x00FFFFFFu; break;
    case R2_BLACK: pixel = 0; break;
    case R2_WHITE: pixel = 0x00FFFFFFu; break;
    case R2_NOP: break;
    // Modes without a case of their own, R2_COPYPEN among them, simply write the pen colour.
    default: pixel = pen; break;
    }
}

}  // namespace win32_gdi

using namespace win32_gdi;

namespace {

// The clip is a single rectangle, so the answer is either an empty or a simple region, never a
// complex one.
int RegionType(const DeviceContext* dc)
{
    RECT visible = Visible(dc);
    return IsRectEmpty(&visible) ? NULLREGION : SIMPLEREGION;
}

// Whether the handle is the bitmap a live memory DC was created with (it is
// no object of its own, but a bitmap handle all the same).
bool IsDefaultBitmap(const GdiObject* object)
{
    // Only addresses are compared and the argument is never dereferenced, so a stale or foreign
    // pointer can be passed in. The cost is a walk over all live objects.
    for (GdiObject* other : TheRegistry().live) {
        if (other->kind == Kind::DeviceContext && &static_cast<DeviceContext*>(other)->defaultBitmap == object)
            return true;
    }
    return false;
}

}  // namespace

// The reference DC is ignored, since all bitmaps here are 32 bits per pixel. The new DC starts
// with a single black pixel as its bitmap, so a caller has to select a larger one before useful
// drawing.
HDC CreateCompatibleDC(HDC)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = new DeviceContext();
    dc->defaultBitmap.width = 1;
    dc->defaultBitmap.height = 1;
    dc->defaultBitmap.pixels.assign(1, 0);
    dc->defaultBitmap.stock = true;
    // The default bitmap is a member of the DC and is not added to the live set. That is why
    // SelectObject, GetObjectType and GetObjectA test for it separately.
    dc->s.bitmap = &dc->defaultBitmap;
    // The stock getters need the mutex, which this function already holds.
    dc->s.brush = StockBrush(WHITE_BRUSH);
    dc->s.pen = StockPen(BLACK_PEN);
    dc->s.font = StockFont();
    return reinterpret_cast<HDC>(Add(dc));
}

BOOL DeleteDC(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return FALSE;
    // Frees the selected bitmap from this DC; otherwise its mark would point to a deleted DC, and
    // it could be neither deleted nor selected elsewhere.
    if (dc->s.bitmap != &dc->defaultBitmap)
        dc->s.bitmap->selectedInto = nullptr;
    // The address leaves the live set before the memory is released, so later lookups of this
    // handle fail.
    TheRegistry().live.erase(dc);
    delete dc;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    // Cleared before any check, so the caller sees a null pointer on every failure path.
    if (ppvBits != nullptr)
        *ppvBits = nullptr;
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    // A negative height asks for rows stored top to bottom, so -48 still means 48 rows.
    LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // Only uncompressed 32-bit images are accepted, up to 2^28 pixels, which is 1 GiB of data. The
    // product is computed in 64 bits so that large sizes cannot wrap around and slip past the
    // limit.
    if (header.biWidth <= 0 || height <= 0 || header.biBitCount != 32 || header.biCompression != BI_RGB ||
        header.biPlanes != 1 || static_cast<long long>(header.biWidth) * height > (1LL << 28)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* bitmap = new Bitmap();
    bitmap->width = header.biWidth;
    bitmap->height = height;
    // Remembers the sign of the height, which GetObjectA later uses to report the same
    // orientation.
    bitmap->bottomUp = header.biHeight > 0;
    bitmap->isDib = true;
    bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width) * height, 0);
    // The caller gets a pointer into the bitmap's own vector. It must therefore never be resized
    // while the bitmap lives, and the pointer ends with the bitmap.
    if (ppvBits != nullptr)
        *ppvBits = bitmap->pixels.data();
    return reinterpret_cast<HBITMAP>(Add(bitmap));
}

// Uses the same size limit as CreateDIBSection, but leaves the bitmap unmarked as a DIB, so
// GetObjectA reports no pixel pointer for it.
HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy)
{
    if (cx <= 0 || cy <= 0 || static_cast<long long>(cx) * cy > (1LL << 28)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* bitmap = new Bitmap();
    bitmap->width = cx;
    bitmap->height = cy;
    bitmap->pixels.assign(static_cast<std::size_t>(cx) * cy, 0);
    return reinterpret_cast<HBITMAP>(Add(bitmap));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* brush = new Brush();
    // Drops the top byte, so only the three colour components are kept.
    brush->color = color & 0x00FFFFFF;
    return reinterpret_cast<HBRUSH>(Add(brush));
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* region = new Region();
    // Accepts the corners in any order: (10, 8, 0, 2) is stored as {0, 2, 10, 8}.
    region->rect = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return reinterpret_cast<HRGN>(Add(region));
}

// Brush and pen indices form two adjoining ranges, 0 to 5 and 6 to 8, so these tests also guard
// the unchecked array access in StockBrush and StockPen. Both font indices share one object, and
// other indices give null.
HGDIOBJ GetStockObject(int i)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH)
        return StockBrush(i);
    if (i >= WHITE_PEN && i <= NULL_PEN)
        return StockPen(i);
    if (i == SYSTEM_FONT || i == DEFAULT_GUI_FONT)
        return StockFont();
    return nullptr;
}

// Replaces the current object of the matching kind and returns the previous one, which callers
// keep to restore the DC later.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    auto* object = static_cast<GdiObject*>(h);
    // This test must come before the live check, because the default bitmap is not in the live set
    // and would be refused as an invalid handle.
    if (dc != nullptr && object == &dc->defaultBitmap) {
        // Putting back the bitmap the DC was created with.
        Bitmap* previous = dc->s.bitmap;
        if (previous != &dc->defaultBitmap)
            previous->selectedInto = nullptr;
        dc->s.bitmap = &dc->defaultBitmap;
        return previous;
    }
    if (dc == nullptr || TheRegistry().live.count(object) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (object->kind) {
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(object);
        // A bitmap can be selected into one DC at a time. Selecting it again into the same DC is
        // allowed.
        if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc)
            return nullptr;
        Bitmap* previous = dc->s.bitmap;
        // The old mark is cleared before the new one is set. If both are the same bitmap, the
        // reverse order would leave it selected but unmarked.
        if (previous != &dc->defaultBitmap)
            previous->selectedInto = nullptr;
        bitmap->selectedInto = dc;
        dc->s.bitmap = bitmap;
        return previous;
    }
    case Kind::Brush: {
        Brush* previous = dc->s.brush;
        dc->s.brush = static_cast<Brush*>(object);
        return previous;
    }
    case Kind::Pen: {
        Pen* previous = dc->s.pen;
        dc->s.pen = static_cast<Pen*>(object);
        return previous;
    }
    case Kind::Font: {
        Font* previous = dc->s.font;
        dc->s.font = static_cast<Font*>(object);
        return previous;
    }
    // The clip takes a copy of the region's rectangle, so the region may be deleted right
    // afterwards. The result is a region type cast to a handle, not a previous object to select
    // back.
    case Kind::Region:
        SelectClipRgn(hdc, reinterpret_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(RegionType(dc)));
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ ho)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* object = static_cast<GdiObject*>(ho);
    // The live check comes first because the kind may only be read from an object that still
    // exists. A DC is refused here and has to go through DeleteDC.
    if (TheRegistry().live.count(object) == 0 || object->kind == Kind::DeviceContext)
        return FALSE;
    // Deleting a stock object reports success but does nothing, since the object is shared.
    if (object->stock)
        return TRUE;
    // The mark answers at once for a bitmap that is in use, without looking at the DCs.
    if (object->kind == Kind::Bitmap && static_cast<Bitmap*>(object)->selectedInto != nullptr)
        return FALSE;
    // An object selected into a DC (now or in a saved state) stays.
    for (GdiObject* other : TheRegistry().live) {
        if (other->kind != Kind::DeviceContext)
            continue;
        auto* dc = static_cast<DeviceContext*>(other);
        // Saved states count as well, because restoring one would bring back a pointer to the
        // deleted object. Regions need no check here, as a DC copies their rectangle.
        std::vector<const DrawingState*> states{&dc->s};
        for (const DrawingState& saved : dc->saved)
            states.push_back(&saved);
        for (const DrawingState* state : states) {
            if (state->brush == object || state->pen == object || state->font == object ||
                (object->kind == Kind::Bitmap && state->bitmap == object))
                return FALSE;
        }
    }
    TheRegistry().live.erase(object);
    delete object;
    return TRUE;
}

// Returns the DC's own pointer without passing on ownership. For a fresh DC the bitmap is the
// default one, which SelectObject accepts again for that DC.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return nullptr;
    if (type == OBJ_BITMAP)
        return dc->s.bitmap;
    if (type == OBJ_BRUSH)
        return dc->s.brush;
    if (type == OBJ_PEN)
        return dc->s.pen;
    if (type == OBJ_FONT)
        return dc->s.font;
    return nullptr;
}

DWORD GetObjectType(HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* object = static_cast<GdiObject*>(h);
    // The kind is not read here, since the address may belong to no object at all; the default
    // bitmap is recognised by address alone.
    if (TheRegistry().live.count(object) == 0)
        return IsDefaultBitmap(object) ? OBJ_BITMAP : 0;
    switch (object->kind) {
    case Kind::DeviceContext: return OBJ_DC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Region: return OBJ_REGION;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::Icon: return 0;
    }
    return 0;
}

// Handles fonts, pens and bitmaps, and fails for the other kinds. A null buffer asks for the size
// needed; otherwise the result is the number of bytes written, or 0.
int GetObjectA(HANDLE h, int c, LPVOID pv)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* object = static_cast<GdiObject*>(h);
    const bool defaultBitmap = IsDefaultBitmap(object);
    if (!defaultBitmap && TheRegistry().live.count(object) != 0 && object->kind == Kind::Font) {
        if (pv == nullptr)
            return static_cast<int>(sizeof(LOGFONTA));
        if (c < static_cast<int>(sizeof(LOGFONTA)))
            return 0;
        std::memcpy(pv, &static_cast<Font*>(object)->description, sizeof(LOGFONTA));
        return static_cast<int>(sizeof(LOGFONTA));
    }
    if (!defaultBitmap && TheRegistry().live.count(object) != 0 && object->kind == Kind::Pen) {
        if (pv == nullptr)
            return static_cast<int>(sizeof(LOGPEN));
        if (c < static_cast<int>(sizeof(LOGPEN)))
            return 0;
        auto* pen = static_cast<Pen*>(object);
        // A LOGPEN carries the width in the x part of a point, and y is unused.
        LOGPEN log{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color};
        std::memcpy(pv, &log, sizeof log);
        return static_cast<int>(sizeof log);
    }
    if (!defaultBitmap && (TheRegistry().live.count(object) == 0 || object->kind != Kind::Bitmap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto* bitmap = static_cast<Bitmap*>(object);
    // Rows have no padding because each pixel takes four bytes: a width of 100 gives 400 bytes per
    // row. The pixel pointer is filled in only for DIB sections.
    BITMAP bm{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32,
              bitmap->isDib ? bitmap->pixels.data() : nullptr};
    if (pv == nullptr)
        return bitmap->isDib ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    // The larger structure is written only when the buffer holds all of it. A DIB section queried
    // with a smaller buffer falls through to the plain BITMAP below.
    if (c >= static_cast<int>(sizeof(DIBSECTION)) && bitmap->isDib) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = bitmap->width;
        // Turns the stored orientation back into the sign convention that CreateDIBSection reads.
        ds.dsBmih.biHeight = bitmap->bottomUp ? bitmap->height : -bitmap->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = 32;
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(bitmap->width * bitmap->height * 4);
        std::memcpy(pv, &ds, sizeof ds);
        return static_cast<int>(sizeof ds);
    }
    if (c < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(pv, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
}

// A hollow brush paints nothing yet still counts as success; 0 is kept for a bad handle or a null
// rectangle.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hDC, Kind::DeviceContext);
    auto* brush = Find<Brush>(hbr, Kind::Brush);
    if (dc == nullptr || brush == nullptr || lprc == nullptr)
        return 0;
    if (!brush->hollow)
        FillArea(dc, *lprc, brush->color);
    return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    // Points outside the clip rectangle give CLR_INVALID too, even when the bitmap has a pixel
    // there.
    if (dc == nullptr || !Inside(Visible(dc), x, y))
        return CLR_INVALID;
    return FromStored(dc->s.bitmap->Row(y)[x]);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || !Inside(Visible(dc), x, y))
        return CLR_INVALID;
    dc->s.bitmap->Row(y)[x] = Stored(color);
    // Returns the colour as stored, without its top byte, so success cannot be confused with
    // CLR_INVALID.
    return color & 0x00FFFFFF;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return FALSE;
    // A negative extent reaches back from the start point: x = 10 with w = -4 covers columns 6 to
    // 9.
    RECT area{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    switch (rop) {
    case WHITENESS: FillArea(dc, area, RGB(255, 255, 255)); return TRUE;
    case BLACKNESS: FillArea(dc, area, RGB(0, 0, 0)); return TRUE;
    case PATCOPY:
        if (!dc->s.brush->hollow)
            FillArea(dc, area, dc->s.brush->color);
        return TRUE;
    case DSTINVERT: InvertArea(dc, area); return TRUE;
    // Needs its own loop because FillArea overwrites and InvertArea always uses white. A black
    // brush changes nothing, and applying any brush twice restores the picture.
    case PATINVERT: {
        if (dc->s.brush->hollow)
            return TRUE;
        RECT visible = Visible(dc);
        RECT target;
        if (!IntersectRect(&target, &area, &visible))
            return TRUE;
        uint32_t pattern = Stored(dc->s.brush->color);
        for (LONG row = target.top; row < target.bottom; ++row) {
            uint32_t* line = dc->s.bitmap->Row(row);
            for (LONG col = target.left; col < target.right; ++col)
                line[col] ^= pattern;
        }
        return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // Operations outside this list are left to PatBlt, which needs no source DC and fails for
    // codes it does not know.
    if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT && rop != NOTSRCCOPY)
        return PatBlt(hdc, x, y, cx, cy, rop);
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* target = Find<DeviceContext>(hdc, Kind::DeviceContext);
    auto* source = Find<DeviceContext>(hdcSrc, Kind::DeviceContext);
    if (target == nullptr || source == nullptr)
        return FALSE;
    // Copy through a buffer, so overlapping source and target read the
    // original pixels.
    std::vector<uint32_t> copy(static_cast<std::size_t>(std::max(cx, 0)) * std::max(cy, 0));
    // Records which buffer cells came from a real source pixel. With x1 = -2 the first two columns
    // stay unset, and the target keeps its pixels there instead of turning black.
    std::vector<bool> present(copy.size(), false);
    // The source is limited by its bitmap only; its clip rectangle does not matter for reading.
    RECT sourceArea{0, 0, source->s.bitmap->width, source->s.bitmap->height};
    for (int row = 0; row < cy; ++row) {
        for (int col = 0; col < cx; ++col) {
            if (Inside(sourceArea, x1 + col, y1 + row)) {
                copy[static_cast<std::size_t>(row) * cx + col] = source->s.bitmap->Row(y1 + row)[x1 + col];
                present[static_cast<std::size_t>(row) * cx + col] = true;
            }
        }
    }
    // Computed after the reading pass, and applied to target positions only.
    RECT visible = Visible(target);
    for (int row = 0; row < cy; ++row) {
        for (int col = 0; col < cx; ++col) {
            if (!present[static_cast<std::size_t>(row) * cx + col] || !Inside(visible, x + col, y + row))
                continue;
            uint32_t source = copy[static_cast<std::size_t>(row) * cx + col];
            uint32_t& pixel = target->s.bitmap->Row(y + row)[x + col];
            switch (rop) {
            case SRCPAINT: pixel |= source; break;
            case SRCAND: pixel &= source; break;
            case SRCINVERT: pixel ^= source; break;
            case NOTSRCCOPY: pixel = ~source & 0x00FFFFFFu; break;
            default: pixel = source; break;
            }
        }
    }
    return TRUE;
}

// The clip can only shrink here; SelectClipRgn is the way to widen it again. A clip of {0, 0, 10,
// 10} cut with {5, 5, 20, 20} becomes {5, 5, 10, 10}.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return RGN_ERROR;
    RECT requested{left, top, right, bottom};
    if (dc->s.clipped) {
        RECT narrowed;
        IntersectRect(&narrowed, &dc->s.clip, &requested);
        dc->s.clip = narrowed;
    } else {
        // Swapped or equal edges are stored as an all-zero rectangle, which leaves the DC clipped
        // to nothing rather than unclipped.
        if (IsRectEmpty(&requested))
            SetRectEmpty(&requested);
        dc->s.clip = requested;
        dc->s.clipped = true;
    }
    return RegionType(dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return RGN_ERROR;
    // A null region removes the clip, so the whole bitmap can be drawn on again.
    if (hrgn == nullptr) {
        dc->s.clipped = false;
        return SIMPLEREGION;
    }
    auto* region = Find<Region>(hrgn, Kind::Region);
    if (region == nullptr)
        return RGN_ERROR;
    dc->s.clip = region->rect;
    dc->s.clipped = true;
    return RegionType(dc);
}

// The box is the clip already limited to the bitmap, so it may be smaller than the rectangle that
// was set.
int GetClipBox(HDC hdc, LPRECT lprect)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || lprect == nullptr)
        return RGN_ERROR;
    *lprect = Visible(dc);
    return RegionType(dc);
}

int GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    // The colour depth and the 96 dots per inch are fixed and answered even for a bad handle; only
    // the resolution depends on the DC, through its selected bitmap.
    switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return dc != nullptr ? dc->s.bitmap->width : 0;
    case VERTRES: return dc != nullptr ? dc->s.bitmap->height : 0;
    default: return 0;
    }
}

// Drawing writes to the pixels at once, so there is nothing queued to flush.
BOOL GdiFlush()
{
    return TRUE;
}

// The edges are stored as given, without sorting them.
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (lprc == nullptr)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (lprcDst == nullptr || lprcSrc == nullptr)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// A null pointer counts as empty, and so does a rectangle whose edges meet or are swapped.
BOOL IsRectEmpty(const RECT* lprc)
{
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

// Compares the raw edges, so two empty rectangles with different coordinates are not equal.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b)
{
    if (lprcDst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    // Worked out in a local first, so the destination may be the same rectangle as either input.
    RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&result)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = result;
    return TRUE;
}

// An empty input is ignored instead of stretching the result to its coordinates: {0, 0, 0, 0}
// joined with {5, 5, 9, 9} gives {5, 5, 9, 9}.
BOOL UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b)
{
    if (lprcDst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    if (IsRectEmpty(a))
        return CopyRect(lprcDst, b);
    if (IsRectEmpty(b))
        return CopyRect(lprcDst, a);
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// Each side moves by the given amount, so the width changes by twice dx. Negative values shrink:
// {0, 0, 10, 10} with -1 and -1 becomes {1, 1, 9, 9}.
BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    return lprc != nullptr && Inside(*lprc, pt.x, pt.y);
}

namespace win32 {

// Shorthand for a 32-bit DIB section. Bad sizes are caught by CreateDIBSection, in which case both
// the result and the pointer in bits are null.
HBITMAP CreateBitmap32(int width, int height, bool topDown, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits != nullptr)
        *bits = pixels;
    return bitmap;
}

}  // namespace win32
