/*
 * Checks that colours become channel values from 0 to 65536.
 */
#include "ColorValue.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorValueTest, FromCOLORREFAndRGB)
{
    CColorValue color;
    EXPECT_EQ(color.m_nColorSpace, kColorSpaceRGB);
    EXPECT_EQ(color.m_nValue[0], 0);

    color.SetFromCOLORREF(0x0000FF);  // pure red
    EXPECT_EQ(color.m_nValue[0], 65536);
    EXPECT_EQ(color.m_nValue[1], 0);
    EXPECT_EQ(color.m_nValue[2], 0);
    EXPECT_EQ(color.m_nValue[3], 0);

    // A COLORREF holds red in its lowest byte: 0x20 is red, 0x40 green and 0x80 blue. Blue is 128
    // / 255 * 65536 = 32896.5, rounded up.
    color.SetFromCOLORREF(0x804020);
    EXPECT_EQ(color.m_nValue[0], 8224);   // 0x20 / 255 * 65536, rounded
    EXPECT_EQ(color.m_nValue[1], 16448);
    EXPECT_EQ(color.m_nValue[2], 32897);

    color.SetRGB(0.5, 1.0, 0.0);
    EXPECT_EQ(color.m_nValue[0], 32768);
    EXPECT_EQ(color.m_nValue[1], 65536);
}

}  // namespace
