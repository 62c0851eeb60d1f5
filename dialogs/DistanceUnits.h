// Distances of page areas as the dialogs show them. Unit codes of the user
// interface: 0 inches, 1 centimetres, 2 millimetres, 3 points.
#pragma once

#include "host/Types.h"
#include "mfc/Wnd.h"

const int kDistanceInches = 0;
const int kDistanceCentimeters = 1;
const int kDistanceMillimeters = 2;
const int kDistancePoints = 3;

// Points in the unit, rounded half away from zero to the unit's decimals
// (inches and centimetres 2, millimetres and points 1); 0 for any other
// unit.
double ConvertPointsToDistanceUnits(double points, int unit);

// Writes the 16.16 coordinate into the dialog's item as
// "%d pt / %d mm / %4.2f in" (points and millimetres cut to whole numbers),
// when the item exists: 72 points read "72 pt / 25 mm / 1.00 in".
void SetDistanceText(CWnd* dialog, int item, host::ASFixed coordinate);
