#include "CabinetValues.h"

#include "SettingsCabinet.h"

#include "host/Types.h"

namespace splitcab {

int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count)
{
    const long long bound = static_cast<long long>(HighestNumberedKey(cab, prefix, host::kCabCabinet)) + 1;
    return count < bound ? count : static_cast<int>(bound);
}

bool FailedKey(CString* pFailedKey, const CString& key, const CString& inner)
{
    if (pFailedKey != nullptr)
        *pFailedKey = inner.IsEmpty() ? key : key + "/" + inner;
    return false;
}

}  // namespace splitcab
