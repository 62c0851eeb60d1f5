/*
 * Checks that an index plus the start number becomes zero-padded text between a prefix and a
 * suffix, and that formatting also corrects the stored width.
 */
#include "NumberingFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberingFormatTest, Format)
{
    CNumberingFormat defaults;
    EXPECT_EQ(defaults.Format(0), "000001");
    EXPECT_EQ(defaults.Format(41), "000042");

    CNumberingFormat format;
    format.m_strPrefix = "ABC";
    format.m_strSuffix = "_x";
    format.m_nWidth = 4;
    format.m_nStart = 100;
    EXPECT_EQ(format.Format(5), "ABC0105_x");
    EXPECT_EQ(format.Format(123356), "ABC123456_x");  // wider than the width: in full

    CNumberingFormat negative;
    // The default start of 1 plus -6 gives -5, and the sign takes one of the six places.
    EXPECT_EQ(negative.Format(-6), "-00005");
}

TEST(NumberingFormatTest, WidthIsClampedAndStored)
{
    const struct {
        int width;
        int stored;
        const char* text;
    } cases[] = {{0, 1, "7"}, {-3, 1, "7"}, {12, 10, "0000000007"}, {10, 10, "0000000007"}};
    for (const auto& c : cases) {
        CNumberingFormat format;
        format.m_nWidth = c.width;
        EXPECT_EQ(format.Format(6), c.text) << c.width;
        // Format writes the clamped width back into the field, so a call can change the object.
        EXPECT_EQ(format.m_nWidth, c.stored);
    }
}

}  // namespace
