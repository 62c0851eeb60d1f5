// CMap: the class library's hash map, and its standard kinds
// (CMapStringToString, CMapStringToPtr, CMapPtrToPtr, CMapStringToOb).
//
// Keys hash through HashKey<ARG_KEY> and compare through CompareElements;
// specialise them for a key type of your own (both templates below).
//
// Iteration order is the order in which keys were first added (a removed key
// added again goes last), whatever the hashes: what the system writes from a
// map into a file is therefore the same on every run. A POSITION stays valid
// until its own association is removed, so the key just returned by
// GetNextAssoc may be removed while walking.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "mfc/Exception.h"
#include "mfc/Object.h"
#include "mfc/Position.h"
#include "mfc/String.h"
#include "win32/WinTypes.h"

// Hash of a key: integers and pointers by value; CString and C strings by
// their bytes. Specialise it for other key types.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    typedef typename std::decay<ARG_KEY>::type Key;
    static_assert(std::is_integral<Key>::value || std::is_enum<Key>::value || std::is_pointer<Key>::value,
                  "specialise HashKey for this key type");
    if constexpr (std::is_pointer<Key>::value)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<ULONGLONG>(key) ^ (static_cast<ULONGLONG>(key) >> 32));
}

inline UINT MfcHashBytes(const char* text)
{
    UINT hash = 2166136261u;
    if (text != nullptr) {
        for (; *text != 0; ++text)
            hash = (hash ^ static_cast<unsigned char>(*text)) * 16777619u;
    }
    return hash;
}

template <>
inline UINT HashKey<LPCSTR>(LPCSTR key)
{
    return MfcHashBytes(key);
}

template <>
inline UINT HashKey<const CString&>(const CString& key)
{
    return MfcHashBytes(key.GetString());
}

template <>
inline UINT HashKey<CString>(CString key)
{
    return MfcHashBytes(key.GetString());
}

// Whether a stored key equals a looked-up key. Specialise or overload it for
// key types without a suitable operator==.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    CMap(const CMap& other) : CObject() { CopyFrom(other); }
    CMap& operator=(const CMap& other)
    {
        if (&other != this) {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }
    // The other map's associations change owner; it is left empty.
    CMap(CMap&& other) noexcept : CObject() { TakeFrom(other); }
    CMap& operator=(CMap&& other) noexcept
    {
        if (&other != this) {
            RemoveAll();
            TakeFrom(other);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // True (and the value copied) when the key is present.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        Assoc* assoc = Find(key, HashOf(key));
        if (assoc == nullptr)
            return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    // The key's value where the map holds it, or null when the key is
    // absent: one look-up and no copy.
    const VALUE* LookupValue(ARG_KEY key) const
    {
        const Assoc* assoc = Find(key, HashOf(key));
        return assoc != nullptr ? &assoc->value : nullptr;
    }
    // The value of the key, added default-constructed when missing.
    VALUE& operator[](ARG_KEY key)
    {
        UINT hash = HashOf(key);
        Assoc* assoc = Find(key, hash);
        if (assoc == nullptr)
            assoc = NewAssoc(key, hash);
        return assoc->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    // True when the key was present.
    BOOL RemoveKey(ARG_KEY key)
    {
        UINT hash = HashOf(key);
        if (m_buckets.empty())
            return FALSE;
        Assoc** link = &m_buckets[hash % m_buckets.size()];
        for (; *link != nullptr; link = &(*link)->nextInBucket) {
            if ((*link)->hash == hash && CompareElements(&(*link)->key, &key)) {
                Assoc* found = *link;
                *link = found->nextInBucket;
                Unlink(found);
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        while (m_first != nullptr) {
            Assoc* next = m_first->nextInOrder;
            delete m_first;
            m_first = next;
        }
        m_last = nullptr;
        m_count = 0;
        std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    }

    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_first); }
    // Copies the association at rNextPosition and moves it on (null at the end).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        Assoc* assoc = reinterpret_cast<Assoc*>(rNextPosition);
        if (assoc == nullptr)
            AfxThrowInvalidArgException();
        rKey = assoc->key;
        rValue = assoc->value;
        rNextPosition = reinterpret_cast<POSITION>(assoc->nextInOrder);
    }

    // Accepted for compatibility; the table grows by itself.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        (void)bAllocNow;
        if (m_count == 0 && hashSize > 0)
            m_buckets.assign(hashSize, nullptr);
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

private:
    struct Assoc {
        Assoc* nextInBucket;
        Assoc* prevInOrder;
        Assoc* nextInOrder;
        UINT hash;
        KEY key;
        VALUE value;
    };

    std::vector<Assoc*> m_buckets;
    Assoc* m_first = nullptr;
    Assoc* m_last = nullptr;
    INT_PTR m_count = 0;

    static UINT HashOf(ARG_KEY key) { return HashKey<ARG_KEY>(key); }

    Assoc* Find(ARG_KEY key, UINT hash) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* assoc = m_buckets[hash % m_buckets.size()]; assoc != nullptr; assoc = assoc->nextInBucket) {
            if (assoc->hash == hash && CompareElements(&assoc->key, &key))
                return assoc;
        }
        return nullptr;
    }

    Assoc* NewAssoc(ARG_KEY key, UINT hash)
    {
        if (m_buckets.empty())
            m_buckets.assign(17, nullptr);
        else if (static_cast<std::size_t>(m_count) >= m_buckets.size() * 2)
            Rehash(m_buckets.size() * 2 + 1);
        Assoc* assoc = new Assoc{nullptr, m_last, nullptr, hash, KEY(key), VALUE()};
        Assoc*& bucket = m_buckets[hash % m_buckets.size()];
        assoc->nextInBucket = bucket;
        bucket = assoc;
        (m_last != nullptr ? m_last->nextInOrder : m_first) = assoc;
        m_last = assoc;
        ++m_count;
        return assoc;
    }

    void Rehash(std::size_t size)
    {
        m_buckets.assign(size, nullptr);
        for (Assoc* assoc = m_first; assoc != nullptr; assoc = assoc->nextInOrder) {
            Assoc*& bucket = m_buckets[assoc->hash % size];
            assoc->nextInBucket = bucket;
            bucket = assoc;
        }
    }

    // Takes an association already out of its bucket out of the order list.
    void Unlink(Assoc* assoc)
    {
        (assoc->prevInOrder != nullptr ? assoc->prevInOrder->nextInOrder : m_first) = assoc->nextInOrder;
        (assoc->nextInOrder != nullptr ? assoc->nextInOrder->prevInOrder : m_last) = assoc->prevInOrder;
        --m_count;
        delete assoc;
    }

    // Into an empty map (its buckets, all null, go to the other).
    void TakeFrom(CMap& other) noexcept
    {
        m_buckets.swap(other.m_buckets);
        m_first = other.m_first;
        m_last = other.m_last;
        m_count = other.m_count;
        other.m_first = nullptr;
        other.m_last = nullptr;
        other.m_count = 0;
    }

    void CopyFrom(const CMap& other)
    {
        for (Assoc* assoc = other.m_first; assoc != nullptr; assoc = assoc->nextInOrder)
            NewAssoc(assoc->key, assoc->hash)->value = assoc->value;
    }
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
