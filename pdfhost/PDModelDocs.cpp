// PDModel: opening, creating and closing documents; their flags, version,
// identifier, information entries, page mode, Cos document and file.
#include "internal/DocumentInfo.h"
#include "internal/DocumentOpener.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/TableRegistry.h"
#include "internal/MuObjects.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>

namespace pdfhost {

namespace {

// Page modes (DocPageMode): the catalog's /PageMode names by number.
const char* const kPageModes[] = {nullptr, "UseNone", "UseThumbs", "UseOutlines", "FullScreen", "UseOC",
                                  "UseAttachments"};
// The count includes the null slot at index 0, so valid modes run from 1 to kPageModeCount - 1,
// which is 6 here. A name added to the table widens the range for reading and setting alike.
constexpr int kPageModeCount = sizeof kPageModes / sizeof kPageModes[0];

// Copies text into the buffer (at most size - 1 bytes, never cutting a
// UTF-8 sequence, terminated); returns the text's full length.
int32_t CopyOut(const std::string& text, char* buffer, int32_t size)
{
    if (buffer != nullptr && size > 0) {
        // The limit leaves room for the terminator. With size 4 the limit is 3, so "Grün" (5
        // bytes, as ü takes two) is cut to "Gr" while the result is still 5. A caller compares the
        // result with its size to learn that text was cut.
        size_t n = Utf8PrefixLength(text, static_cast<size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

host::PDDoc DocOpen(host::ASPath path, host::ASFileSys fileSys, host::PDAuthProc, bool repair)
{
    FileStore& files = CurrentHost().files;
    files.CheckFileSystem(fileSys);
    if (path == host::ASPath{})
        RaiseBadParameter("DocOpen", "no path");
    std::string text = files.PathText(path);
    return Documents().Add(OpenDocumentFile(text, repair));
}

host::PDDoc DocCreate()
{
    return Documents().Add(CreateNewDocument());
}

void DocClose(host::PDDoc handle)
{
    Documents().Close(handle);
}

uint32_t DocFlags(host::PDDoc handle)
{
    Document& doc = Documents().Get(handle);
    fz_context* ctx = MuCtx();
    // The needs-save bit is worked out at each call and not stored here. The engine is asked for
    // unsaved changes only while WasSaved() is false; otherwise the document's own flags are
    // returned alone.
    bool changed = false;
    if (!doc.WasSaved())
        Mu(ctx, "reading the document flags", [&] { changed = pdf_has_unsaved_changes(ctx, doc.Pdf()) != 0; });
    return doc.Flags() | (changed ? host::kDocNeedsSave : 0);
}

void DocSetFlags(host::PDDoc handle, uint32_t flags)
{
    Documents().Get(handle).AddFlags(flags);
}

// The result is borrowed from the trailer, so callers must not drop it. It is null when the
// trailer has no Root.
pdf_obj* Catalog(Document& doc)
{
    fz_context* ctx = MuCtx();
    return pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
}

int32_t DocPageMode(host::PDDoc handle)
{
    Document& doc = Documents().Get(handle);
    fz_context* ctx = MuCtx();
    pdf_obj* mode = pdf_dict_get(ctx, Catalog(doc), PDF_NAME(PageMode));
    // A missing entry or one that is not a name counts as UseNone, as does a name the table lacks.
    // The loop starts at 1 because slot 0 is null and strcmp needs a string; FullScreen, for
    // example, gives 4.
    if (!pdf_is_name(ctx, mode))
        return 1;
    for (int i = 1; i < kPageModeCount; ++i)
        if (std::strcmp(pdf_to_name(ctx, mode), kPageModes[i]) == 0)
            return i;
    return 1;
}

void DocSetPageMode(host::PDDoc handle, int32_t mode)
{
    Document& doc = Documents().Get(handle);
    // This check must come before the table lookup: 0 would pick the null slot and 7 would read
    // past the end.
    if (mode < 1 || mode >= kPageModeCount)
        RaiseBadParameter("DocSetPageMode", "page mode " + std::to_string(mode));
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = Catalog(doc);
    const char* name = kPageModes[mode];
    Mu(ctx, "setting the page mode", [&] { pdf_dict_put_name(ctx, catalog, PDF_NAME(PageMode), name); });
}

host::CosDoc DocCosDoc(host::PDDoc handle)
{
    return Documents().Get(handle).CosDocHandle();
}

host::PDDoc CosDocToDoc(host::CosDoc cosDoc)
{
    return Documents().GetCosDoc(cosDoc).Handle();
}

host::ASFile DocFile(host::PDDoc handle)
{
    return Documents().Get(handle).File();
}

// Copies raw identifier bytes without a terminator; kind is the index into the trailer's ID array.
// The result is the full length even when less was copied, so a null buffer asks for the size. 0
// is returned when there is no string at that index.
int32_t DocPermanentID(host::PDDoc handle, int32_t kind, uint8_t* buffer, int32_t size)
{
    Document& doc = Documents().Get(handle);
    if (kind != 0 && kind != 1)
        RaiseBadParameter("DocPermanentID", "identifier kind " + std::to_string(kind));
    fz_context* ctx = MuCtx();
    pdf_obj* id = pdf_array_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(ID)), kind);
    if (!pdf_is_string(ctx, id))
        return 0;
    size_t length = 0;
    const char* bytes = pdf_to_string(ctx, id, &length);
    if (buffer != nullptr && size > 0)
        std::memcpy(buffer, bytes, std::min(length, static_cast<size_t>(size)));
    return static_cast<int32_t>(length);
}

void DocPDFVersion(host::PDDoc handle, int16_t* major, int16_t* minor)
{
    Document& doc = Documents().Get(handle);
    int version = doc.Pdf()->version;
    // The catalog may name a later version than the header.
    std::string named = mu::NameText(pdf_dict_get(MuCtx(), Catalog(doc), PDF_NAME(Version)));
    // Only a digit, a dot and a digit are accepted; other names leave the header's version.
    // Versions are held as major times ten plus minor: header 17 with catalog 2.0 gives 20, split
    // into 2 and 0, while catalog 1.4 leaves 17.
    if (named.size() == 3 && named[1] == '.' && std::isdigit(static_cast<unsigned char>(named[0])) &&
        std::isdigit(static_cast<unsigned char>(named[2])))
        version = std::max(version, (named[0] - '0') * 10 + (named[2] - '0'));
    if (major != nullptr)
        *major = static_cast<int16_t>(version / 10);
    if (minor != nullptr)
        *minor = static_cast<int16_t>(version % 10);
}

int32_t DocPageCount(host::PDDoc handle)
{
    return Documents().Get(handle).PageCount();
}

void CheckInfoKey(const char* operation, const char* key)
{
    if (key == nullptr || *key == '\0')
        RaiseBadParameter(operation, "no key");
}

int32_t DocGetInfo(host::PDDoc handle, const char* key, char* buffer, int32_t size)
{
    Document& doc = Documents().Get(handle);
    CheckInfoKey("DocGetInfo", key);
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_dict_gets(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Info)), key);
    // Strings are decoded to UTF-8, names are taken as they are, integers and booleans are spelled
    // out. A missing key or a value of another type leaves the text empty, so the result is 0 just
    // as for an empty string.
    std::string text;
    if (pdf_is_string(ctx, value)) {
        size_t length = 0;
        const char* bytes = pdf_to_string(ctx, value, &length);
        text = PDFTextToUtf8(std::string_view(bytes, length));
    } else if (pdf_is_name(ctx, value)) {
        text = pdf_to_name(ctx, value);
    } else if (pdf_is_int(ctx, value)) {
        text = std::to_string(pdf_to_int64(ctx, value));
    } else if (pdf_is_bool(ctx, value)) {
        text = pdf_to_bool(ctx, value) ? "true" : "false";
    }
    return CopyOut(text, buffer, size);
}

void DocSetInfo(host::PDDoc handle, const char* key, const char* value, int32_t length)
{
    Document& doc = Documents().Get(handle);
    CheckInfoKey("DocSetInfo", key);
    if (value == nullptr && length > 0)
        RaiseBadParameter("DocSetInfo", "no value");
    // The value is taken by its length, not up to a terminator. A length of zero or less gives an
    // empty view, and a null value is replaced by "" so the view does not hold a null pointer.
    SetInfoText(doc, key, std::string_view(value != nullptr ? value : "", length > 0 ? static_cast<size_t>(length) : 0));
}

void DocSetOption(host::PDDoc handle, int32_t)
{
    Documents().Get(handle);
}

}  // namespace

