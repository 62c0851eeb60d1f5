#include "CabinetKeys.h"

#include "host/Host.h"

#include <cstring>
#include <string>

namespace {

namespace AX = host::ASExtra;

// Whether one key matches one listed key, '#' standing for digits.
bool SegmentMatches(const char* listed, size_t listedLength, const char* key, size_t keyLength)
{
    size_t i = 0;
    size_t k = 0;
    while (i < listedLength) {
        if (listed[i] == '#') {
            const size_t start = k;
            while (k < keyLength && key[k] >= '0' && key[k] <= '9')
                ++k;
            if (k == start)
                return false;
            ++i;
            continue;
        }
        if (k >= keyLength || listed[i] != key[k])
            return false;
        ++i;
        ++k;
    }
    return k == keyLength;
}

// How a path stands to a listed path: it is that path (Whole), it leads to
// it (Below: the listed path goes on), or neither.
enum class Match { None, Whole, Below };

Match MatchPath(const CString& listed, const CString& path)
{
    const char* l = listed.GetString();
    const char* p = path.GetString();
    for (;;) {
        const char* lEnd = std::strchr(l, '/');
        const char* pEnd = std::strchr(p, '/');
        const size_t lLength = lEnd != nullptr ? static_cast<size_t>(lEnd - l) : std::strlen(l);
        const size_t pLength = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        if (!SegmentMatches(l, lLength, p, pLength))
            return Match::None;
        if (pEnd == nullptr)
            return lEnd == nullptr ? Match::Whole : Match::Below;
        if (lEnd == nullptr)
            return Match::None;
        l = lEnd + 1;
        p = pEnd + 1;
    }
}

}  // namespace

CCabinetKeys& CCabinetKeys::Add(const char* path)
{
    m_paths.push_back(CString(path));
    return *this;
}

CCabinetKeys& CCabinetKeys::Add(const char* path, const CCabinetKeys& inner)
{
    const CString prefix = path != nullptr && *path != '\0' ? CString(path) + "/" : CString();
    if (!prefix.IsEmpty())
        Add(path);
    for (const CString& key : inner.m_paths)
        m_paths.push_back(prefix + key);
    return *this;
}

bool CCabinetKeys::IsListed(const CString& path) const
{
    for (const CString& listed : m_paths) {
        if (MatchPath(listed, path) == Match::Whole)
            return true;
    }
    return false;
}

bool CCabinetKeys::HasListedBelow(const CString& path) const
{
    for (const CString& listed : m_paths) {
        if (MatchPath(listed, path) == Match::Below)
            return true;
    }
    return false;
}

void CCabinetKeys::FindUnread(host::ASCab cab, CStringArray& unread, host::ASCab alsoKnown) const
{
    if (!host::IsNull(cab))
        FindUnreadBelow(cab, CString(), alsoKnown, unread);
}

void CCabinetKeys::FindUnreadBelow(host::ASCab cab, const CString& prefix, host::ASCab alsoKnown,
                                   CStringArray& unread) const
{
    std::vector<std::string> keys;
    AX::CabEnum(
        cab,
        [](host::ASCab, const char* key, void* client) {
            static_cast<std::vector<std::string>*>(client)->push_back(key);
            return true;
        },
        &keys);
    for (const std::string& key : keys) {
        const CString path = prefix + key.c_str();
        // A key holding the separator is never one a reader takes.
        if (key.find('/') != std::string::npos) {
            unread.Add(path);
            continue;
        }
        const bool known = !host::IsNull(alsoKnown) && AX::CabKnown(alsoKnown, key.c_str());
        const bool listed = IsListed(path);
        if (!listed && !known) {
            unread.Add(path);
            continue;
        }
        if (AX::CabValueType(cab, key.c_str()) != host::kCabCabinet)
            continue;
        host::ASCab knownSub = known && AX::CabValueType(alsoKnown, key.c_str()) == host::kCabCabinet
                                   ? AX::CabGetCab(alsoKnown, key.c_str())
                                   : host::ASCab();
        // A sub-cabinet taken whole is not looked into.
        if ((listed && HasListedBelow(path)) || (!listed && !host::IsNull(knownSub)))
            FindUnreadBelow(AX::CabGetCab(cab, key.c_str()), path + "/", knownSub, unread);
    }
}
