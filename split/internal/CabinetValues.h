// Small cabinet helpers the split records share: the 16.16 conversion of
// stored points and the bound on counts read from a cabinet.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

namespace splitcab {

// Points (a stored double) to 16.16, rounded half away from zero; beyond the
// range the nearest limit, a NaN 0.
host::ASFixed PointsToFixed(double points);
// A 16.16 value as points.
double FixedToPoints(host::ASFixed value);

// "<prefix><index>" written with "%d".
CString IndexedKey(const char* prefix, int index);

// The count a reader walks for items stored under "<prefix>0",
// "<prefix>1", ... as sub-cabinets: the stored count, but no further than
// one past the highest such key the cabinet holds. A damaged or crafted
// count (two billion, say) then costs nothing.
int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count);

}  // namespace splitcab