PDFHOST_AREA(PDModelDocs)
{
    namespace PD = host::PDModel;
    registry.Register(PD::DocOpen, &DocOpen);
    registry.Register(PD::DocCreate, &DocCreate);
    registry.Register(PD::DocClose, &DocClose);
    // Release and close share one function, so either call ends in Documents().Close.
    registry.Register(PD::DocRelease, &DocClose);
    registry.Register(PD::DocFlags, &DocFlags);
    registry.Register(PD::DocSetFlags, &DocSetFlags);
    registry.Register(PD::DocPageMode, &DocPageMode);
    registry.Register(PD::DocSetPageMode, &DocSetPageMode);
    registry.Register(PD::DocCosDoc, &DocCosDoc);
    registry.Register(PD::CosDocToDoc, &CosDocToDoc);
    registry.Register(PD::DocFile, &DocFile);
    registry.Register(PD::DocPermanentID, &DocPermanentID);
    registry.Register(PD::DocPDFVersion, &DocPDFVersion);
    registry.Register(PD::DocPageCount, &DocPageCount);
    registry.Register(PD::DocGetInfo, &DocGetInfo);
    registry.Register(PD::DocSetInfo, &DocSetInfo);
    registry.Register(PD::DocSetOption, &DocSetOption);
}

}  // namespace pdfhost
