// Guards a walk over linked host objects (bookmarks, nested dictionaries)
// against cycles and runaway depth: a damaged or hostile file can link an
// outline item back to one of its ancestors or nest without end.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "HostReferenceKey.h"

// The deepest level a walk goes to (the top level is 1).
const int kMaxWalkDepth = 64;

class CWalkGuard {
public:
    explicit CWalkGuard(int nMaxDepth = kMaxWalkDepth) : m_nMaxDepth(nMaxDepth) {}

    // False when the object was met before on this walk or the depth passes
    // the cap; otherwise remembers the object and answers true.
    bool Enter(OPAQUE_64_BITS ref, int nDepth)
    {
        if (nDepth > m_nMaxDepth)
            return false;
        const uint64_t key = (static_cast<uint64_t>(ref.a) << 32) | ref.b;
        return m_seen.insert(key).second;
    }

private:
    std::unordered_set<uint64_t> m_seen;
    int m_nMaxDepth;
};
