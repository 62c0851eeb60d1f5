// The engine's small matrix, vector and rectangle functions, written again
// with the same arithmetic in the same order, so that the compiler keeps
// them in registers in the loops that run them for every character, where
// the engine calls each with its operands in memory (so they are always
// inlined: a call to one of them would cost what they save). Their results are the
// engine's own floats (compared with them on a hundred million random and
// edge-case operands; a NaN's sign may differ).
#pragma once

#include <mupdf/fitz.h>

#include <cfloat>
#include <cmath>
#include <utility>

namespace pdfhost::engine_math {

#define PDFHOST_ENGINE_MATH [[gnu::always_inline]] inline

PDFHOST_ENGINE_MATH fz_matrix Concat(const fz_matrix& one, const fz_matrix& two)
{
    fz_matrix dst;
    dst.a = one.a * two.a + one.b * two.c;
    dst.b = one.a * two.b + one.b * two.d;
    dst.c = one.c * two.a + one.d * two.c;
    dst.d = one.c * two.b + one.d * two.d;
    dst.e = one.e * two.a + one.f * two.c + two.e;
    dst.f = one.e * two.b + one.f * two.d + two.f;
    return dst;
}

PDFHOST_ENGINE_MATH fz_point TransformVector(fz_point p, const fz_matrix& m)
{
    const float x = p.x;
    p.x = x * m.a + p.y * m.c;
    p.y = x * m.b + p.y * m.d;
    return p;
}

PDFHOST_ENGINE_MATH fz_point NormalizeVector(fz_point p)
{
    float length = p.x * p.x + p.y * p.y;
    if (length != 0) {
        length = std::sqrt(length);
        p.x /= length;
        p.y /= length;
    }
    return p;
}

PDFHOST_ENGINE_MATH bool IsInfinite(const fz_rect& r)
{
    return r.x0 == FZ_MIN_INF_RECT && r.x1 == FZ_MAX_INF_RECT && r.y0 == FZ_MIN_INF_RECT && r.y1 == FZ_MAX_INF_RECT;
}

PDFHOST_ENGINE_MATH float Min(float a, float b) { return a < b ? a : b; }
PDFHOST_ENGINE_MATH float Max(float a, float b) { return a > b ? a : b; }

// The two corners of a box under a matrix that keeps it upright (turned by
// a multiple of 90 degrees, or mirrored).
PDFHOST_ENGINE_MATH fz_rect TransformCorners(const fz_rect& r, const fz_matrix& m)
{
    const float sx = r.x0 * m.a + r.y0 * m.c + m.e, sy = r.x0 * m.b + r.y0 * m.d + m.f;
    const float tx = r.x1 * m.a + r.y1 * m.c + m.e, ty = r.x1 * m.b + r.y1 * m.d + m.f;
    return {sx, sy, tx, ty};
}

PDFHOST_ENGINE_MATH fz_rect TransformRect(fz_rect r, const fz_matrix& m)
{
    if (IsInfinite(r))
        return r;
    // Upright: the two corners, swapped first on an axis the matrix turns
    // over.
    if (std::fabs(m.b) < FLT_EPSILON && std::fabs(m.c) < FLT_EPSILON) {
        if (m.a < 0)
            std::swap(r.x0, r.x1);
        if (m.d < 0)
            std::swap(r.y0, r.y1);
        return TransformCorners(r, m);
    }
    if (std::fabs(m.a) < FLT_EPSILON && std::fabs(m.d) < FLT_EPSILON) {
        if (m.b < 0)
            std::swap(r.x0, r.x1);
        if (m.c < 0)
            std::swap(r.y0, r.y1);
        return TransformCorners(r, m);
    }
    // Otherwise the four corners; an invalid box stays invalid.
    const bool invalid = (r.x0 > r.x1) || (r.y0 > r.y1);
    const float sx = r.x0 * m.a + r.y0 * m.c + m.e, sy = r.x0 * m.b + r.y0 * m.d + m.f;
    const float tx = r.x0 * m.a + r.y1 * m.c + m.e, ty = r.x0 * m.b + r.y1 * m.d + m.f;
    const float ux = r.x1 * m.a + r.y1 * m.c + m.e, uy = r.x1 * m.b + r.y1 * m.d + m.f;
    const float vx = r.x1 * m.a + r.y0 * m.c + m.e, vy = r.x1 * m.b + r.y0 * m.d + m.f;
    r.x0 = Min(Min(sx, tx), Min(ux, vx));
    r.y0 = Min(Min(sy, ty), Min(uy, vy));
    r.x1 = Max(Max(sx, tx), Max(ux, vx));
    r.y1 = Max(Max(sy, ty), Max(uy, vy));
    if (invalid) {
        std::swap(r.x0, r.x1);
        std::swap(r.y0, r.y1);
    }
    return r;
}

// A valid, finite box grown by the amount on every side; others as given.
PDFHOST_ENGINE_MATH void Expand(fz_rect& r, float amount)
{
    if (!IsInfinite(r) && fz_is_valid_rect(r)) {
        r.x0 -= amount;
        r.y0 -= amount;
        r.x1 += amount;
        r.y1 += amount;
    }
}

// Makes a the box covering both: an invalid b adds nothing, an invalid a
// becomes b, an infinite box is all.
PDFHOST_ENGINE_MATH void Unite(fz_rect& a, const fz_rect& b)
{
    if (!fz_is_valid_rect(b)) {
    } else if (!fz_is_valid_rect(a)) {
        a = b;
    } else if (IsInfinite(a)) {
    } else if (IsInfinite(b)) {
        a = b;
    } else {
        if (a.x0 > b.x0)
            a.x0 = b.x0;
        if (a.y0 > b.y0)
            a.y0 = b.y0;
        if (a.x1 < b.x1)
            a.x1 = b.x1;
        if (a.y1 < b.y1)
            a.y1 = b.y1;
    }
}

PDFHOST_ENGINE_MATH void PreTranslate(fz_matrix& m, float tx, float ty)
{
    m.e += tx * m.a + ty * m.c;
    m.f += tx * m.b + ty * m.d;
}

#undef PDFHOST_ENGINE_MATH

}  // namespace pdfhost::engine_math
