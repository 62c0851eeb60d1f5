// Which resources content uses: the names a page's (or a form's, a tiling
// pattern's, a Type 3 font's) content streams name, so a copy of the page
// can carry only those of its resource dictionary.
//
// Content is read as tokens: every name token counts, whatever operator it
// belongs to (Tf, Do, gs, cs, scn, sh, BDC, an inline image's colour space),
// which keeps every resource a stream could name. Forms, tiling patterns and
// Type 3 fonts named this way that have no resources of their own use those
// of the content that names them: their names count too, recursively. A
// stream that cannot be read, or content whose end cannot be found (an
// inline image without "EI"), makes the answer "whole": keep every resource.
#pragma once

#include <mupdf/pdf.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pdfhost {

class Document;

struct ResourceNames {
    bool whole = false;
    std::unordered_set<std::string> names;

    bool Uses(const std::string& name) const { return whole || names.count(name) != 0; }
};

// Adds the name tokens of decoded content to names; false when the content
// cannot be read to its end (an inline image without its "EI").
bool CollectContentNames(std::string_view content, std::unordered_set<std::string>& names);

class ResourceUse {
public:
    // The resources the dictionary holds for the content. With the
    // document the content belongs to, streams are read through
    // RawStreamCache, whose bytes a copy of them then takes.
    explicit ResourceUse(pdf_obj* resources, Document* source = nullptr) : m_resources(resources), m_source(source)
    {
    }

    // Adds the names of the content: a stream or an array of streams (a
    // page's /Contents); null adds nothing.
    void AddContent(pdf_obj* contents);
    // Adds the names of every glyph procedure of a Type 3 font.
    void AddCharProcs(pdf_obj* font);

    const ResourceNames& Names() const { return m_used; }

    // The resource keys whose values are dictionaries of named resources.
    static bool IsNamedCategory(pdf_obj* key);
    // Whether the resources of a page, form, pattern or font are its own:
    // written in it (not inherited, not an object others may name), and so
    // are its dictionaries of fonts, images and the like. Such resources
    // list what the owner's producer gave that owner alone, and a copy
    // takes them as they stand without reading the content.
    static bool HasOwnResources(pdf_obj* owner);

private:
    void Scan(pdf_obj* stream);
    // Follows a newly found name into content that has no resources of its
    // own.
    void Follow(const std::string& name);
    bool Enter(pdf_obj* obj);

    // The stream's decoded bytes, read through RawStreamCache (the encoded
    // bytes are kept for the stream's copy) when its filters allow; null
    // otherwise.
    fz_buffer* LoadThroughCache(pdf_obj* stream);

    pdf_obj* m_resources;
    Document* m_source;
    ResourceNames m_used;
    std::vector<pdf_obj*> m_pending;
    std::unordered_set<int> m_scannedNumbers;
    std::unordered_set<pdf_obj*> m_scannedDirect;
};

}  // namespace pdfhost
