#include "CabinetValues.h"

#include "host/Host.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace splitcab {

CString IndexedKey(const char* prefix, int index)
{
    CString key;
    key.Format("%s%d", prefix, index);
    return key;
}

int CapCountBySubCabinets(host::ASCab cab, const char* prefix, int count)
{
    struct Walk {
        const char* prefix;
        size_t prefixLength;
        long long highest;
    } walk{prefix, std::strlen(prefix), -1};
    host::ASExtra::CabEnum(cab, [](host::ASCab parent, const char* key, void* client) {
        Walk& w = *static_cast<Walk*>(client);
        if (std::strncmp(key, w.prefix, w.prefixLength) != 0)
            return true;
        const char* digits = key + w.prefixLength;
        size_t length = std::strlen(digits);
        // "%d" never writes a leading zero or more than ten digits.
        if (length == 0 || length > 10 || (digits[0] == '0' && length > 1))
            return true;
        long long index = 0;
        for (size_t i = 0; i < length; ++i) {
            if (digits[i] < '0' || digits[i] > '9')
                return true;
            index = index * 10 + (digits[i] - '0');
        }
        if (index <= INT32_MAX && index > w.highest &&
            host::ASExtra::CabValueType(parent, key) == host::kCabCabinet)
            w.highest = index;
        return true;
    }, &walk);
    long long bound = walk.highest + 1;
    return count < bound ? count : static_cast<int>(bound);
}

bool FailedKey(CString* pFailedKey, const CString& key, const CString& inner)
{
    if (pFailedKey != nullptr)
        *pFailedKey = inner.IsEmpty() ? key : key + "/" + inner;
    return false;
}

}  // namespace splitcab
