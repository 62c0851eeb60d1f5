// PDModel: file specifications (a file named by a path, or an embedded
// file with its stream and parameters) and the portfolio's collection
// dictionary with its schema.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/FileStore.h"
#include "internal/HostImpl.h"
#include "internal/PdfTextString.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace pdfhost {

namespace {

namespace PD = host::PDModel;
namespace fs = std::filesystem;

// The name keys of a file specification, in the order they are read.
const char* const kNameKeys[] = {"UF", "F", "Unix", "DOS", "Mac"};

// The folder a relative path is taken against: the base itself when it is
// a folder, else the folder holding it.
fs::path BaseFolder(const std::string& base)
{
    // With the error code the check does not throw: a base that is missing or cannot be read
    // counts as not being a folder, and its parent is used. "/docs/b/y.pdf" as a file gives
    // "/docs/b".
    std::error_code ec;
    if (fs::is_directory(base, ec))
        return fs::path(base);
    return fs::path(base).parent_path();
}

// A file specification's path as host text ("" when it names none).
std::string PathText(pdf_obj* spec)
{
    fz_context* ctx = MuCtx();
    // A file specification may be a bare string instead of a dictionary; the string is then the
    // path itself.
    if (pdf_is_string(ctx, spec))
        return PDFTextToUtf8(KeyBytes(spec));
    // The first key with a non-empty string wins, so an empty UF does not hide a usable F.
    for (const char* key : kNameKeys) {
        pdf_obj* name = pdf_dict_gets(ctx, spec, key);
        if (pdf_is_string(ctx, name) && pdf_to_str_len(ctx, name) > 0)
            return PDFTextToUtf8(KeyBytes(name));
    }
    return std::string();
}

// Looks in the EF dictionary for F first and UF second, and returns null when neither is a stream.
// A bare string or a dictionary without EF also ends in null, since lookups on those give null.
// The stream is borrowed from the specification and must not be dropped.
pdf_obj* EmbeddedStream(pdf_obj* spec)
{
    fz_context* ctx = MuCtx();
    pdf_obj* ef = pdf_dict_get(ctx, spec, PDF_NAME(EF));
    pdf_obj* stream = pdf_dict_get(ctx, ef, PDF_NAME(F));
    if (!pdf_is_stream(ctx, stream))
        stream = pdf_dict_get(ctx, ef, PDF_NAME(UF));
    return pdf_is_stream(ctx, stream) ? stream : nullptr;
}

// A PDF date of the local time, with its offset from UTC.
std::string PdfDate(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
    // The offset is turned from seconds into minutes, and the sign is printed apart from the
    // absolute value so that hours and minutes stay positive. An offset of -12600 seconds becomes
    // -210 minutes and prints as -03'30'; 19800 gives +05'30'.
    long offset = local.tm_gmtoff / 60;
    char zone[32];
    if (offset == 0)
        std::snprintf(zone, sizeof zone, "Z");
    else
        std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                      std::labs(offset) % 60);
    return std::string(text) + zone;
}

std::time_t TimeOf(const host::ASTimeRecord& record)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    local.tm_year = record.year - 1900;
    local.tm_mon = record.month - 1;
    local.tm_mday = record.day;
    local.tm_hour = record.hour;
    local.tm_min = record.minute;
    local.tm_sec = record.second;
    // A negative value lets mktime work out whether daylight saving time applies on that date; the
    // record is read as local time, which PdfDate writes out again.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void CopyField(const std::string& text, char* field, size_t size)
{
    // The size must be at least 1, because one byte is kept for the terminator; longer text is
    // cut.
    size_t count = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), count);
    field[count] = '\0';
}

host::PDFileSpec FileSpecFromPath(host::PDDoc handle, host::ASFileSys fileSys, host::ASPath path, host::ASPath base)
{
    Document& doc = Documents().Get(handle);
    FileStore& files = CurrentHost().files;
    files.CheckFileSystem(fileSys);
    std::string target = files.PathText(path);
    // With a base, the path is stored relative to the base's folder: "/docs/a/x.pdf" against the
    // file "/docs/b/y.pdf" becomes "../a/x.pdf". The comparison works on the path text alone and
    // does not follow links. It gives an empty path when no relative form exists, for instance
    // between an absolute and a relative path, and the target is then kept as given.
    if (base != host::ASPath{}) {
        fs::path relative = fs::path(target).lexically_relative(BaseFolder(files.PathText(base)));
        if (!relative.empty())
            target = relative.string();
    }
    MuObj spec = mu::NewDict(doc.Pdf(), 3);
    mu::DictPut(spec.Get(), PDF_NAME(Type), PDF_NAME(Filespec));
    // "F" holds the bytes of the path as the file system knows them, "UF"
    // the text.
    MuObj bytes = mu::NewString(target);
    mu::DictPut(spec.Get(), PDF_NAME(F), bytes.Get());
    MuObj text = NewTextString(SanitizeUtf8(target));
    mu::DictPut(spec.Get(), PDF_NAME(UF), text.Get());
    // The dictionary becomes an object of the document, and the returned handle is made from the
    // reference to it, not from the local dictionary.
    MuObj ref = mu::AddObject(doc.Pdf(), spec.Get());
    return MakeRef<host::PDFileSpec>(doc, ref.Get());
}

