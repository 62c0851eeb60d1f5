/*
 * Emits a line as a path of two segments, with its look taken from the shared graphics state of
 * the base class.
 */
#include "PathLine.h"

#include "host/Host.h"

namespace {

const uint32_t kPaintStroke = 1;
const int32_t kSegmentMoveTo = 0;
const int32_t kSegmentLineTo = 1;

}  // namespace

bool CPathLine::Emit(host::PDEContent content)
{
    host::PDEObjectHolder colourSpace(
        host::PDFEditWrite::ColourSpaceByName(host::Core::AtomFromText("DeviceRGB")));
    host::PDEObjectHolder path(host::PDFEditWrite::PathNew());
    // The operation is fixed, so the fill and stroke flags of the base class have no effect on a
    // line.
    host::PDFEditWrite::PathSetPaintOp(path.Get(), kPaintStroke);
    host::PDEGraphicState state;
    BuildGraphicState(colourSpace.Get(), state);
    // The state refers to the colour space by handle, so the holder must outlive this call.
    host::PDFEditWrite::PathSetGState(path.Get(), &state, sizeof state);
    host::PDFEditWrite::PathAddSegment(path.Get(), kSegmentMoveTo, m_x1, m_y1, 0, 0, 0, 0);
    host::PDFEditWrite::PathAddSegment(path.Get(), kSegmentLineTo, m_x2, m_y2, 0, 0, 0, 0);
    host::PDFEditWrite::ContentAddElement(content, host::kPDEAfterLast, path.Get());
    return true;
}
