/*
 * Does arithmetic on the host's 16.16 rectangles, quadrilaterals and matrices. Sizes, tests and
 * offsets stay in integers, while scaling, overlap and fitting go to doubles through Points and,
 * for matrices, come back through DoubleToASFixed. FixedRectOverlapRatio builds on
 * FixedRectsIntersect and FixedRectExtents, and ComputeFitMatrix starts from SetIdentityMatrix. No
 * state is kept between calls: results leave through the return value or the reference parameters.
 */
#include "FixedGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NumericHelpers.h"
#include "host/Host.h"

namespace {

const host::ASFixed kFixedMaxMarker = 0x7FFFFFFF;

// |a - b| without overflowing on extreme coordinates.
host::ASFixed FixedDistance(host::ASFixed a, host::ASFixed b)
{
    // The subtraction needs 64 bits: 0x80000000 and 0 lie 2147483648 apart, one more than 32
    // signed bits hold, so the result is cut to 2147483647.
    const int64_t distance = std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    return static_cast<host::ASFixed>(std::min<int64_t>(distance, INT32_MAX));
}

double Points(host::ASFixed value)
{
    // The low 16 bits are the fraction: 98304 gives 1.5. A double holds every 32-bit value divided
    // by 65536 exactly.
    return value / 65536.0;
}

struct CPointD {
    double x = 0;
    double y = 0;
};

// Guards the divisions of ComputeFitMatrix: a coordinate this close to the midpoint of its pair
// gives no usable divisor.
bool Differs(double value, double mean)
{
    return std::fabs(value - mean) > 1e-9;
}

}  // namespace

host::ASFixed FixedRectWidth(const host::ASFixedRect& rect)
{
    return FixedDistance(rect.right, rect.left);
}

host::ASFixed FixedRectHeight(const host::ASFixedRect& rect)
{
    return FixedDistance(rect.top, rect.bottom);
}

bool IsRectEmpty(const host::ASFixedRect& rect)
{
    return rect.left == rect.right || rect.top == rect.bottom;
}

bool IsRectSet(const host::ASFixedRect& rect)
{
    // One marker coordinate is enough to make the whole rectangle count as not set.
    for (host::ASFixed value : {rect.left, rect.top, rect.right, rect.bottom})
        if (value == host::kFixedUnset || value == kFixedMaxMarker)
            return false;
    return true;
}

void SetRectUndefined(host::ASFixedRect& rect)
{
    rect.left = rect.top = rect.right = rect.bottom = host::kFixedUnset;
}

void ClearFixedRect(host::ASFixedRect& rect)
{
    rect.left = rect.top = rect.right = rect.bottom = 0;
}

