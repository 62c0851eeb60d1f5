// The bound on counts of numbered sub-cabinets the split records read.
#pragma once

#include "host/Types.h"

namespace splitcab {

// The count a reader walks for items stored under "<prefix>0",
// "<prefix>1", ... as sub-cabinets: the stored count, but no further than
// one past the highest such key the cabinet holds. A damaged or crafted
// count (two billion, say) then costs nothing.
int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count);

}  // namespace splitcab
