// CPathLine: a stroked line segment from (x1, y1) to (x2, y2) (16.16 page
// units), with the shape colours and line width of CPathObject.
#pragma once

#include "PathObject.h"

class CPathLine : public CPathObject {
public:
    CPathLine() = default;
    CPathLine(host::ASFixed x1, host::ASFixed y1, host::ASFixed x2, host::ASFixed y2)
        : m_x1(x1), m_x2(x2), m_y1(y1), m_y2(y2)
    {
    }

    // A stroked path: move to the first point, line to the second. True.
    bool Emit(host::PDEContent content) override;

    host::ASFixed m_x1 = 0;
    host::ASFixed m_x2 = 0;
    host::ASFixed m_y1 = 0;
    host::ASFixed m_y2 = 0;
};
