#include "PathRectangle.h"

#include "host/Host.h"

namespace {

const int32_t kPathRectangle = 5;

}  // namespace

uint32_t CPathRectangle::GetPaintOperation() const
{
    return (m_nStroke != 0 ? 1u : 0u) | (m_nFill != 0 ? 2u : 0u);
}

bool CPathRectangle::Emit(host::PDEContent content)
{
    host::PDEColorSpace colourSpace = host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText("DeviceRGB"));
    host::PDEPath path{};
    try {
        path = host::PDFEditWrite::PathNew();
        host::PDFEditWrite::PathSetPaintOp(path, GetPaintOperation());
        host::PDEGraphicState state;
        BuildGraphicState(colourSpace, state);
        host::PDFEditWrite::PathSetGState(path, &state, sizeof state);
        const int32_t data[5] = {kPathRectangle, m_x, m_y, m_width, m_height};
        host::PDFEditWrite::PathSetData(path, data, sizeof data);
    } catch (const host::HostError&) {
        if (!host::IsNull(path))
            host::PDFEditRead::Release(path);
        host::PDFEditRead::Release(colourSpace);
        throw;
    }
    AddAndRelease(content, path, colourSpace);
    return true;
}
