// CPoint and CSize: a point and an extent with their arithmetic.
#pragma once

#include "win32/WinTypes.h"

// Gives the plain SIZE and POINT structures constructors, comparison and integer arithmetic
// without adding fields. The operand types decide the result: a point plus or minus an extent is
// another point, while the difference of two points is an extent. The binary operators return new
// values; Offset, SetPoint and the compound operators change the point in place.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE size) : SIZE(size) {}

    bool operator==(SIZE other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(SIZE other) const { return !(*this == other); }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT point) : POINT(point) {}
    // A point packed in a message's lParam (signed 16-bit halves).
    explicit CPoint(LPARAM packed)
        : POINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}

    void Offset(int dx, int dy) { x += dx, y += dy; }
    void SetPoint(int x_, int y_) { x = x_, y = y_; }
    bool operator==(POINT other) const { return x == other.x && y == other.y; }
    bool operator!=(POINT other) const { return !(*this == other); }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CSize operator-(POINT other) const { return CSize(x - other.x, y - other.y); }
    CPoint& operator+=(SIZE size) { Offset(size.cx, size.cy); return *this; }
    // Goes through Offset with both parts negated: (10, 10) minus (3, 4) becomes (7, 6).
    CPoint& operator-=(SIZE size) { Offset(-size.cx, -size.cy); return *this; }
    // Points at this object itself, so writes through the pointer change the point.
    operator LPPOINT() { return this; }
};
