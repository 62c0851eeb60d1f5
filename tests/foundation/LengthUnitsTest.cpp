#include "LengthUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(LengthUnitsTest, Conversions)
{
    const struct {
        double value;
        int unit;
        double points;      // ConvertPointsToUnits(value, unit)
        double millimeters; // ConvertMillimetersToUnits(value, unit)
    } cases[] = {
        {72.0, kUnitInches, 1.0, 2.8346},
        {72.0, kUnitMillimeters, 25.4, 72.0},
        {100.0, kUnitMillimeters, 35.28, 100.0},
        {100.0, kUnitCentimeters, 3.53, 10.0},
        {25.4, kUnitPoints, 25.4, 72.0},
        {12.345, kUnitPoints, 12.3, 34.99},
        {10.0, 7, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ConvertPointsToUnits(c.value, c.unit), c.points) << c.value << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(ConvertMillimetersToUnits(c.value, c.unit), c.millimeters) << c.value << " unit " << c.unit;
    }
}

}  // namespace
