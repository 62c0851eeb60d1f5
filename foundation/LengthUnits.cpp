#include "LengthUnits.h"

#include "NumericHelpers.h"

double ConvertMillimetersToUnits(double millimeters, int unit)
{
    switch (unit) {
    case kUnitMillimeters:
        return millimeters;
    case kUnitCentimeters:
        return millimeters * 0.1;
    case kUnitInches:
        return RoundToDecimals(millimeters * 0.0393700787, 4);
    case kUnitPoints:
        return RoundToDecimals(millimeters * 2.83464567, 2);
    default:
        return 0.0;
    }
}

double ConvertPointsToUnits(double points, int unit)
{
    switch (unit) {
    case kUnitMillimeters:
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