void OffsetFixedRect(host::ASFixedRect& rect, host::ASFixed dx, host::ASFixed dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

bool FixedRectsIntersect(const host::ASFixedRect& a, const host::ASFixedRect& b)
{
    // Holds only for right >= left and top >= bottom; a view rectangle with top < bottom has to be
    // normalised first.
    return a.right >= b.left && b.right >= a.left && b.top >= a.bottom && a.top >= b.bottom;
}

bool FixedRectContains(const host::ASFixedRect& inner, const host::ASFixedRect& outer)
{
    return outer.right >= inner.right && inner.left >= outer.left && outer.top >= inner.top &&
           inner.bottom >= outer.bottom;
}

CFixedRectExtents FixedRectExtents(const host::ASFixedRect& rect)
{
    // Taking min and max on each axis makes the extents ordered for view rectangles too, whose top
    // may be below their bottom.
    CFixedRectExtents extents;
    extents.minX = Points(std::min(rect.left, rect.right));
    extents.maxX = Points(std::max(rect.left, rect.right));
    extents.minY = Points(std::min(rect.top, rect.bottom));
    extents.maxY = Points(std::max(rect.top, rect.bottom));
    return extents;
}

void QuadBoundingBox(const host::ASFixedQuad& quad, host::ASFixedRect& rect)
{
    // The corners of turned text may lie in any order, so each side looks at all four; the result
    // has top >= bottom.
    rect.left = std::min({quad.tl.h, quad.tr.h, quad.bl.h, quad.br.h});
    rect.right = std::max({quad.tl.h, quad.tr.h, quad.bl.h, quad.br.h});
    rect.bottom = std::min({quad.tl.v, quad.tr.v, quad.bl.v, quad.br.v});
    rect.top = std::max({quad.tl.v, quad.tr.v, quad.bl.v, quad.br.v});
}

double FixedRectOverlapRatio(const host::ASFixedRect& a, const host::ASFixedRect& b)
{
    // Past this test no side of the intersection is negative. Example: a 10 x 10 word at (0, 0)
    // and a 100 x 100 area starting at (5, 0) share 5 x 10 = 50, which is 0.5 of the word and
    // 0.005 of the area, so the result is 0.5.
    if (!FixedRectsIntersect(a, b))
        return 0.0;
    const CFixedRectExtents ea = FixedRectExtents(a);
    const CFixedRectExtents eb = FixedRectExtents(b);
    const double intersection = (std::min(ea.maxX, eb.maxX) - std::max(ea.minX, eb.minX)) *
                                (std::min(ea.maxY, eb.maxY) - std::max(ea.minY, eb.minY));
    const double widthA = ea.maxX - ea.minX;
    const double heightA = ea.maxY - ea.minY;
    const double widthB = eb.maxX - eb.minX;
    const double heightB = eb.maxY - eb.minY;
    // Keeps a zero area out of the divisions below; a line-thin rectangle that meets the other
    // counts as fully covered.
    if (widthA < 1e-10 || heightA < 1e-10 || widthB < 1e-10 || heightB < 1e-10)
        return 1.0;
    return std::max(intersection / (widthA * heightA), intersection / (widthB * heightB));
}

void SetIdentityMatrix(host::ASFixedMatrix& matrix)
{
    matrix = host::ASFixedMatrix();
}

void TranslateMatrix(host::ASFixedMatrix& matrix, double dx, double dy)
{
    // The shift applies after the mapping, so the matrix's own scale does not affect it.
    matrix.h = DoubleToASFixed(Points(matrix.h) + dx);
    matrix.v = DoubleToASFixed(Points(matrix.v) + dy);
}

void ScaleMatrix(host::ASFixedMatrix& matrix, double sx, double sy)
{
    // The translation is scaled too, so the order of calls matters: moving by 10 and then scaling
    // by 2 gives h = 20, scaling first gives h = 10.
    matrix.a = DoubleToASFixed(Points(matrix.a) * sx);
    matrix.c = DoubleToASFixed(Points(matrix.c) * sx);
    matrix.h = DoubleToASFixed(Points(matrix.h) * sx);
    matrix.b = DoubleToASFixed(Points(matrix.b) * sy);
    matrix.d = DoubleToASFixed(Points(matrix.d) * sy);
    matrix.v = DoubleToASFixed(Points(matrix.v) * sy);
}

bool ConcatMatrix(const host::ASFixedMatrix& first, const host::ASFixedMatrix& second, host::ASFixedMatrix& result)
{
    // A host error does not come back as false; it passes to the caller's frame.
    host::AcroSupport::MatrixConcat(&result, &first, &second);
    return true;
}

bool TransformRect(const host::ASFixedRect& rect, host::ASFixedRect& result, const host::ASFixedMatrix& matrix)
{
    host::AcroSupport::TransformRect(&result, &matrix, &rect);
    return true;
}

bool ComputeFitMatrix(const host::ASFixedRect& target, const host::ASFixedRect& source, int rotation,
                      host::ASFixedMatrix& matrix)
{
    // Set first, so that every return of false leaves the identity behind.
    SetIdentityMatrix(matrix);
    const double tl = Points(target.left), tt = Points(target.top);
    const double tr = Points(target.right), tb = Points(target.bottom);
    const double sl = Points(source.left), st = Points(source.top);
    const double sr = Points(source.right), sb = Points(source.bottom);
    const double tw = std::fabs(tr - tl), th = std::fabs(tt - tb);
    const double sw = std::fabs(sr - sl), sh = std::fabs(st - sb);

    // Two source points p1 and p2 and their targets q1 and q2 fix the whole matrix. They are the
    // ends of the page edge that runs along the limiting side of the target.
    CPointD p1, q1, p2, q2;
    auto pairs = [&](double p1x, double p1y, double q1x, double q1y, double p2x, double p2y, double q2x, double q2y) {
        p1 = {p1x, p1y};
        q1 = {q1x, q1y};
        p2 = {p2x, p2y};
        q2 = {q2x, q2y};
    };
    switch (rotation) {
    case 0:
        // The smaller ratio limits the scale. For a 100 x 200 page in a 200 x 100 window the
        // ratios are 2 and 0.5, so the height decides. The page then covers 50 x 100 against the
        // window's left edge; when the width decides, it lies against the top.
        if (tw / sw <= th / sh)
            pairs(sl, st, tl, tt, sr, st, tr, tt);
        else
            pairs(sl, sb, tl, tb, sl, st, tl, tt);
        break;
    case 180:
        if (tw / sw <= th / sh)
            pairs(sr, sb, tl, tt, sl, sb, tr, tt);
        else
            pairs(sr, st, tl, tb, sr, sb, tl, tt);
        break;
    case 90:
        // A quarter turn lays the page's width along the window's height, so the ratios are taken
        // crosswise.
        if (th / sw > tw / sh)
            pairs(sl, sb, tl, tt, sl, st, tr, tt);
        else
            pairs(sl, sb, tl, tt, sr, sb, tl, tb);
        break;
    case 270:
        if (th / sw > tw / sh)
            pairs(sr, st, tl, tt, sr, sb, tr, tt);
        else
            pairs(sr, st, tl, tt, sl, st, tl, tb);
        break;
    default:
        return false;
    }

    // The sign turns the y axis over, since page y grows upwards and window y downwards.
    const double s = -1.0;
    const CPointD cp = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const CPointD cq = {(q1.x + q2.x) / 2, (q1.y + q2.y) / 2};
    double values[6] = {};
    if (rotation == 0 || rotation == 180) {
        // The two points share one coordinate, so the scale comes from the axis on which they
        // differ. If they coincide there is no scale to find and the call fails. At 180 degrees k
        // comes out negative, which turns both axes.
        double k = 0;
        if (Differs(p1.x, cp.x))
            k = (q1.x - cq.x) / (p1.x - cp.x);
        else if (Differs(p2.x, cp.x))
            k = (q2.x - cq.x) / (p2.x - cp.x);
        else if (Differs(p1.y, cp.y))
            k = -(q1.y - cq.y) / (p1.y - cp.y);
        else if (Differs(p2.y, cp.y))
            k = -(q2.y - cq.y) / (p2.y - cp.y);
        else
            return false;
        // The translation puts the midpoint cp on cq. In the 100 x 200 example k is 0.5, cp.y is
        // 100 and cq.y is 50, so v = 50 + 0.5 * 100 = 100 and page top 200 lands on window y 0.
        const double matrixValues[6] = {k, 0, 0, s * k, cq.x - cp.x * k, cq.y - s * k * cp.y};
        std::copy(matrixValues, matrixValues + 6, values);
    } else {
        // Here x feeds y and y feeds x, so each quotient pairs a target coordinate with the
        // source's other axis. g is positive for 90 and negative for 270 degrees.
        double g = 0;
        if (Differs(p1.x, cp.x))
            g = (q1.y - cq.y) / (p1.x - cp.x);
        else if (Differs(p2.x, cp.x))
            g = (q2.y - cq.y) / (p2.x - cp.x);
        else if (Differs(p1.y, cp.y))
            g = (q1.x - cq.x) / (p1.y - cp.y);
        else if (Differs(p2.y, cp.y))
            g = (q2.x - cq.x) / (p2.y - cp.y);
        else
            return false;
        const double matrixValues[6] = {0, g, -s * g, 0, cq.x + s * g * cp.y, cq.y - g * cp.x};
        std::copy(matrixValues, matrixValues + 6, values);
    }
    matrix.a = DoubleToASFixed(values[0]);
    matrix.b = DoubleToASFixed(values[1]);
    matrix.c = DoubleToASFixed(values[2]);
    matrix.d = DoubleToASFixed(values[3]);
    matrix.h = DoubleToASFixed(values[4]);
    matrix.v = DoubleToASFixed(values[5]);
    return true;
}
