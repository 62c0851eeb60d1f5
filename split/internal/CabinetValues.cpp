/*
 * Clamps a stored count by the keys really present: 10, with 3 as the highest number, gives 4.
 */
#include "CabinetValues.h"

#include "SettingsCabinet.h"

#include "host/Types.h"

namespace splitcab {

int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count)
{
    // Widened before the + 1, so the largest int cannot overflow.
    const long long bound = static_cast<long long>(HighestNumberedKey(cab, prefix, host::kCabCabinet)) + 1;
    return count < bound ? count : static_cast<int>(bound);
}

}  // namespace splitcab
