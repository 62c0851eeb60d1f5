// Settings cabinets (ASExtra): typed entries under case-sensitive keys, in
// key order, and the table that owns every cabinet of a host.
//
// Ownership: a cabinet made by CabNew belongs to its maker until it is put
// into another cabinet; a put value (text, sub-cabinet, host-memory string,
// typed pointer) belongs to the entry and goes with it. Texts and
// sub-cabinets keep their handles while a cabinet holds them (reads hand
// those handles out); the cabinet is their owner.
#pragma once

#include "internal/HandleTable.h"
#include "internal/HostText.h"

#include "host/Records.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pdfhost {

// A pointer typed by a name, shared by the copies of its entry; its destroy
// procedure runs when the last copy goes (never while the host shuts down,
// when the plug-in may be gone).
struct TypedPointer {
    std::string type;
    void* pointer = nullptr;
    host::CabPointerDestroyProc destroy = nullptr;
    ~TypedPointer();
};

struct CabEntry {
    struct FreeDeleter {
        void operator()(char* p) const { std::free(p); }
    };

    host::ASCabValueType type = host::kCabNull;
    bool boolValue = false;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    host::ASAtom atom = host::kNullAtom;
    host::ASText text{};                               // kCabText
    host::ASCab cab{};                                 // kCabCabinet
    std::unique_ptr<char, FreeDeleter> string;         // kCabString, host memory
    std::shared_ptr<TypedPointer> pointer;             // kCabPointer
};

struct Cabinet {
    // Looked up by any text, without making a string of it.
    std::map<std::string, CabEntry, std::less<>> entries;
    host::ASCab parent{};                              // null: owned by its maker
};

class CabinetStore {
public:
    explicit CabinetStore(TextStore& texts) : m_texts(texts) {}
    CabinetStore(const CabinetStore&) = delete;
    CabinetStore& operator=(const CabinetStore&) = delete;
    ~CabinetStore();

    host::ASCab New();
    // Raises kErrInvalidHandle for a handle that is not live.
    Cabinet& Get(host::ASCab cab) { return m_cabinets.Get(cab); }
    // Destroys a cabinet its maker owns, with all it holds; raises for one a
    // parent holds.
    void Destroy(host::ASCab cab);

    // Stores the entry under the key, replacing (and releasing) what was
    // there. Takes over the entry's text or sub-cabinet (raising when it is
    // held elsewhere, or when the sub-cabinet would hold its own ancestor).
    void Put(host::ASCab cab, std::string_view key, CabEntry entry);
    // The entry under the key, or null.
    const CabEntry* Find(host::ASCab cab, std::string_view key);
    // The text or string under the key in UTF-8; empty when there is none.
    std::string EntryText(host::ASCab cab, std::string_view key);
    void Remove(host::ASCab cab, std::string_view key);
    void MakeEmpty(host::ASCab cab);
    // Removes null entries, empty texts and strings and empty sub-cabinets;
    // with recursive, sub-cabinets are cleaned first.
    void RemoveEmpty(host::ASCab cab, bool recursive);
    // A deep copy owned by the caller.
    host::ASCab Duplicate(host::ASCab cab);
    // Deep copies of source's entries into target; keepExisting leaves the
    // target's own keys alone.
    void Merge(host::ASCab target, host::ASCab source, bool keepExisting);

    size_t Count() const { return m_cabinets.Size(); }

private:
    CabEntry CopyEntry(const CabEntry& entry);
    void ReleaseEntry(CabEntry& entry);
    void DestroyTree(host::ASCab cab);

    TextStore& m_texts;
    HandleTable<Cabinet, host::ASCab> m_cabinets{host::HandleKind::Cabinet, "cabinet"};
};

}  // namespace pdfhost
