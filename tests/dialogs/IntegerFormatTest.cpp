// The integer cell format of the update instructions grid.
#include "IntegerFormat.h"

#include <gtest/gtest.h>

#include "mfc/GridBase.h"

TEST(IntegerFormatTest, PageCountCellsTakeOneToFiveDigitsAndReadAsNumbers)
{
    // One format for each page-count column, both there from module load.
    const CIntegerFormat& dest = GetDestPageCountFormat();
    const CIntegerFormat& source = GetSourcePageCountFormat();
    EXPECT_NE(&dest, &source);
    for (const CIntegerFormat* format : {&dest, &source}) {
        EXPECT_STREQ(format->GetMask(), "09999");
        const struct {
            const char* text;
            bool fits;
        } typed[] = {{"7", true}, {"12345", true}, {"123456", false}, {"", false}, {"1a", false}, {"-3", false}};
        for (const auto& t : typed)
            EXPECT_EQ(CGridBase::TextFitsMask(format->GetMask(), t.text) != FALSE, t.fits) << t.text;
        EXPECT_STREQ(format->Format(42), "42");
        EXPECT_EQ(format->Read("007"), 7);
        EXPECT_EQ(format->Read("12 pages"), 12);
        EXPECT_EQ(format->Read("none"), 0);
        EXPECT_EQ(format->Read(nullptr), 0);
    }
}
