/*
 * Keeps a table of cabinets, which are keyed sets of typed entries that nest into trees, and makes
 * sure that a text or sub-cabinet belongs to one cabinet at a time. Put() claims the value it
 * stores; replaced, removed or emptied entries go through ReleaseEntry(), which destroys an owned
 * text or a whole subtree. Duplicate() and Merge() rely on CopyEntry() for fresh, unowned values,
 * because Put() refuses ones that already have an owner.
 */
#include "internal/Cabinet.h"

#include "internal/HostImpl.h"

#include <cstdlib>
#include <cstring>

namespace pdfhost {

// The callback runs only while a host exists and is not shutting down; otherwise the pointer is
// dropped without it.
TypedPointer::~TypedPointer()
{
    Host::Impl* running = CurrentHostOrNull();
    if (destroy != nullptr && running != nullptr && !running->shuttingDown)
        destroy(pointer);
}

CabinetStore::~CabinetStore()
{
    // Shutting down: entries go with their cabinets, texts with their table.
    m_cabinets.Clear();
}

host::ASCab CabinetStore::New()
{
    return m_cabinets.Add(std::make_unique<Cabinet>());
}

// Only a root can be destroyed here. A nested cabinet is still named by its parent's entry, so it
// has to go through Remove(), MakeEmpty() or a replacing Put().
void CabinetStore::Destroy(host::ASCab cab)
{
    if (m_cabinets.Get(cab).parent != host::ASCab{})
        RaiseBadParameter("CabDestroy", "the cabinet belongs to another cabinet");
    DestroyTree(cab);
}

void CabinetStore::DestroyTree(host::ASCab cab)
{
    // Taking the cabinet out of the table first means its handle is already gone while its entries
    // are released; the object itself lives until this function returns.
    std::unique_ptr<Cabinet> gone = m_cabinets.Take(cab);
    for (auto& entry : gone->entries)
        ReleaseEntry(entry.second);
}

// Frees what the entry owns, recursing through DestroyTree() for a sub-cabinet, and then clears
// the handles so the entry no longer names destroyed objects.
void CabinetStore::ReleaseEntry(CabEntry& entry)
{
    if (entry.type == host::kCabText && entry.text != host::ASText{})
        m_texts.DestroyOwned(entry.text);
    else if (entry.type == host::kCabCabinet && m_cabinets.Contains(entry.cab))
        DestroyTree(entry.cab);
    entry.text = host::ASText{};
    entry.cab = host::ASCab{};
    entry.string.reset();
    entry.pointer.reset();
}

// Ownership checks come before any change to the cabinet, so a refused entry leaves the old value
// under the key in place.
void CabinetStore::Put(host::ASCab cab, std::string_view key, CabEntry entry)
{
    Cabinet& target = m_cabinets.Get(cab);
    auto existing = target.entries.find(key);

    if (entry.type == host::kCabText) {
        HostText& text = m_texts.Get(entry.text);
        // Storing the same text under its own key again changes nothing. Without this early return
        // the owner check below would reject it, and a replacement would destroy the very text
        // being stored.
        if (existing != target.entries.end() && existing->second.type == host::kCabText
            && existing->second.text == entry.text)
            return;
        if (text.Owner() != host::ASCab{})
            RaiseBadParameter("CabPutText", "the text already belongs to a cabinet");
        text.SetOwner(cab);
    } else if (entry.type == host::kCabCabinet) {
        Cabinet& sub = m_cabinets.Get(entry.cab);
        if (existing != target.entries.end() && existing->second.type == host::kCabCabinet
            && existing->second.cab == entry.cab)
            return;
        if (sub.parent != host::ASCab{})
            RaiseBadParameter("CabPutCab", "the cabinet already belongs to another cabinet");
        // Walks from the target up to its root to keep the tree free of cycles. If A holds B,
        // putting A into B visits B, then A, and raises; putting A into A raises at the first
        // step.
        for (host::ASCab up = cab; up != host::ASCab{}; up = m_cabinets.Get(up).parent)
            if (up == entry.cab)
                RaiseBadParameter("CabPutCab", "a cabinet cannot hold itself or its own parent");
        sub.parent = cab;
    }

    if (existing != target.entries.end()) {
        // The old value is moved out and the new one stored before the release, so the cabinet is
        // complete again when a pointer callback or a subtree's destruction runs.
        CabEntry old = std::move(existing->second);
        existing->second = std::move(entry);
        ReleaseEntry(old);
    } else {
        target.entries.emplace(key, std::move(entry));
    }
}

// Returns null when the key is missing. The result points at the stored entry itself, so it must
// not be used once that entry is removed.
const CabEntry* CabinetStore::Find(host::ASCab cab, std::string_view key)
{
    Cabinet& target = m_cabinets.Get(cab);
    auto found = target.entries.find(key);
    return found == target.entries.end() ? nullptr : &found->second;
}

// Missing keys, null values and entries that are neither text nor string all give an empty result,
// so a caller cannot tell these cases apart.
std::string CabinetStore::EntryText(host::ASCab cab, std::string_view key)
{
    const CabEntry* entry = Find(cab, key);
    if (entry == nullptr)
        return std::string();
    if (entry->type == host::kCabText && !host::IsNull(entry->text))
        return m_texts.Get(entry->text).Utf8();
    if (entry->type == host::kCabString && entry->string)
        return entry->string.get();
    return std::string();
}

void CabinetStore::Remove(host::ASCab cab, std::string_view key)
{
    Cabinet& target = m_cabinets.Get(cab);
    auto found = target.entries.find(key);
    if (found == target.entries.end())
        return;
    CabEntry old = std::move(found->second);
    target.entries.erase(found);
    ReleaseEntry(old);
}

void CabinetStore::MakeEmpty(host::ASCab cab)
{
    // Swapping the entries into a local leaves the cabinet empty before the first release.
    decltype(Cabinet::entries) old;
    old.swap(m_cabinets.Get(cab).entries);
    for (auto& entry : old)
        ReleaseEntry(entry.second);
}

void CabinetStore::RemoveEmpty(host::ASCab cab, bool recursive)
{
    Cabinet& target = m_cabinets.Get(cab);
    for (auto it = target.entries.begin(); it != target.entries.end();) {
        CabEntry& entry = it->second;
        bool empty = false;
        switch (entry.type) {
        case host::kCabNull:
            empty = true;
            break;
        case host::kCabText:
            empty = m_texts.Get(entry.text).IsEmpty();
            break;
        case host::kCabString:
            empty = !entry.string || entry.string.get()[0] == '\0';
            break;
        case host::kCabCabinet:
            // Children are pruned before their own emptiness is tested. With a holding only b =
            // null, a recursive call removes b and then a, while a plain call keeps a.
            if (recursive)
                RemoveEmpty(entry.cab, true);
            empty = m_cabinets.Get(entry.cab).entries.empty();
            break;
        default:
            break;
        }
        if (empty) {
            // The erase supplies the next iterator, and the moved-out value is released
            // afterwards, once the map no longer holds it.
            CabEntry old = std::move(entry);
            it = target.entries.erase(it);
            ReleaseEntry(old);
        } else {
            ++it;
        }
    }
}

// Texts, strings and sub-cabinets are cloned, while the pointer is assigned as it stands.
CabEntry CabinetStore::CopyEntry(const CabEntry& entry)
{
    CabEntry copy;
    copy.type = entry.type;
    copy.boolValue = entry.boolValue;
    copy.intValue = entry.intValue;
    copy.doubleValue = entry.doubleValue;
    copy.atom = entry.atom;
    copy.pointer = entry.pointer;
    if (entry.type == host::kCabText) {
        copy.text = m_texts.New(m_texts.Get(entry.text).Utf8());
    } else if (entry.type == host::kCabCabinet) {
        copy.cab = Duplicate(entry.cab);
    } else if (entry.type == host::kCabString && entry.string) {
        size_t size = std::strlen(entry.string.get()) + 1;
        char* bytes = static_cast<char*>(std::malloc(size));
        if (bytes == nullptr)
            Raise(host::kErrNoMemory);
        std::memcpy(bytes, entry.string.get(), size);
        copy.string.reset(bytes);
    }
    return copy;
}

host::ASCab CabinetStore::Duplicate(host::ASCab cab)
{
    m_cabinets.Get(cab);
    host::ASCab copy = New();
    std::vector<std::string> keys;
    // Collecting the keys first means no iterator into the source is held while CopyEntry() and
    // Put() change the store.
    for (const auto& entry : m_cabinets.Get(cab).entries)
        keys.push_back(entry.first);
    for (const std::string& key : keys)
        Put(copy, key, CopyEntry(m_cabinets.Get(cab).entries.at(key)));
    return copy;
}

// Copies the source's entries into the target and leaves the source's own values where they are.
// With keepExisting a key already in the target wins, even if its value is null; otherwise the
// copy replaces it.
void CabinetStore::Merge(host::ASCab target, host::ASCab source, bool keepExisting)
{
    m_cabinets.Get(target);
    if (target == source)
        return;
    std::vector<std::string> keys;
    for (const auto& entry : m_cabinets.Get(source).entries)
        keys.push_back(entry.first);
    for (const std::string& key : keys) {
        if (keepExisting && Find(target, key) != nullptr)
            continue;
        Put(target, key, CopyEntry(m_cabinets.Get(source).entries.at(key)));
    }
}

}  // namespace pdfhost
