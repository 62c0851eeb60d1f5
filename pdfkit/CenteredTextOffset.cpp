/*
 * Measures a run of text unrotated, then turns half the diagonal of its box by the angle to find
 * where the centre lands.
 */
#include "CenteredTextOffset.h"

#include <cmath>

#include "NumericHelpers.h"
#include "host/Host.h"

void MeasureCenteredTextOffset(const char* text, int32_t length, host::PDEFont font, int nSize, double angle,
                               const host::PDEGraphicState& state, int& x, int& y)
{
    x = 0;
    y = 0;
    host::ASFixedMatrix matrix;
    // A size beyond the 16.16 range (a setting's) is drawn at its limit.
    matrix.a = DoubleToASFixed(static_cast<double>(nSize));
    matrix.d = matrix.a;
    host::ASFixedRect box;
    {
        host::PDEObjectHolder measure(host::PDFEditWrite::TextNew());
        host::PDFEditWrite::TextAddRun(measure.Get(), 1, 0, reinterpret_cast<const uint8_t*>(text), length, font,
                                       &state, sizeof state, nullptr, 0, &matrix, nullptr);
        host::PDFEditRead::TextRunBBox(measure.Get(), 1, 0, &box);
    }
    // Only the size of the box counts, not its position; the 16.16 values become points.
    const double w = (box.right - box.left) / 65536.0;
    const double h = (box.top - box.bottom) / 65536.0;
    // The diagonal has its own slope, to which the rotation is added. A box of 31 by 41 at angle 0
    // gives 15.5 and 20.5, truncated to 15 and 20.
    const double phi = std::atan2(h, w);
    const double r = std::sqrt(w * w + h * h) * 0.5;
    x = static_cast<int>(std::cos(phi + angle) * r);
    y = static_cast<int>(std::sin(phi + angle) * r);
}