host::PDFileSpec FileSpecNewEmbedded(host::PDDoc handle, const char* name, const char* mimeType)
{
    Document& doc = Documents().Get(handle);
    if (name == nullptr || *name == '\0')
        RaiseBadParameter("FileSpecNewEmbedded", "no file name");
    std::string fileName = SanitizeUtf8(name);
    fz_context* ctx = MuCtx();
    fz_buffer* empty = nullptr;
    Mu(ctx, "making an embedded file", [&] { empty = fz_new_buffer(ctx, 1); });
    pdf_obj* spec = nullptr;
    MuFailure failure;
    // The call is tried rather than raised at once, because the buffer has to be dropped on
    // success and on failure alike. The failure is raised only after that.
    bool ok = MuTry(ctx, [&] {
        // The file starts out empty. The two -1 leave out the creation and modification dates and
        // the 0 leaves out the checksum; FileSpecSetEmbeddedData writes them together with the
        // real bytes.
        spec = pdf_add_embedded_file(ctx, doc.Pdf(), fileName.c_str(), mimeType, empty, -1, -1, 0);
    }, failure);
    fz_drop_buffer(ctx, empty);
    if (!ok)
        RaiseMuFailure(host::kErrPDFEngine, "making an embedded file", failure);
    // Keeps the new specification alive until the function returns, so spec can be used as a plain
    // pointer below.
    MuObj held(spec);
    // The engine's "UF" is UTF-16; a name PDFDocEncoding holds is kept so.
    MuObj text = NewTextString(fileName);
    mu::DictPut(spec, PDF_NAME(UF), text.Get());
    return MakeRef<host::PDFileSpec>(doc, spec);
}

