/*
 * Converts between 16.16 fixed-point numbers, MuPDF rectangles and PDF rectangle arrays.
 * Rectangles are put in order on the way, so swapped corners in the input do no harm to the
 * result.
 */
#include "internal/FixedGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pdfhost {

host::ASFixed ToFixed(double value)
{
    // The low 16 bits hold the fraction: 1.5 becomes 98304. Values out of range are clamped, so
    // 40000 gives INT32_MAX.
    double scaled = std::round(value * 65536.0);
    // Written as a negated test so that NaN, which fails every comparison, ends here too and never
    // reaches the cast.
    if (!(scaled > -2147483648.0))
        return INT32_MIN;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    return static_cast<host::ASFixed>(scaled);
}

double FromFixed(host::ASFixed value)
{
    return value / 65536.0;
}

fz_rect RectFromFixed(const host::ASFixedRect& rect)
{
    double l = FromFixed(rect.left);
    double r = FromFixed(rect.right);
    double t = FromFixed(rect.top);
    double b = FromFixed(rect.bottom);
    return fz_make_rect(static_cast<float>(std::min(l, r)), static_cast<float>(std::min(t, b)),
                        static_cast<float>(std::max(l, r)), static_cast<float>(std::max(t, b)));
}

host::ASFixedRect FixedFromRect(fz_rect rect)
{
    host::ASFixedRect out;
    out.left = ToFixed(std::min(rect.x0, rect.x1));
    out.right = ToFixed(std::max(rect.x0, rect.x1));
    out.bottom = ToFixed(std::min(rect.y0, rect.y1));
    out.top = ToFixed(std::max(rect.y0, rect.y1));
    return out;
}

bool ReadRect(pdf_obj* array, fz_rect& rect)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_array(ctx, array) || pdf_array_len(ctx, array) < 4)
        return false;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        pdf_obj* n = pdf_array_get(ctx, array, i);
        // rect is written only after all four entries prove to be numbers, so it is unchanged when
        // the result is false.
        if (!pdf_is_number(ctx, n))
            return false;
        v[i] = pdf_to_real(ctx, n);
    }
    rect = fz_make_rect(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]));
    return true;
}

MuObj NewRectArray(pdf_document* doc, fz_rect rect)
{
    MuObj array = mu::NewArray(doc, 4);
    for (float v : {rect.x0, rect.y0, rect.x1, rect.y1}) {
        // Four decimals are kept. 612.00001 rounds to 612 and is stored as an integer, 72.25 stays
        // a real; whole numbers of 1e9 or more are stored as reals too.
        double rounded = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
        if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9)
            mu::ArrayPush(array.Get(), mu::NewInt(static_cast<int64_t>(rounded)).Get());
        else
            mu::ArrayPush(array.Get(), mu::NewReal(rounded).Get());
    }
    return array;
}

}  // namespace pdfhost
