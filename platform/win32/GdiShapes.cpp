// GDI drawing beside GdiDraw.cpp: rectangles, ellipses, polylines, edges,
// inverting, mix and stretch modes, stretching, and saving the drawing
// state.
#include "win32/GdiDraw.h"

#include "internal/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace win32_gdi;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Every caller tests the result for null before using it, and takes the registry lock first so
// that the context stays valid until its drawing ends.
DeviceContext* FindDc(HDC hdc)
{
    return Find<DeviceContext>(hdc, Kind::DeviceContext);
}

// A dot of the pen: a square of its width around the point.
void PenDot(DeviceContext* dc, LONG x, LONG y)
{
    const Pen* pen = dc->s.pen;
    int w = pen->width;
    // The division rounds towards zero, so an even width leans to the left and top: width 3 covers
    // offsets -1 to 1, width 2 covers -1 and 0, width 1 just the point.
    LONG from = -w / 2;
    for (LONG dy = from; dy < from + w; ++dy) {
        for (LONG dx = from; dx < from + w; ++dx)
            Plot(dc, x + dx, y + dy, pen->color);
    }
}

// The pen's line from (x0, y0) to (x1, y1), the end point excluded.
void PenLine(DeviceContext* dc, LONG x0, LONG y0, LONG x1, LONG y1)
{
    if (dc->s.pen->style == PS_NULL)
        return;
    // Bresenham's line: dx is held positive and dy negative, so the single error term err serves
    // both axes and every slope.
    LONG dx = std::abs(x1 - x0);
    LONG dy = -std::abs(y1 - y0);
    LONG sx = x0 < x1 ? 1 : -1;
    LONG sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    // The test comes before the dot, so the end point stays unpainted and the next line can start
    // there without painting it twice. Two equal points draw nothing.
    while (x0 != x1 || y0 != y1) {
        PenDot(dc, x0, y0);
        LONG e2 = 2 * err;
        // Both steps may happen in one round, which gives a diagonal move. From (0, 0) to (3, 1),
        // err starts at 2 and the dots fall on (0, 0), (1, 0) and (2, 1).
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Two colours of one edge ring: top-left and bottom-right.
void EdgeRing(DeviceContext* dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides)
{
    // Order matters at the corners: bottom and right are painted last, so with all four sides set
    // the top-right and bottom-left pixels take the bottomRight colour.
    if ((sides & BF_TOP) != 0)
        FillArea(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    if ((sides & BF_LEFT) != 0)
        FillArea(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    if ((sides & BF_BOTTOM) != 0)
        FillArea(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if ((sides & BF_RIGHT) != 0)
        FillArea(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

BOOL InvertRect(HDC hDC, const RECT* lprc)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hDC);
    if (dc == nullptr || lprc == nullptr)
        return FALSE;
    InvertArea(dc, *lprc);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // The corners may come in any order; sorting them lets the code below rely on left <= right
    // and top <= bottom.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (!dc->s.brush->hollow)
        FillArea(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, dc->s.brush->color);
    if (dc->s.pen->style != PS_NULL && r.right > r.left && r.bottom > r.top) {
        // Right and bottom are exclusive, so the outline runs on the pixels just inside them. For
        // (0, 0, 4, 3) it covers columns 0 to 3 and rows 0 to 2, and the fill above took columns 1
        // and 2 of row 1.
        LONG x1 = r.right - 1;
        LONG y1 = r.bottom - 1;
        // The four lines run clockwise, each starting on the corner that the one before left out,
        // so together they close the frame.
        PenLine(dc, r.left, r.top, x1, r.top);
        PenLine(dc, x1, r.top, x1, y1);
        PenLine(dc, x1, y1, r.left, y1);
        PenLine(dc, r.left, y1, r.left, r.top);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // Centre and radii are measured between pixel centres, since right and bottom are exclusive. A
    // box from 0 to 5 has its centre at 2 and radius 2, so the shape touches pixels 0 and 4.
    double cx = (left + right - 1) / 2.0;
    double cy = (top + bottom - 1) / 2.0;
    double rx = (right - left - 1) / 2.0;
    double ry = (bottom - top - 1) / 2.0;
    // A box one pixel wide or high has a radius of 0 and must leave here, before the divisions by
    // rx and ry.
    if (rx <= 0 || ry <= 0)
        return TRUE;
    for (LONG y = top; y < bottom; ++y) {
        double t = (y - cy) / ry;
        if (t * t > 1.0)
            continue;
        // Solves the ellipse equation for this row's half width. In the 0 to 5 box, row 1 has t =
        // -0.5 and half = 1.73, so the span runs from column 0 to column 4.
        double half = rx * std::sqrt(1.0 - t * t);
        LONG x0 = static_cast<LONG>(std::lround(cx - half));
        LONG x1 = static_cast<LONG>(std::lround(cx + half));
        if (!dc->s.brush->hollow)
            FillArea(dc, RECT{x0, y, x1 + 1, y + 1}, dc->s.brush->color);
        if (dc->s.pen->style != PS_NULL) {
            PenDot(dc, x0, y);
            PenDot(dc, x1, y);
        }
    }
    if (dc->s.pen->style != PS_NULL) {
        // The row pass sets at most two dots a row, which leaves gaps where the outline runs flat
        // at top and bottom. This pass by columns closes them: in the same 5 by 5 box, column 1
        // adds dots at rows 0 and 4.
        for (LONG x = left; x < right; ++x) {
            double t = (x - cx) / rx;
            if (t * t > 1.0)
                continue;
            double half = ry * std::sqrt(1.0 - t * t);
            PenDot(dc, x, static_cast<LONG>(std::lround(cy - half)));
            PenDot(dc, x, static_cast<LONG>(std::lround(cy + half)));
        }
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    if (apt == nullptr || cpt < 2)
        return FALSE;
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // Each joint is painted by the line that starts there. The last point stays unpainted, and the
    // figure is not closed.
    for (int i = 1; i < cpt; ++i)
        PenLine(dc, apt[i - 1].x, apt[i - 1].y, apt[i].x, apt[i].y);
    return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || qrc == nullptr)
        return FALSE;
    // Works on a copy, so the caller's rectangle is not shrunk along with the rings.
    RECT r = *qrc;
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The outer ring comes first and moves r in by one pixel for the inner ring; without an outer
    // ring the inner one lies on the rectangle's own border. If both the raised and the sunken bit
    // are set, raised wins.
    if ((edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0) {
        bool raised = (edge & BDR_RAISEDOUTER) != 0;
        EdgeRing(dc, r, raised ? face : shadow, raised ? dark : light, grfFlags);
        InflateRect(&r, -1, -1);
    }
    if ((edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0) {
        bool raised = (edge & BDR_RAISEDINNER) != 0;
        EdgeRing(dc, r, raised ? light : dark, raised ? shadow : face, grfFlags);
    }
    return TRUE;
}

// Defines a function that swaps one field of the current drawing state under the lock and returns
// the old value, or `bad` for an unknown handle. The value is stored unchecked. As the field lives
// in dc->s, SaveDC and RestoreDC cover it too.
#define DC_SETTER(name, type, field, bad)       \
    type name(HDC hdc, type value)              \
    {                                           \
        Lock lock(TheRegistry().mutex);         \
        DeviceContext* dc = FindDc(hdc);        \
        if (dc == nullptr)                      \
            return bad;                         \
        type previous = dc->s.field;            \
        dc->s.field = value;                    \
        return previous;                        \
    }
#define DC_GETTER(name, type, field, bad)       \
    type name(HDC hdc)                          \
    {                                           \
        Lock lock(TheRegistry().mutex);         \
        DeviceContext* dc = FindDc(hdc);        \
        return dc == nullptr ? bad : dc->s.field; \
    }

// The failure value must not be a legal setting: 0 is black as a colour, hence CLR_INVALID here,
// while no mix or stretch mode is 0.
DC_GETTER(GetBkColor, COLORREF, backgroundColor, CLR_INVALID)
DC_SETTER(SetROP2, int, rop2, 0)
DC_GETTER(GetROP2, int, rop2, 0)
DC_SETTER(SetStretchBltMode, int, stretchMode, 0)

#undef DC_SETTER
#undef DC_GETTER

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* target = FindDc(hdcDest);
    DeviceContext* source = FindDc(hdcSrc);
    // Zero extents are refused because the destination's extents are divisors in the sampling
    // below.
    if (target == nullptr || source == nullptr || wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return FALSE;
    // Mirroring: a negative extent on one side runs that axis backwards.
    bool flipX = (wDest < 0) != (wSrc < 0);
    bool flipY = (hDest < 0) != (hSrc < 0);
    // With a negative extent the given origin is the last pixel, and the area reaches back from
    // it: xDest 9 with wDest -10 starts at 0 and covers 0 to 9.
    int dx0 = wDest < 0 ? xDest + wDest + 1 : xDest;
    int dy0 = hDest < 0 ? yDest + hDest + 1 : yDest;
    int sx0 = wSrc < 0 ? xSrc + wSrc + 1 : xSrc;
    int sy0 = hSrc < 0 ? ySrc + hSrc + 1 : ySrc;
    int dw = std::abs(wDest);
    int dh = std::abs(hDest);
    int sw = std::abs(wSrc);
    int sh = std::abs(hSrc);
    // Read the whole source first, so overlapping copies read the original.
    RECT sourceArea{0, 0, source->s.bitmap->width, source->s.bitmap->height};
    std::vector<uint32_t> copy(static_cast<size_t>(dw) * dh);
    std::vector<bool> present(copy.size(), false);
    for (int row = 0; row < dh; ++row) {
        // Picks the nearest source row by rounding down. Stretching 2 rows to 4 reads rows 0, 0,
        // 1, 1, or 1, 1, 0, 0 when flipped. The product is formed in long long so that large
        // extents don't overflow int.
        int sy = sy0 + static_cast<int>((static_cast<long long>(flipY ? dh - 1 - row : row) * sh) / dh);
        for (int col = 0; col < dw; ++col) {
            int sx = sx0 + static_cast<int>((static_cast<long long>(flipX ? dw - 1 - col : col) * sw) / dw);
            // Samples outside the source bitmap stay marked as absent, and the second pass leaves
            // the destination pixel as it was.
            if (Inside(sourceArea, sx, sy)) {
                copy[static_cast<size_t>(row) * dw + col] = source->s.bitmap->Row(sy)[sx];
                present[static_cast<size_t>(row) * dw + col] = true;
            }
        }
    }
    RECT visible = Visible(target);
    for (int row = 0; row < dh; ++row) {
        for (int col = 0; col < dw; ++col) {
            size_t at = static_cast<size_t>(row) * dw + col;
            if (!present[at] || !Inside(visible, dx0 + col, dy0 + row))
                continue;
            uint32_t& pixel = target->s.bitmap->Row(dy0 + row)[dx0 + col];
            switch (rop) {
            case SRCPAINT: pixel |= copy[at]; break;
            case SRCAND: pixel &= copy[at]; break;
            case SRCINVERT: pixel ^= copy[at]; break;
            // The mask keeps the top byte clear, which a plain complement would set.
            case NOTSRCCOPY: pixel = ~copy[at] & 0x00FFFFFFu; break;
            default: pixel = copy[at]; break;
            }
        }
    }
    return TRUE;
}

int SaveDC(HDC hdc)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    dc->saved.push_back(dc->s);
    // The level returned is the depth of the stack, counted from 1, so 0 is free to mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    Lock lock(TheRegistry().mutex);
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || dc->saved.empty())
        return FALSE;
    // A negative number counts back from the newest level, a positive one names a level outright:
    // with 3 levels saved, -1 gives 3 and -2 gives 2.
    int level = nSavedDC < 0 ? static_cast<int>(dc->saved.size()) + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > static_cast<int>(dc->saved.size()))
        return FALSE;
    // Copied out first, because the resize destroys this entry along with all levels above it.
    DrawingState state = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    // The bitmap's selectedInto link must follow the selection: the outgoing bitmap is released
    // and the incoming one tied to this context. The context's own default bitmap carries no such
    // link. This has to run before dc->s is overwritten, as it needs the outgoing bitmap.
    if (state.bitmap != dc->s.bitmap) {
        if (dc->s.bitmap != &dc->defaultBitmap)
            dc->s.bitmap->selectedInto = nullptr;
        if (state.bitmap != &dc->defaultBitmap)
            state.bitmap->selectedInto = dc;
    }
    dc->s = state;
    return TRUE;
}
