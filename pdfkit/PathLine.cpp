#include "PathLine.h"

#include "host/Host.h"

namespace {

const uint32_t kPaintStroke = 1;
const int32_t kSegmentMoveTo = 0;
const int32_t kSegmentLineTo = 1;

}  // namespace

bool CPathLine::Emit(host::PDEContent content)
{
    host::PDEColorSpace colourSpace = host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText("DeviceRGB"));
    host::PDEPath path{};
    try {
        path = host::PDFEditWrite::PathNew();
        host::PDFEditWrite::PathSetPaintOp(path, kPaintStroke);
        host::PDEGraphicState state;
        BuildGraphicState(colourSpace, state);
        host::PDFEditWrite::PathSetGState(path, &state, sizeof state);
        host::PDFEditWrite::PathAddSegment(path, kSegmentMoveTo, m_x1, m_y1, 0, 0, 0, 0);
        host::PDFEditWrite::PathAddSegment(path, kSegmentLineTo, m_x2, m_y2, 0, 0, 0, 0);
    } catch (const host::HostError&) {
        if (!host::IsNull(path))
            host::PDFEditRead::Release(path);
        host::PDFEditRead::Release(colourSpace);
        throw;
    }
    AddAndRelease(content, path, colourSpace);
    return true;
}
