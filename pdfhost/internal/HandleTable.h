// Handle tables and 8-byte references: how every area of the host hands its
// objects to the plug-in.
//
// 32-bit handles. A HandleTable owns objects of one kind and gives each a
// handle whose top byte is the kind (host::HandleKind) and whose low 24 bits
// are a serial number (1 .. 0xFFFFFF, wrapping around and skipping live
// ones), so a stale handle or one of another kind is detected: Get raises
// kErrInvalidHandle ("invalid document handle 0x01000003") instead of
// crashing. Handles of kind below 0x80 stay below 0x80000000, as document
// handles must for the references below.
//
//     HandleTable<Document, host::PDDoc> m_docs{host::HandleKind::Document, "document"};
//     host::PDDoc doc = m_docs.Add(std::make_unique<Document>(...));
//     Document& d = m_docs.Get(doc);          // raises on a bad handle
//     std::unique_ptr<Document> gone = m_docs.Take(doc);
//
// 8-byte references (Cos objects and everything made of them: bookmarks,
// actions, destinations, annotations, file specifications, name trees):
//     indirect object: (document handle, object number)     MakeIndirectRef
//     direct object:   (document handle | 0x80000000, slot) MakeDirectRef
//     null object:     (0, 0)
// A DirectSlotTable per document gives a direct object its slot: the same
// object always gets the same slot, and the table (with the objects it
// keeps) goes with the document.
#pragma once

#include "internal/Errors.h"

#include "host/Types.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdfhost {

template <class T, class Handle>
class HandleTable {
public:
    HandleTable(host::HandleKind kind, const char* kindName) : m_kind(kind), m_kindName(kindName) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // Takes the object over and returns its new handle.
    Handle Add(std::unique_ptr<T> object)
    {
        uint32_t value = NextValue();
        m_objects.emplace(value, std::move(object));
        return static_cast<Handle>(value);
    }

    // The object, or null for a handle that is not live.
    T* Find(Handle handle) const
    {
        auto found = m_objects.find(static_cast<uint32_t>(handle));
        return found == m_objects.end() ? nullptr : found->second.get();
    }

    // The object; raises kErrInvalidHandle for a handle that is not live.
    T& Get(Handle handle) const
    {
        T* object = Find(handle);
        if (object == nullptr)
            RaiseInvalid(handle);
        return *object;
    }

    bool Contains(Handle handle) const { return Find(handle) != nullptr; }

    // Removes the object and hands it back; raises for a handle not live.
    std::unique_ptr<T> Take(Handle handle)
    {
        auto found = m_objects.find(static_cast<uint32_t>(handle));
        if (found == m_objects.end())
            RaiseInvalid(handle);
        std::unique_ptr<T> object = std::move(found->second);
        m_objects.erase(found);
        return object;
    }

    size_t Size() const { return m_objects.size(); }

    // Calls f(handle, object) for every live object (no additions or
    // removals during the walk).
    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& entry : m_objects)
            f(static_cast<Handle>(entry.first), *entry.second);
    }

    // The handles of every live object, for walks that remove.
    std::vector<Handle> Handles() const
    {
        std::vector<Handle> handles;
        handles.reserve(m_objects.size());
        for (const auto& entry : m_objects)
            handles.push_back(static_cast<Handle>(entry.first));
        return handles;
    }

    void Clear() { m_objects.clear(); }

    const char* KindName() const { return m_kindName; }

private:
    static constexpr uint32_t kSerialMask = 0x00FFFFFFu;

    uint32_t NextValue()
    {
        if (m_objects.size() >= kSerialMask)
            Raise(host::kErrNoMemory, std::string("too many live ") + m_kindName + " objects");
        for (;;) {
            m_serial = (m_serial % kSerialMask) + 1;
            uint32_t value = (static_cast<uint32_t>(m_kind) << 24) | m_serial;
            if (m_objects.find(value) == m_objects.end())
                return value;
        }
    }

    [[noreturn]] void RaiseInvalid(Handle handle) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "invalid %s handle 0x%08X", m_kindName,
                      static_cast<unsigned>(handle));
        Raise(host::kErrInvalidHandle, text);
    }

    host::HandleKind m_kind;
    const char* m_kindName;
    uint32_t m_serial = 0;
    std::unordered_map<uint32_t, std::unique_ptr<T>> m_objects;
};

// --- 8-byte references ----------------------------------------------------

template <class Ref>
Ref MakeIndirectRef(uint32_t docHandle, uint32_t objectNumber)
{
    Ref ref;
    ref.a = docHandle;
    ref.b = objectNumber;
    return ref;
}

template <class Ref>
Ref MakeDirectRef(uint32_t docHandle, uint32_t slot)
{
    Ref ref;
    ref.a = docHandle | host::kDirectRefFlag;
    ref.b = slot;
    return ref;
}

template <class Ref>
bool IsDirectRef(Ref ref)
{
    return (ref.a & host::kDirectRefFlag) != 0;
}

// The document handle a reference belongs to (0 for the null object).
template <class Ref>
uint32_t RefDocument(Ref ref)
{
    return ref.a & ~host::kDirectRefFlag;
}

// Slots of a document's direct objects. Key identifies one object (the
// engine's object pointer); the release procedure runs for every key the
// table drops, when it is cleared or destroyed.
template <class Key>
class DirectSlotTable {
public:
    explicit DirectSlotTable(std::function<void(Key)> release = nullptr) : m_release(std::move(release)) {}
    DirectSlotTable(const DirectSlotTable&) = delete;
    DirectSlotTable& operator=(const DirectSlotTable&) = delete;
    ~DirectSlotTable() { Clear(); }

    // The object's slot (1, 2, ...): the same key always gives the same slot.
    // isNew tells whether the table now keeps a key it did not have (the
    // caller then takes a reference for the table).
    uint32_t SlotOf(Key key, bool* isNew = nullptr)
    {
        auto found = m_slots.find(key);
        if (isNew != nullptr)
            *isNew = found == m_slots.end();
        if (found != m_slots.end())
            return found->second;
        m_keys.push_back(key);
        uint32_t slot = static_cast<uint32_t>(m_keys.size());
        m_slots.emplace(key, slot);
        return slot;
    }

    // The key of a slot; false for a slot never given.
    bool KeyOf(uint32_t slot, Key& key) const
    {
        if (slot == 0 || slot > m_keys.size())
            return false;
        key = m_keys[slot - 1];
        return true;
    }

    size_t Size() const { return m_keys.size(); }

    void Clear()
    {
        if (m_release)
            for (Key key : m_keys)
                m_release(key);
        m_keys.clear();
        m_slots.clear();
    }

private:
    std::function<void(Key)> m_release;
    std::vector<Key> m_keys;
    std::unordered_map<Key, uint32_t> m_slots;
};

}  // namespace pdfhost
