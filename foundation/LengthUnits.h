// Lengths between millimetres, centimetres, inches and points, in the unit
// numbering of the page-area settings: 0 millimetres, 1 centimetres,
// 2 inches, 3 points. Any other unit converts to 0.
#pragma once

const int kUnitMillimeters = 0;
const int kUnitCentimeters = 1;
const int kUnitInches = 2;
const int kUnitPoints = 3;

// 0 unchanged; 1 x 0.1; 2 x 0.0393700787 to 4 decimals; 3 x 2.83464567 to
// 2 decimals.
double ConvertMillimetersToUnits(double millimeters, int unit);
// 0 x 0.352777778 and 1 x 0.0352777778 to 2 decimals; 2 / 72 to 4 decimals;
// 3 rounded to 1 decimal.
double ConvertPointsToUnits(double points, int unit);

// The host's page-units preference as a unit: host value 0 is points, 2
// millimetres, anything else inches. Raises a host error.
int GetPageUnitsPreference();
// ConvertPointsToUnits in the host's page units.
double ConvertPointsToPageUnits(double points);
