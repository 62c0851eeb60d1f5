// PDModel: host fonts made from font dictionaries, and text in a font's
// codes turned into host text. A host font lives as long as its document.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HandleTable.h"
#include "internal/PdeResources.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <cstring>
#include <map>

namespace pdfhost {

namespace {

// Makes one host font per font dictionary of a document and uses it to turn strings of font codes
// into UTF-8. FontFromCosObj looks in the shared HostFonts area first and builds a font only when
// the dictionary has none there; FontBytesToHost works from such a handle, or gets one from a
// dictionary. The handle table owns the fonts. A FontsOfDocument state attached to the document
// calls Forget when it is destroyed, which takes that document's fonts out of both the table and
// the map.
struct HostFont {
    host::PDDoc doc{};
    std::shared_ptr<PdeFont> font;
};

struct HostFonts;
// Points at the HostFonts area only while it exists, so a document state destroyed after the area
// finds null instead of a dead object.
HostFonts* s_liveFonts = nullptr;

struct HostFonts : AreaState {
    HandleTable<HostFont, host::PDFont> fonts{host::HandleKind::Font, "font"};
    std::map<std::pair<uint32_t, uintptr_t>, host::PDFont> byObject;

    HostFonts() { s_liveFonts = this; }
    ~HostFonts() override { s_liveFonts = nullptr; }

    void Forget(host::PDDoc doc)
    {
        for (auto it = byObject.begin(); it != byObject.end();) {
            if (it->first.first == static_cast<uint32_t>(doc)) {
                fonts.Take(it->second);
                // erase returns the next entry, so only the other branch advances the iterator.
                it = byObject.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Takes a document's fonts away when it closes.
struct FontsOfDocument : AreaState {
    host::PDDoc doc{};
    ~FontsOfDocument() override
    {
        if (s_liveFonts != nullptr)
            s_liveFonts->Forget(doc);
    }
};

host::PDFont FontFromCosObj(host::CosObj fontObj)
{
    CosTarget target = ResolveCos(fontObj);
    fz_context* ctx = MuCtx();
    if (target.doc == nullptr || !pdf_is_dict(ctx, target.obj))
        RaiseBadParameter("FontFromCosObj", "the object is not a font dictionary");
    HostFonts& state = Area<HostFonts>();
    host::PDDoc doc = target.doc->Handle();
    // An indirect object is keyed by its number shifted left with the low bit set, so object 12
    // gives 25. A direct dictionary is keyed by its address, which is even because of alignment,
    // so the two kinds cannot collide.
    uintptr_t key = pdf_is_indirect(ctx, target.obj) ? (static_cast<uintptr_t>(pdf_to_num(ctx, target.obj)) << 1) | 1
                                                      : reinterpret_cast<uintptr_t>(target.obj);
    auto found = state.byObject.find({static_cast<uint32_t>(doc), key});
    if (found != state.byObject.end())
        return found->second;
    auto font = std::make_unique<HostFont>();
    font->doc = doc;
    font->font = PdeFont::FromDocument(PdeDocLink::Of(*target.doc), target.obj, nullptr);
    host::PDFont handle = state.fonts.Add(std::move(font));
    state.byObject.emplace(std::make_pair(static_cast<uint32_t>(doc), key), handle);
    // From here on the document's closing reaches Forget with this handle; without it the fonts
    // would stay in the table.
    target.doc->State<FontsOfDocument>().doc = doc;
    return handle;
}

// Without a buffer or capacity it returns the length of the whole UTF-8 text, not counting a
// terminator; otherwise it returns the number of bytes copied, which may be less.
int32_t FontBytesToHost(host::PDFont handle, const uint8_t* bytes, int32_t length, char* out, int32_t capacity,
                        host::CosObj fontObj)
{
    if (host::IsNull(handle) && !fontObj.IsNull())
        handle = FontFromCosObj(fontObj);
    HostFont& font = Area<HostFonts>().fonts.Get(handle);
    if (length < 0 || (length > 0 && bytes == nullptr))
        RaiseBadParameter("FontBytesToHost", "no text");
    std::string text = font.font->ToUtf8(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
    if (out == nullptr || capacity <= 0)
        return static_cast<int32_t>(text.size());
    // One byte is kept for the terminator: a capacity of 8 leaves at most 7 bytes of text.
    size_t n = Utf8PrefixLength(text, static_cast<size_t>(capacity - 1));
    std::memmove(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int32_t>(n);
}

}  // namespace

PDFHOST_AREA(PDModelFonts)
{
    namespace PD = host::PDModel;
    registry.Register(PD::FontFromCosObj, &FontFromCosObj);
    registry.Register(PD::FontBytesToHost, &FontBytesToHost);
}

}  // namespace pdfhost
