/*
 * Converts lengths with one fixed factor per unit, and translates the host's own unit number into
 * this numbering before converting for the page.
 */
#include "LengthUnits.h"

#include "host/AcroView.h"

#include "NumericHelpers.h"

namespace {

// The host's preference number of its page units.
const int32_t kPagePreferenceUnits = 39;

}  // namespace

double ConvertMillimetersToUnits(double millimeters, int unit)
{
    switch (unit) {
    case kUnitMillimeters:
        return millimeters;
    case kUnitCentimeters:
        return millimeters * 0.1;
    case kUnitInches:
        // 25.4 mm gives 0.999999999, which rounds to 1.
        return RoundToDecimals(millimeters * 0.0393700787, 4);
    case kUnitPoints:
        // 210 mm gives 595.2756 and so 595.28 points.
        return RoundToDecimals(millimeters * 2.83464567, 2);
    default:
        return 0.0;
    }
}

double ConvertPointsToUnits(double points, int unit)
{
    switch (unit) {
    case kUnitMillimeters:
        // 72 points come out as 25.4 mm.
        return RoundToDecimals(points * 0.352777778, 2);
    case kUnitCentimeters:
        return RoundToDecimals(points * 0.0352777778, 2);
    case kUnitInches:
        return RoundToDecimals(points / 72.0, 4);
    case kUnitPoints:
        return RoundToDecimals(points, 1);
    default:
        return 0.0;
    }
}

int GetPageUnitsPreference()
{
    // The two numberings differ: 2 means millimetres to the host but inches here, so the host's
    // value cannot be passed on directly.
    switch (host::AcroView::GetPref(kPagePreferenceUnits)) {
    case 0:
        return kUnitPoints;
    case 2:
        return kUnitMillimeters;
    default:
        return kUnitInches;
    }
}

double ConvertPointsToPageUnits(double points)
{
    return ConvertPointsToUnits(points, GetPageUnitsPreference());
}
