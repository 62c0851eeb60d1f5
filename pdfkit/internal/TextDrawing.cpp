/*
 * Builds the parts of a text run that is turned by an angle and centred on a rectangle.
 * MakeCenteredText drives the sequence: it measures how far the run's centre lies from its origin,
 * derives the origin from that, makes the matrix and adds the run to a new text object. The font
 * and the graphics state come in ready-made. Nothing is kept between calls.
 */
#include "internal/TextDrawing.h"

#include <cmath>

#include "CenteredTextOffset.h"
#include "FixedGeometry.h"
#include "NumericHelpers.h"
#include "host/Host.h"

namespace {

const uint32_t kTextStateFlags = 0x8EC;

}  // namespace

double ClampOpacity(double opacity)
{
    if (opacity < 0)
        return 0;
    // An opacity of 0.9995 becomes exactly 1.0, while 0.999 itself is returned as it is.
    if (opacity > 0.999)
        return 1.0;
    return opacity;
}

host::PDEFont MakeBaseFont(const char* fontName, host::ASAtom encodingName)
{
    host::PDEFontAttrs attributes;
    attributes.name = host::Core::AtomFromText(fontName != nullptr ? fontName : "");
    attributes.type = host::Core::AtomFromText("Type1");
    if (encodingName != host::kNullAtom)
        attributes.encoding = encodingName;
    return host::PDFEditWrite::FontNew(&attributes, sizeof attributes, 0, 255, nullptr, nullptr, encodingName,
                                       nullptr, 0, nullptr, 0);
}

host::PDEExtGState MakeOpacityState(host::PDDoc doc, double firstOpacity, double secondOpacity)
{
    // The holder owns the new state while the opacities are set, so an exception from either call
    // releases it. Detach then hands it to the caller, who must release it.
    host::PDEObjectHolder state(host::PDFEditWrite::ExtGStateNew(host::PDModel::DocCosDoc(doc)));
    host::PDFEditWrite::ExtGStateSetOpacity1(state.Get(), DoubleToASFixed(firstOpacity));
    host::PDFEditWrite::ExtGStateSetOpacity2(state.Get(), DoubleToASFixed(secondOpacity));
    return state.Detach();
}

void BuildTextGraphicState(host::PDEColorSpace colourSpace, const int32_t fill[3], const int32_t stroke[3],
                           host::ASFixed lineWidth, host::PDEExtGState extGState, host::PDEGraphicState& state)
{
    // Starting from a default record drops whatever the caller's state held before.
    state = host::PDEGraphicState();
    state.setFlags = kTextStateFlags;
    state.fill.space = colourSpace;
    state.stroke.space = colourSpace;
    for (int i = 0; i < 3; ++i) {
        state.fill.components[i] = fill[i];
        state.stroke.components[i] = stroke[i];
    }
    state.lineWidth = lineWidth;
    state.miterLimit = 10 * host::kFixedOne;
    state.flatness = host::kFixedOne;
    state.extGState = extGState;
}

host::ASFixedMatrix MakeTextMatrix(host::ASFixed x, host::ASFixed y, double theta, int size)
{
    host::ASFixedMatrix translation;
    translation.h = x;
    translation.v = y;
    host::ASFixedMatrix rotation;
    rotation.a = DoubleToASFixed(std::cos(theta));
    rotation.b = DoubleToASFixed(std::sin(theta));
    // sin(-theta) is -sin(theta), which makes this a counter-clockwise turn: at a quarter turn a,
    // b, c, d are about 0, 1, -1, 0.
    rotation.c = DoubleToASFixed(std::sin(-theta));
    rotation.d = DoubleToASFixed(std::cos(theta));
    host::ASFixedMatrix scale;
    // A size beyond the 16.16 range (a setting's) is drawn at its limit.
    scale.a = DoubleToASFixed(static_cast<double>(size));
    scale.d = scale.a;
    host::ASFixedMatrix turned;
    // The order matters: translation first and size last keeps x and y themselves unturned and
    // unscaled.
    ConcatMatrix(translation, rotation, turned);
    host::ASFixedMatrix result;
    ConcatMatrix(turned, scale, result);
    return result;
}

void CentreOrigin(const host::ASFixedRect& rect, int ox, int oy, host::ASFixed& x, host::ASFixed& y)
{
    // Reckoned wide: the offset of text drawn very large ends at the 16.16
    // range's limit.
    const long long cx = static_cast<long long>(rect.left) + (static_cast<long long>(rect.right) - rect.left) / 2 -
                         static_cast<long long>(ox) * host::kFixedOne;
    // With bottom 100, top 300 and oy 40 (in points), the origin goes to 100 + 100 - 40 = 160.
    const long long cy = static_cast<long long>(rect.bottom) + (static_cast<long long>(rect.top) - rect.bottom) / 2 -
                         static_cast<long long>(oy) * host::kFixedOne;
    // The sums are in 16.16 units, so they are divided back to points before the conversion.
    x = DoubleToASFixed(static_cast<double>(cx) / host::kFixedOne);
    y = DoubleToASFixed(static_cast<double>(cy) / host::kFixedOne);
}

void MakeCenteredText(const char* bytes, int32_t length, host::PDEFont font, int size, double theta,
                      const host::ASFixedRect& rect, const host::PDEGraphicState& state,
                      const host::PDETextState* textState, host::PDEObjectHolder& textObject)
{
    int ox = 0;
    int oy = 0;
    // Measured with the same font, size and angle as the run added below; otherwise the offset
    // would not fit it.
    MeasureCenteredTextOffset(bytes, length, font, size, theta, state, ox, oy);
    host::ASFixed x = 0;
    host::ASFixed y = 0;
    CentreOrigin(rect, ox, oy, x, y);
    const host::ASFixedMatrix matrix = MakeTextMatrix(x, y, theta, size);
    textObject.Reset(host::PDFEditWrite::TextNew());
    host::PDFEditWrite::TextAddRun(textObject.Get(), 1, 0, reinterpret_cast<const uint8_t*>(bytes), length, font, &state,
                                   sizeof state, textState, textState != nullptr ? sizeof *textState : 0, &matrix,
                                   nullptr);
}
