/*
 * Tests the conversion of points and millimetres to a chosen unit, and the choice of unit from the
 * host's page units preference. The first test is a plain table of values; the second loads an
 * in-process host and replaces GetPref so that the preference can be changed between calls.
 */
#include "LengthUnits.h"

#include <gtest/gtest.h>

#include "host/AcroView.h"

#include "HostTableOverride.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"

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
    // Results are rounded, with decimals that depend on the conversion: 100 points are 35.277...
    // mm and give 35.28, while 12.345 points stay points and give 12.3. The unknown unit 7 gives
    // 0.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ConvertPointsToUnits(c.value, c.unit), c.points) << c.value << " unit " << c.unit;
        EXPECT_DOUBLE_EQ(ConvertMillimetersToUnits(c.value, c.unit), c.millimeters) << c.value << " unit " << c.unit;
    }
}


int32_t g_pageUnits = 0;
int32_t FakeGetPref(int32_t preference)
{
    // Any other preference number gets -1, so asking for the wrong one would not yield the
    // expected units.
    return preference == 39 ? g_pageUnits : -1;
}

TEST(LengthUnitsTest, HostPageUnits)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::GetPref, &FakeGetPref);
    const struct {
        int32_t hostValue;
        int unit;
        double points72;
    } cases[] = {{0, kUnitPoints, 72.0}, {2, kUnitMillimeters, 25.4}, {1, kUnitInches, 1.0}, {5, kUnitInches, 1.0}};
    for (const auto& c : cases) {
        // Set before each pair of calls, which must read the preference anew. The value 5 matches
        // no known unit and falls back to inches.
        g_pageUnits = c.hostValue;
        EXPECT_EQ(GetPageUnitsPreference(), c.unit) << c.hostValue;
        EXPECT_DOUBLE_EQ(ConvertPointsToPageUnits(72.0), c.points72) << c.hostValue;
    }
}

}  // namespace
