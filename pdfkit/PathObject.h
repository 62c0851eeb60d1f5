// CPathObject: a new vector shape that emits itself into a page's content
// (see CPathLine, CPathRectangle and CPathContainer); the base emits nothing.
//
// Shapes are always drawn in "DeviceRGB" from the three 16.16 components of
// their colours (the colours' colour-space flag is not used). Emit calls the
// host without a frame: a host error reaches the caller's frame. Host objects
// made during Emit are released before it returns; shapes hold none.
#pragma once

#include <cstdint>

#include "ColorValue.h"
#include "host/Records.h"
#include "host/Types.h"

class CPathObject {
public:
    CPathObject() = default;
    virtual ~CPathObject() = default;
    CPathObject(const CPathObject&) = delete;
    CPathObject& operator=(const CPathObject&) = delete;

    // Adds the shape after the last element of the content; false for the
    // base class.
    virtual bool Emit(host::PDEContent content);

    CColorValue m_strokeColor;
    CColorValue m_fillColor;
    // Whole points.
    int32_t m_nLineWidth = 1;
    // Rectangles are filled / stroked.
    int16_t m_nFill = 1;
    int16_t m_nStroke = 0;
    // Where a container makes its tag dictionary; null = no dictionary.
    host::CosDoc m_cosDoc{};

protected:
    // The shapes' graphics state: set-flags 0x3E8, both colour spaces the
    // given one, the colours' components, the line width, miter limit twice
    // the line width (1.0 when that is below 0xFFFF), flatness 1.0, round
    // caps and joins.
    void BuildGraphicState(host::PDEColorSpace colourSpace, host::PDEGraphicState& state) const;
};
