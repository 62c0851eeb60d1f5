// OPAQUE_64_BITS: any 8-byte host reference (bookmark, action, destination,
// annotation, Cos object...) as a key of MFC maps.
//
// The key hashes to (first word + second word) shifted right by 4 bits, in
// unsigned 32-bit arithmetic; two keys are equal when both words are equal.
// Every kind of host reference converts to a key and back, so one map can
// hold bookmarks while another holds annotations.
#pragma once

#include <cstdint>

#include "host/Types.h"
#include "mfc/Map.h"

struct OPAQUE_64_BITS {
    uint32_t a = 0;
    uint32_t b = 0;

    OPAQUE_64_BITS() = default;
    template <class Tag>
    OPAQUE_64_BITS(host::Ref64<Tag> ref) : a(ref.a), b(ref.b)
    {
    }

    // The key as a host reference of the kind asked for.
    template <class Ref>
    Ref As() const
    {
        Ref ref;
        ref.a = a;
        ref.b = b;
        return ref;
    }

    friend bool operator==(const OPAQUE_64_BITS& x, const OPAQUE_64_BITS& y) { return x.a == y.a && x.b == y.b; }
    friend bool operator!=(const OPAQUE_64_BITS& x, const OPAQUE_64_BITS& y) { return !(x == y); }
};

// The hash of a host reference key.
inline UINT HashOpaqueKey(const OPAQUE_64_BITS& key)
{
    return static_cast<UINT>((key.a + key.b) >> 4);
}

template <>
inline UINT HashKey<OPAQUE_64_BITS>(OPAQUE_64_BITS key)
{
    return HashOpaqueKey(key);
}

template <>
inline UINT HashKey<const OPAQUE_64_BITS&>(const OPAQUE_64_BITS& key)
{
    return HashOpaqueKey(key);
}
