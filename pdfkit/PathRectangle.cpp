/*
 * Emits a rectangle as one block of path data, painted as the fill and stroke flags ask and styled
 * by the base class's graphics state.
 */
#include "PathRectangle.h"

#include "host/Host.h"

namespace {

const int32_t kPathRectangle = 5;

}  // namespace

uint32_t CPathRectangle::GetPaintOperation() const
{
    // The default flags, fill 1 and stroke 0, give 2; any nonzero flag counts as set.
    return (m_nStroke != 0 ? 1u : 0u) | (m_nFill != 0 ? 2u : 0u);
}

bool CPathRectangle::Emit(host::PDEContent content)
{
    host::PDEObjectHolder colourSpace(
        host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText("DeviceRGB")));
    host::PDEObjectHolder path(host::PDFEditWrite::PathNew());
    host::PDFEditWrite::PathSetPaintOp(path.Get(), GetPaintOperation());
    host::PDEGraphicState state;
    BuildGraphicState(colourSpace.Get(), state);
    host::PDFEditWrite::PathSetGState(path.Get(), &state, sizeof state);
    // The operator code comes first, then its operands in this order; the size passed below is in
    // bytes, 20 here, not a count of values.
    const int32_t data[5] = {kPathRectangle, m_x, m_y, m_width, m_height};
    host::PDFEditWrite::PathSetData(path.Get(), data, sizeof data);
    host::PDFEditWrite::ContentAddElement(content, host::kPDEAfterLast, path.Get());
    return true;
}
