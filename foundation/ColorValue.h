// CColorValue: a colour for page content: a colour space (1 = RGB) and four
// 16.16 fixed-point components (the fourth 0 for RGB). New values are RGB
// black.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

const int32_t kColorSpaceRGB = 1;

class CColorValue {
public:
    CColorValue() = default;
    virtual ~CColorValue() = default;

    // Red, green and blue from the low, second and third bytes, each / 255.
    void SetFromCOLORREF(COLORREF color);
    // Components 0..1, each x 65536 rounded half away from zero.
    void SetRGB(double red, double green, double blue);

    int32_t m_nColorSpace = kColorSpaceRGB;
    int32_t m_nValue[4] = {0, 0, 0, 0};
};