// Puts the bytes in place first and then brings the stream's Params in line with them: size,
// checksum and dates. The arguments are checked before the document is touched. A null pointer
// with length 0 is accepted and stores an empty file.
void FileSpecSetEmbeddedData(host::PDFileSpec fileSpec, const char* bytes, int32_t length,
                             const host::ASTimeRecord* modDate)
{
    CosTarget spec = NeedRefDict(fileSpec, "FileSpecSetEmbeddedData", "file specification");
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("FileSpecSetEmbeddedData", "length " + std::to_string(length));
    Document& doc = *spec.doc;
    fz_context* ctx = MuCtx();
    std::string_view data(bytes != nullptr ? bytes : "", static_cast<size_t>(length));
    pdf_obj* stream = EmbeddedStream(spec.obj);
    if (stream == nullptr) {
        MuObj dict = mu::NewDict(doc.Pdf(), 2);
        mu::DictPut(dict.Get(), PDF_NAME(Type), PDF_NAME(EmbeddedFile));
        MuObj added = mu::AddStream(doc.Pdf(), data, dict.Get(), false);
        pdf_obj* ef = pdf_dict_get(ctx, spec.obj, PDF_NAME(EF));
        if (!pdf_is_dict(ctx, ef)) {
            MuObj fresh = mu::NewDict(doc.Pdf(), 1);
            mu::DictPut(spec.obj, PDF_NAME(EF), fresh.Get());
            // Read back from the parent, because the local handle ends with this block while the
            // dictionary's own entry stays. The same pattern is used below for the stream and for
            // Params.
            ef = pdf_dict_get(ctx, spec.obj, PDF_NAME(EF));
        }
        mu::DictPut(ef, PDF_NAME(F), added.Get());
        stream = pdf_dict_get(ctx, ef, PDF_NAME(F));
    } else {
        // An existing stream object is refilled instead of replaced, so the EF entry needs no
        // change and an existing Params dictionary can be reused.
        mu::UpdateStream(doc.Pdf(), stream, data, false);
    }

    pdf_obj* params = pdf_dict_get(ctx, stream, PDF_NAME(Params));
    if (!pdf_is_dict(ctx, params)) {
        MuObj fresh = mu::NewDict(doc.Pdf(), 4);
        mu::DictPut(stream, PDF_NAME(Params), fresh.Get());
        params = pdf_dict_get(ctx, stream, PDF_NAME(Params));
    }
    MuObj size = mu::NewInt(length);
    mu::DictPut(params, PDF_NAME(Size), size.Get());
    unsigned char digest[16];
    fz_md5 md5;
    // The checksum covers the bytes as passed in and is stored as 16 raw bytes, not as hex text.
    // FileSpecEmbeddedParams accepts a checksum of exactly that length.
    fz_md5_init(&md5);
    fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    fz_md5_final(&md5, digest);
    MuObj checksum = mu::NewString(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
    mu::DictPut(params, PDF_NAME(CheckSum), checksum.Get());
    // Without a given time, the current time is used.
    std::string date = PdfDate(modDate != nullptr ? TimeOf(*modDate) : std::time(nullptr));
    MuObj dateString = mu::NewString(date);
    mu::DictPut(params, PDF_NAME(ModDate), dateString.Get());
    // The creation date is written only when there is none yet. The first fill of a new file sets
    // both dates to the same value; later fills move only ModDate.
    if (!pdf_is_string(ctx, pdf_dict_get(ctx, params, PDF_NAME(CreationDate))))
        mu::DictPut(params, PDF_NAME(CreationDate), dateString.Get());
}

bool FileSpecEmbeddedParams(host::PDFileSpec fileSpec, host::PDEmbeddedFileParams* params)
{
    // The caller has to set size before the call, which shows that its record is large enough for
    // the whole assignment at the end.
    if (params == nullptr || params->size < sizeof(host::PDEmbeddedFileParams))
        RaiseBadParameter("FileSpecEmbeddedParams", "the parameter record's size is not preset");
    CosTarget spec = FindRefTarget(fileSpec);
    pdf_obj* stream = EmbeddedStream(spec.obj);
    if (stream == nullptr)
        return false;
    fz_context* ctx = MuCtx();
    // The answer is built in a local record and copied over in one step, so the caller's record is
    // unchanged when there is no embedded file or a step raises.
    host::PDEmbeddedFileParams out;
    out.size = sizeof out;
    pdf_obj* p = pdf_dict_get(ctx, stream, PDF_NAME(Params));
    pdf_obj* size = pdf_dict_get(ctx, p, PDF_NAME(Size));
    // The recorded Size is trusted when it is an integer. Otherwise the whole stream is loaded
    // just to count its bytes, with the result capped at INT32_MAX.
    if (pdf_is_int(ctx, size))
        out.fileSize = pdf_to_int(ctx, size);
    else
        out.fileSize = static_cast<int32_t>(std::min<size_t>(mu::LoadStream(stream).size(), INT32_MAX));
    CopyField(KeyBytes(pdf_dict_get(ctx, p, PDF_NAME(CreationDate))), out.creationDate, sizeof out.creationDate);
    CopyField(KeyBytes(pdf_dict_get(ctx, p, PDF_NAME(ModDate))), out.modDate, sizeof out.modDate);
    pdf_obj* checksum = pdf_dict_get(ctx, p, PDF_NAME(CheckSum));
    // A checksum of any other length is left out, and hasChecksum is not set for it.
    if (pdf_is_string(ctx, checksum) && pdf_to_str_len(ctx, checksum) == 16) {
        out.hasChecksum = 1;
        std::memcpy(out.checksum, pdf_to_str_buf(ctx, checksum), 16);
    }
    CopyField(NameOf(pdf_dict_get(ctx, stream, PDF_NAME(Subtype))), out.mimeType, sizeof out.mimeType);
    *params = out;
    return true;
}

// Returns -1 when there is no embedded file, which keeps that apart from an empty one, which gives
// 0. The result is the full length whatever was copied, so a caller can ask with a null buffer
// first and then fetch; each call loads the stream anew. No terminator is added.
int32_t FileSpecEmbeddedData(host::PDFileSpec fileSpec, char* buffer, int32_t size)
{
    CosTarget spec = FindRefTarget(fileSpec);
    pdf_obj* stream = EmbeddedStream(spec.obj);
    if (stream == nullptr)
        return -1;
    std::string data = mu::LoadStream(stream);
    if (buffer != nullptr && size > 0)
        std::memcpy(buffer, data.data(), std::min(data.size(), static_cast<size_t>(size)));
    return static_cast<int32_t>(std::min<size_t>(data.size(), INT32_MAX));
}

bool FileSpecIsValid(host::PDFileSpec fileSpec)
{
    fz_context* ctx = MuCtx();
    pdf_obj* spec = FindRefTarget(fileSpec).obj;
    // A bare string counts as valid even when empty, while a dictionary needs a non-empty path or
    // an embedded stream.
    if (pdf_is_string(ctx, spec))
        return true;
    return pdf_is_dict(ctx, spec) && (!PathText(spec).empty() || EmbeddedStream(spec) != nullptr);
}

host::PDFileSpec FileSpecFromCosObj(host::CosObj obj)
{
    // Only the handle's type changes; whether the object is a file specification is for
    // FileSpecIsValid to tell.
    return host::RefCast<host::PDFileSpec>(obj);
}

int32_t FileSpecDIPath(host::PDFileSpec fileSpec, char* buffer, int32_t size)
{
    return CopyHostText(PathText(FindRefTarget(fileSpec).obj), buffer, size);
}

int32_t FileSpecDescription(host::PDFileSpec fileSpec, char* buffer, int32_t size)
{
    fz_context* ctx = MuCtx();
    pdf_obj* desc = pdf_dict_get(ctx, FindRefTarget(fileSpec).obj, PDF_NAME(Desc));
    return CopyHostText(pdf_is_string(ctx, desc) ? PDFTextToUtf8(KeyBytes(desc)) : std::string(), buffer, size);
}

void FileSpecSetDescription(host::PDFileSpec fileSpec, const char* text)
{
    CosTarget spec = NeedRefDict(fileSpec, "FileSpecSetDescription", "file specification");
    // Null or empty text removes the entry instead of storing an empty string. FileSpecDescription
    // then gives empty text.
    if (text == nullptr || *text == '\0') {
        mu::DictDel(spec.obj, PDF_NAME(Desc));
        return;
    }
    MuObj desc = NewTextString(SanitizeUtf8(text));
    mu::DictPut(spec.obj, PDF_NAME(Desc), desc.Get());
}

host::CosObj FileSpecCosObj(host::PDFileSpec fileSpec)
{
    return host::RefCast<host::CosObj>(fileSpec);
}

// --- Portfolio ----------------------------------------------------------------

pdf_obj* Collection(Document& doc, bool create)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = CatalogOf(doc);
    pdf_obj* collection = pdf_dict_get(ctx, catalog, PDF_NAME(Collection));
    // An entry that is not a dictionary counts as absent: it gives null when create is false and
    // is overwritten when create is true.
    if (pdf_is_dict(ctx, collection) || !create)
        return pdf_is_dict(ctx, collection) ? collection : nullptr;
    if (catalog == nullptr)
        Raise(host::kErrPDFBadObject, "the document has no catalog");
    MuObj fresh = mu::NewDict(doc.Pdf(), 3);
    mu::DictPut(fresh.Get(), PDF_NAME(Type), PDF_NAME(Collection));
    mu::DictPut(fresh.Get(), PDF_NAME(View), PDF_NAME(D));
    // The collection is added as its own object and the catalog gets the reference. The result is
    // then read through the catalog, so it stays valid after the local handles are gone.
    MuObj ref = mu::AddObject(doc.Pdf(), fresh.Get());
    mu::DictPut(catalog, PDF_NAME(Collection), ref.Get());
    return pdf_dict_get(ctx, catalog, PDF_NAME(Collection));
}

