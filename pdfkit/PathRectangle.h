// CPathRectangle: a rectangle from its lower-left corner (x, y) with a
// width and a height (16.16 page units), filled when the fill flag is set
// and stroked when the stroke flag is set (neither: paint operation 0).
#pragma once

#include "PathObject.h"

class CPathRectangle : public CPathObject {
public:
    CPathRectangle() = default;
    CPathRectangle(host::ASFixed x, host::ASFixed y, host::ASFixed width, host::ASFixed height)
        : m_x(x), m_y(y), m_width(width), m_height(height)
    {
    }

    // One rectangle operator with the four fields in order. True.
    bool Emit(host::PDEContent content) override;
    // 1 stroke only, 2 fill only, 3 both, 0 neither.
    uint32_t GetPaintOperation() const;

    host::ASFixed m_x = 0;
    host::ASFixed m_y = 0;
    host::ASFixed m_width = 0;
    host::ASFixed m_height = 0;
};
