#include "NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NumericHelpersTest, RoundToDecimalsRoundsHalfAwayFromZero)
{
    const struct {
        double value;
        int decimals;
        double result;
    } cases[] = {
        {35.2777778, 2, 35.28}, {-0.125, 2, -0.13}, {0.125, 2, 0.13}, {-1.25, 1, -1.3},
        {2.5, 0, 3.0},          {-2.5, 0, -3.0},    {1.0, -1, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.result) << c.value << " " << c.decimals;
}

TEST(NumericHelpersTest, RoundToDecimalsIsDefinedForEveryValue)
{
    // Scaled values beyond 32 bits round the same way; a NaN stays a NaN
    // for the caller's check, an infinity stays itself.
    const struct {
        double value;
        int decimals;
        double result;
    } cases[] = {
        {1e12 + 0.25, 1, 1e12 + 0.3}, {-3e9 - 0.5, 0, -3e9 - 1.0}, {2147483647.5, 0, 2147483648.0},
        {-2147483648.6, 0, -2147483649.0}, {1e300, 2, 1e300}, {0.5, 400, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.result) << c.value << " " << c.decimals;
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 1)));
    EXPECT_EQ(RoundToDecimals(HUGE_VAL, 2), HUGE_VAL);
    EXPECT_EQ(RoundToDecimals(-HUGE_VAL, 0), -HUGE_VAL);
}

TEST(NumericHelpersTest, DoubleToASFixed)
{
    const double pointNine = 0.9;
    EXPECT_EQ(DoubleToASFixed(&pointNine), 0xE666);
    EXPECT_EQ(DoubleToASFixed(-0.5), -32768);
    EXPECT_EQ(DoubleToASFixed(1.0), 65536);
    EXPECT_EQ(DoubleToASFixed(-1.0 / 65536.0 / 2.0), -1);  // half a unit, away from zero
    // Values read from files may be anything: the nearest limit, NaN as 0.
    EXPECT_EQ(DoubleToASFixed(1e12), INT32_MAX);
    EXPECT_EQ(DoubleToASFixed(-1e12), INT32_MIN);
    EXPECT_EQ(DoubleToASFixed(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(ASFixedToDouble(DoubleToASFixed(-12.25)), -12.25);
}

}  // namespace