host::CosObj DocCollection(host::PDDoc handle, bool create)
{
    Document& doc = Documents().Get(handle);
    return doc.CosRef(Collection(doc, create));
}

void DocSetCollectionField(host::PDDoc handle, const char* key, const char* displayName, host::ASAtom subtype,
                           int32_t order, bool visible)
{
    Document& doc = Documents().Get(handle);
    if (key == nullptr || *key == '\0')
        RaiseBadParameter("DocSetCollectionField", "no field key");
    // The key and subtype are checked before Collection is asked to create anything, so a refused
    // call does not turn the document into a portfolio.
    std::string subtypeName = AtomText(subtype);
    if (subtypeName.empty())
        RaiseBadParameter("DocSetCollectionField", "no field subtype");
    fz_context* ctx = MuCtx();
    pdf_obj* collection = Collection(doc, true);
    pdf_obj* schema = pdf_dict_get(ctx, collection, PDF_NAME(Schema));
    if (!pdf_is_dict(ctx, schema)) {
        MuObj fresh = mu::NewDict(doc.Pdf(), 4);
        MuObj type = mu::NewName("CollectionSchema");
        mu::DictPut(fresh.Get(), PDF_NAME(Type), type.Get());
        mu::DictPut(collection, PDF_NAME(Schema), fresh.Get());
        schema = pdf_dict_get(ctx, collection, PDF_NAME(Schema));
    }
    // The field is built afresh and replaces one already stored under the same key. Nothing is
    // carried over, so a caller has to pass all its settings again.
    MuObj field = mu::NewDict(doc.Pdf(), 5);
    MuObj type = mu::NewName("CollectionField");
    mu::DictPut(field.Get(), PDF_NAME(Type), type.Get());
    MuObj subtypeObj = mu::NewName(subtypeName.c_str());
    mu::DictPut(field.Get(), PDF_NAME(Subtype), subtypeObj.Get());
    // Only a null display name falls back to the key; an empty one is stored as it is.
    MuObj name = NewTextString(SanitizeUtf8(displayName != nullptr ? displayName : key));
    mu::DictPut(field.Get(), PDF_NAME(N), name.Get());
    // A negative order leaves out the O entry, while 0 is a real position and is written.
    if (order >= 0) {
        MuObj number = mu::NewInt(order);
        mu::DictPut(field.Get(), PDF_NAME(O), number.Get());
    }
    mu::DictPut(field.Get(), PDF_NAME(V), visible ? PDF_TRUE : PDF_FALSE);
    MuObj keyName = mu::NewName(key);
    mu::DictPut(schema, keyName.Get(), field.Get());
}

