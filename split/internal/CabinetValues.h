// Small cabinet helpers the split records share: the bound on counts of
// numbered sub-cabinets they read, and the key a failed read names.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

namespace splitcab {

// The count a reader walks for items stored under "<prefix>0",
// "<prefix>1", ... as sub-cabinets: the stored count, but no further than
// one past the highest such key the cabinet holds. A damaged or crafted
// count (two billion, say) then costs nothing.
int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count);

// For a reader that fails at an entry: sets *pFailedKey (when given) to the
// key, followed by "/" and the inner path when the failure lies inside the
// entry's sub-cabinet. False, for "return FailedKey(...)".
bool FailedKey(CString* pFailedKey, const CString& key, const CString& inner = CString());

}  // namespace splitcab
