// CRect: a rectangle (left, top, right, bottom; right and bottom outside)
// with its arithmetic.
#pragma once

#include "mfc/Point.h"
#include "win32/GdiDraw.h"

#include <algorithm>

// Wraps a RECT so that it can be measured, moved, resized and combined, partly by inline
// arithmetic on the four sides and partly by the Win32 rectangle functions. Sizes are worked out
// from the sides at each call, and nothing reorders the sides until NormalizeRect is called, so
// Width and Height are negative while the sides run backwards.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // A null pointer gives the all-zero rectangle instead of being dereferenced.
    CRect(const RECT* rect) : RECT(rect != nullptr ? *rect : RECT{0, 0, 0, 0}) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half towards zero: sides 1 and 4 give 2, sides -4 and 1 give -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} has no area but is not null, because its sides are
    // not zero.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Each amount pushes its own side outwards: {10, 10, 20, 20} with 1, 2, 3, 4 becomes {9, 8,
    // 23, 24}.
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    // Swaps the sides that run backwards.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    // Shifts by the distance to the target, which keeps the size: left 10 and x 25 move both
    // vertical sides by 15.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }

    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != 0; }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    CRect& operator&=(const RECT& other) { ::IntersectRect(this, this, &other); return *this; }
    CRect& operator|=(const RECT& other) { ::UnionRect(this, this, &other); return *this; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
