/*
 * Supplies what the concrete shapes share: an Emit that adds nothing, and the graphics state built
 * from colours and line width.
 */
#include "PathObject.h"

#include "host/Host.h"

namespace {

const uint32_t kShapeStateFlags = 0x3E8;

}  // namespace

bool CPathObject::Emit(host::PDEContent)
{
    return false;
}

void CPathObject::BuildGraphicState(host::PDEColorSpace colourSpace, host::PDEGraphicState& state) const
{
    // Clears whatever the caller's structure held, so fields not set below have their defaults.
    state = host::PDEGraphicState();
    state.setFlags = kShapeStateFlags;
    state.fill.space = colourSpace;
    state.stroke.space = colourSpace;
    for (int i = 0; i < 3; ++i) {
        state.fill.components[i] = m_fillColor.m_nValue[i];
        state.stroke.components[i] = m_strokeColor.m_nValue[i];
    }
    state.lineWidth = m_nLineWidth * host::kFixedOne;
    state.miterLimit = 2 * state.lineWidth;
    // Width 1 gives a limit of 131072, which is 2.0; width 0 gives 0 and is raised to 1.0.
    if (state.miterLimit < 0xFFFF)
        state.miterLimit = host::kFixedOne;
    state.flatness = host::kFixedOne;
    state.lineCap = 1;
    state.lineJoin = 1;
}