void FileSpecSetItemValue(host::PDFileSpec fileSpec, const char* key, host::CosObj value)
{
    CosTarget spec = NeedRefDict(fileSpec, "FileSpecSetItemValue", "file specification");
    if (key == nullptr || *key == '\0')
        RaiseBadParameter("FileSpecSetItemValue", "no item key");
    fz_context* ctx = MuCtx();
    MuObj keyName = mu::NewName(key);
    pdf_obj* item = pdf_dict_get(ctx, spec.obj, PDF_NAME(CI));
    // A null value removes the key. Without an item dictionary there is nothing to remove, and
    // none is created.
    if (value.IsNull()) {
        if (pdf_is_dict(ctx, item))
            mu::DictDel(item, keyName.Get());
        return;
    }
    // The value is prepared before the CI dictionary is created, so if this step raises, no empty
    // dictionary is left in the specification.
    MuObj stored = ValueForPut(*spec.doc, ResolveCos(value), "FileSpecSetItemValue");
    if (!pdf_is_dict(ctx, item)) {
        MuObj fresh = mu::NewDict(spec.doc->Pdf(), 2);
        MuObj type = mu::NewName("CollectionItem");
        mu::DictPut(fresh.Get(), PDF_NAME(Type), type.Get());
        mu::DictPut(spec.obj, PDF_NAME(CI), fresh.Get());
        item = pdf_dict_get(ctx, spec.obj, PDF_NAME(CI));
    }
    mu::DictPut(item, keyName.Get(), stored.Get());
}

}  // namespace

PDFHOST_AREA(PDModelFileSpecs)
{
    registry.Register(PD::FileSpecFromPath, &FileSpecFromPath);
    registry.Register(PD::FileSpecNewEmbedded, &FileSpecNewEmbedded);
    registry.Register(PD::FileSpecSetEmbeddedData, &FileSpecSetEmbeddedData);
    registry.Register(PD::FileSpecEmbeddedParams, &FileSpecEmbeddedParams);
    registry.Register(PD::FileSpecEmbeddedData, &FileSpecEmbeddedData);
    registry.Register(PD::FileSpecIsValid, &FileSpecIsValid);
    registry.Register(PD::FileSpecFromCosObj, &FileSpecFromCosObj);
    registry.Register(PD::FileSpecDIPath, &FileSpecDIPath);
    registry.Register(PD::FileSpecDescription, &FileSpecDescription);
    registry.Register(PD::FileSpecSetDescription, &FileSpecSetDescription);
    registry.Register(PD::FileSpecCosObj, &FileSpecCosObj);
    registry.Register(PD::DocCollection, &DocCollection);
    registry.Register(PD::DocSetCollectionField, &DocSetCollectionField);
    registry.Register(PD::FileSpecSetItemValue, &FileSpecSetItemValue);
}

}  // namespace pdfhost
