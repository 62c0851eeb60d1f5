// Which resources content names: a copied page (and a copied form, tiling
// pattern or Type 3 font) carries only the fonts, images and other named
// resources its content names, so the size estimate counts only those.
//
// Content is read as tokens: every name token counts, whatever operator it
// belongs to, which keeps every resource a stream could name. Forms, tiling
// patterns and Type 3 fonts named this way that have no resources of their
// own use those of the content naming them: their names count too. Content
// that cannot be read, or whose end cannot be found (an inline image
// without "EI"), names everything ("whole").
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/Types.h"

namespace splitengine {

struct CResourceNames {
    bool m_bWhole = false;
    std::unordered_set<std::string> m_names;

    bool Uses(const std::string& name) const { return m_bWhole || m_names.count(name) != 0; }
};

// The dictionary of a dictionary or a stream; the null object otherwise.
host::CosObj DictOf(host::CosObj object);
// The entry of a dictionary (or of a stream's dictionary); the null object
// for anything else or a missing entry.
host::CosObj EntryOf(host::CosObj object, host::ASAtom key);
// The entry is there and not null.
bool HasEntry(host::CosObj object, host::ASAtom key);

// Adds the name tokens of decoded content to names; false when the content
// cannot be read to its end (an inline image without its "EI").
bool AddContentNames(const char* data, std::size_t length, std::unordered_set<std::string>& names);

// Whether the resources of a page, form, pattern or font are its own: a
// dictionary written in it (not inherited, not an object others may name)
// whose entries are written in it too. A copy takes such resources whole.
bool HasOwnResources(host::CosObj owner);

// The resource keys whose values are dictionaries of named resources.
bool IsNamedResourceCategory(const char* key);

// Collects the names content uses from the resources given, reading the
// streams through the host.
class CContentResourceReader {
public:
    explicit CContentResourceReader(host::CosObj resources) : m_resources(resources) {}

    // Adds the names of a stream or an array of streams (a page's
    // "Contents"); null adds nothing.
    void AddContent(host::CosObj contents);
    // Adds the names of every glyph procedure of a Type 3 font.
    void AddCharProcs(host::CosObj font);

    const CResourceNames& Names() const { return m_used; }

private:
    void Scan(host::CosObj stream);
    // Follows a newly found name into content that has no resources of its
    // own.
    void Follow(const std::string& name);
    // The content of the forms, tiling patterns and Type 3 fonts of the
    // resources that have no resources of their own, by resource name.
    void ReadBorrowers();
    bool Enter(host::CosObj object);

    host::CosObj m_resources;
    CResourceNames m_used;
    std::vector<host::CosObj> m_pending;
    std::unordered_set<uint64_t> m_scanned;
    bool m_bBorrowersRead = false;
    std::unordered_map<std::string, std::vector<host::CosObj>> m_borrowers;
};

}  // namespace splitengine
