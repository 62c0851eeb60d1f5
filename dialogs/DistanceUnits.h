// The distance units of the dialogs that take page areas, and how their
// distances turn into points and back.
//
// A unit is the item data of a units combo box: 0 inches, 1 centimetres,
// 2 millimetres, 3 points. Conversions to points round to 1 decimal; to a
// unit they round to the decimals the unit shows (2 for inches and
// centimetres, 1 for millimetres and points), half away from zero. Any
// other unit converts to 0 both ways.
//
// These units are the dialogs' own; LengthUnits.h numbers the host's page
// units differently, hence the namespace.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

class CComboBox;
class CWnd;

namespace distance {

const int kInches = 0;
const int kCentimeters = 1;
const int kMillimeters = 2;
const int kPoints = 3;

// The largest distance a page area takes, in points: the 16.16 coordinates
// of the host hold no more.
const double kMaxPoints = 32767.0;

double ConvertUnitsToPoints(double distance, int unit);
double ConvertPointsToUnits(double points, int unit);
// The decimals a unit shows (1 for an unknown unit).
int DecimalsOf(int unit);
// The distance as the unit shows it: "%.2f" or "%.1f" (trailing zeros
// kept), "0" for an unknown unit.
CString FormatDistance(double distance, int unit);
// The largest distance of the unit that stays within kMaxPoints, in the
// unit's decimals (454.99 inches, 1155.95 cm, 11559.5 mm, 32767.0 pt).
double MaxDistance(int unit);

// Fills the combo box with "Inches", "Centimeters", "Millimeters",
// "Points" and their codes, in that order.
void FillUnitsCombo(CComboBox& combo);

}  // namespace distance

// Writes "%d pt / %d mm / %4.2f in" for the 16.16 coordinate into the
// dialog's item (points and millimetres truncated to whole numbers), when
// the item exists: 72 points give "72 pt / 25 mm / 1.00 in".
void SetDistanceText(CWnd* dialog, int item, host::ASFixed coordinate);
