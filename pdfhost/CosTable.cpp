// Cos: PDF objects. Objects are 8-byte references of their document (see
// DocumentStore.h); keys are atoms of the key texts.
#include "internal/DecodedReadStream.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/MuObjects.h"
#include "internal/ObjectGrafter.h"
#include "internal/TableRegistry.h"

#include "host/Cos.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <vector>

namespace pdfhost {

namespace {

// The object of a reference that must not be null.
CosTarget Need(host::CosObj ref, const char* operation)
{
    if (ref.IsNull())
        RaiseBadParameter(operation, "the null object");
    return ResolveCos(ref);
}

// The dictionary of a dictionary or stream reference.
CosTarget NeedDict(host::CosObj ref, const char* operation)
{
    CosTarget target = Need(ref, operation);
    if (!pdf_is_dict(MuCtx(), target.obj))
        Raise(host::kErrPDFBadObject, std::string(operation) + ": not a dictionary");
    return target;
}

CosTarget NeedArray(host::CosObj ref, const char* operation)
{
    CosTarget target = Need(ref, operation);
    if (!pdf_is_array(MuCtx(), target.obj))
        Raise(host::kErrPDFBadObject, std::string(operation) + ": not an array");
    return target;
}

bool IsStream(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    bool stream = false;
    if (pdf_is_indirect(ctx, obj))
        Mu(ctx, "reading an object", [&] { stream = pdf_is_stream(ctx, obj) != 0; });
    return stream;
}

CosTarget NeedStream(host::CosObj ref, const char* operation)
{
    CosTarget target = Need(ref, operation);
    if (!IsStream(target.obj))
        Raise(host::kErrPDFBadObject, std::string(operation) + ": not a stream");
    return target;
}

const char* KeyText(host::ASAtom key, const char* operation)
{
    const char* text = CurrentHost().atoms.Text(key);
    if (text == nullptr || *text == '\0')
        RaiseBadParameter(operation, "no key atom " + std::to_string(key));
    return text;
}

// The value to store: null for the null reference; raises for an object of
// another document.
pdf_obj* ValueFor(Document& doc, host::CosObj value, const char* operation)
{
    if (value.IsNull())
        return nullptr;
    CosTarget target = ResolveCos(value);
    if (target.doc != &doc)
        RaiseBadParameter(operation, "the value belongs to another document");
    return target.obj;
}

// The reference of a new object, made indirect when asked.
host::CosObj Finish(Document& doc, MuObj obj, bool indirect)
{
    if (indirect) {
        MuObj ref = mu::AddObject(doc.Pdf(), obj.Get());
        return doc.CosRef(ref.Get());
    }
    return doc.CosRef(obj.Get());
}

int32_t ClampToInt32(double value)
{
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// --- Objects -----------------------------------------------------------------

int32_t ObjType(host::CosObj ref)
{
    if (ref.IsNull())
        return host::kCosNull;
    pdf_obj* obj = ResolveCos(ref).obj;
    fz_context* ctx = MuCtx();
    if (IsStream(obj))
        return host::kCosStream;
    if (pdf_is_int(ctx, obj))
        return host::kCosInteger;
    if (pdf_is_real(ctx, obj))
        return host::kCosFixed;
    if (pdf_is_bool(ctx, obj))
        return host::kCosBoolean;
    if (pdf_is_name(ctx, obj))
        return host::kCosName;
    if (pdf_is_string(ctx, obj))
        return host::kCosString;
    if (pdf_is_dict(ctx, obj))
        return host::kCosDict;
    if (pdf_is_array(ctx, obj))
        return host::kCosArray;
    return host::kCosNull;
}

bool ObjEqual(host::CosObj a, host::CosObj b)
{
    if (a == b)
        return true;
    if (a.IsNull() || b.IsNull() || !IsDirectRef(a) || !IsDirectRef(b))
        return false;
    int32_t type = ObjType(a);
    if (type != ObjType(b) || type == host::kCosDict || type == host::kCosArray)
        return false;
    return pdf_objcmp(MuCtx(), ResolveCos(a).obj, ResolveCos(b).obj) == 0;
}

bool ObjIsIndirect(host::CosObj ref)
{
    if (ref.IsNull())
        return false;
    ResolveCos(ref);
    return !IsDirectRef(ref);
}

host::CosDoc ObjCosDoc(host::CosObj ref)
{
    if (ref.IsNull())
        return host::CosDoc{};
    return ResolveCos(ref).doc->CosDocHandle();
}

host::CosObj NullObj()
{
    return host::CosObj{};
}

int32_t ObjNumber(host::CosObj ref)
{
    if (ref.IsNull())
        return 0;
    ResolveCos(ref);
    return IsDirectRef(ref) ? 0 : static_cast<int32_t>(ref.b);
}

// --- New objects ---------------------------------------------------------------

host::CosObj NewInteger(host::CosDoc cosDoc, bool indirect, int32_t value)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Finish(doc, mu::NewInt(value), indirect);
}

host::CosObj NewFixed(host::CosDoc cosDoc, bool indirect, host::ASFixed value)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Finish(doc, mu::NewReal(value / 65536.0), indirect);
}

host::CosObj NewBoolean(host::CosDoc cosDoc, bool indirect, bool value)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Finish(doc, MuObj::Keep(value ? PDF_TRUE : PDF_FALSE), indirect);
}

host::CosObj NewName(host::CosDoc cosDoc, bool indirect, host::ASAtom name)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Finish(doc, mu::NewName(KeyText(name, "NewName")), indirect);
}

host::CosObj NewString(host::CosDoc cosDoc, bool indirect, const char* bytes, int32_t length)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("NewString", "length " + std::to_string(length));
    return Finish(doc, mu::NewString(std::string_view(bytes != nullptr ? bytes : "", static_cast<size_t>(length))),
                  indirect);
}

host::CosObj NewArray(host::CosDoc cosDoc, bool indirect, int32_t count)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    if (count < 0 || count > 1000000)
        RaiseBadParameter("NewArray", "count " + std::to_string(count));
    MuObj array = mu::NewArray(doc.Pdf(), count);
    for (int32_t i = 0; i < count; ++i)
        mu::ArrayPush(array.Get(), PDF_NULL);
    return Finish(doc, std::move(array), indirect);
}

host::CosObj NewDict(host::CosDoc cosDoc, bool indirect, int32_t sizeHint)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Finish(doc, mu::NewDict(doc.Pdf(), std::max(1, std::min(sizeHint, 1000))), indirect);
}

host::CosObj NewStream(host::CosDoc cosDoc, const char* bytes, int32_t length, host::CosObj attributes)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("NewStream", "length " + std::to_string(length));
    fz_context* ctx = MuCtx();
    MuObj dict;
    if (!attributes.IsNull()) {
        pdf_obj* source = ValueFor(doc, attributes, "NewStream");
        if (!pdf_is_dict(ctx, source))
            Raise(host::kErrPDFBadObject, "NewStream: the attributes are not a dictionary");
        dict = mu::CopyDirect(pdf_resolve_indirect(ctx, source));
        mu::DictDel(dict.Get(), PDF_NAME(Length));
        mu::DictDel(dict.Get(), PDF_NAME(Filter));
        mu::DictDel(dict.Get(), PDF_NAME(DecodeParms));
    }
    MuObj stream = mu::AddStream(doc.Pdf(), std::string_view(bytes != nullptr ? bytes : "", static_cast<size_t>(length)),
                                 dict.Get(), false);
    return doc.CosRef(stream.Get());
}

// --- Values -------------------------------------------------------------------

int32_t IntegerValue(host::CosObj ref)
{
    pdf_obj* obj = Need(ref, "IntegerValue").obj;
    fz_context* ctx = MuCtx();
    if (pdf_is_int(ctx, obj))
        return ClampToInt32(static_cast<double>(pdf_to_int64(ctx, obj)));
    if (pdf_is_real(ctx, obj))
        return ClampToInt32(std::trunc(pdf_to_real(ctx, obj)));
    Raise(host::kErrPDFBadObject, "IntegerValue: not a number");
}

host::ASFixed FixedValue(host::CosObj ref)
{
    pdf_obj* obj = Need(ref, "FixedValue").obj;
    fz_context* ctx = MuCtx();
    if (!pdf_is_number(ctx, obj))
        Raise(host::kErrPDFBadObject, "FixedValue: not a number");
    double value = pdf_is_int(ctx, obj) ? static_cast<double>(pdf_to_int64(ctx, obj)) : pdf_to_real(ctx, obj);
    return ClampToInt32(std::round(value * 65536.0));
}

bool BooleanValue(host::CosObj ref)
{
    pdf_obj* obj = Need(ref, "BooleanValue").obj;
    if (!pdf_is_bool(MuCtx(), obj))
        Raise(host::kErrPDFBadObject, "BooleanValue: not a boolean");
    return pdf_to_bool(MuCtx(), obj) != 0;
}

host::ASAtom NameAtom(host::CosObj ref)
{
    pdf_obj* obj = Need(ref, "NameAtom").obj;
    if (!pdf_is_name(MuCtx(), obj))
        Raise(host::kErrPDFBadObject, "NameAtom: not a name");
    return CurrentHost().atoms.FromText(pdf_to_name(MuCtx(), obj));
}

const char* StringBytes(host::CosObj ref, int32_t* length)
{
    pdf_obj* obj = Need(ref, "StringBytes").obj;
    fz_context* ctx = MuCtx();
    if (!pdf_is_string(ctx, obj))
        Raise(host::kErrPDFBadObject, "StringBytes: not a string");
    size_t size = 0;
    const char* bytes = pdf_to_string(ctx, obj, &size);
    if (length != nullptr)
        *length = static_cast<int32_t>(size);
    return bytes != nullptr ? bytes : "";
}

int32_t StringCopyBytes(host::CosObj ref, char* buffer, int32_t bufferSize)
{
    int32_t length = 0;
    const char* bytes = StringBytes(ref, &length);
    if (buffer != nullptr && bufferSize > 0)
        std::memcpy(buffer, bytes, static_cast<size_t>(std::min(length, bufferSize)));
    return length;
}

// --- Dictionaries ---------------------------------------------------------------

bool DictEnum(host::CosObj ref, host::CosDictEnumProc proc, void* client)
{
    CosTarget dict = NeedDict(ref, "DictEnum");
    if (proc == nullptr)
        RaiseBadParameter("DictEnum", "no procedure");
    // The entries are taken first, so the procedure may change the dictionary.
    fz_context* ctx = MuCtx();
    std::vector<std::pair<host::CosObj, host::CosObj>> entries;
    int length = pdf_dict_len(ctx, dict.obj);
    for (int i = 0; i < length; ++i)
        entries.emplace_back(dict.doc->CosRef(pdf_dict_get_key(ctx, dict.obj, i)),
                             dict.doc->CosRef(pdf_dict_get_val(ctx, dict.obj, i)));
    for (const auto& entry : entries)
        if (!proc(entry.first, entry.second, client))
            return false;
    return true;
}

host::CosObj DictGet(host::CosObj ref, host::ASAtom key)
{
    CosTarget dict = NeedDict(ref, "DictGet");
    return dict.doc->CosRef(pdf_dict_gets(MuCtx(), dict.obj, KeyText(key, "DictGet")));
}

void DictPut(host::CosObj ref, host::ASAtom key, host::CosObj value)
{
    CosTarget dict = NeedDict(ref, "DictPut");
    const char* text = KeyText(key, "DictPut");
    dict.doc->DictEdited(text);
    pdf_obj* obj = ValueFor(*dict.doc, value, "DictPut");
    if (obj == nullptr)
        mu::DictDels(dict.obj, text);
    else
        mu::DictPuts(dict.obj, text, obj);
}

void DictRemove(host::CosObj ref, host::ASAtom key)
{
    CosTarget dict = NeedDict(ref, "DictRemove");
    const char* text = KeyText(key, "DictRemove");
    dict.doc->DictEdited(text);
    mu::DictDels(dict.obj, text);
}

bool DictKnown(host::CosObj ref, host::ASAtom key)
{
    CosTarget dict = NeedDict(ref, "DictKnown");
    return pdf_dict_gets(MuCtx(), dict.obj, KeyText(key, "DictKnown")) != nullptr;
}

// --- Arrays ---------------------------------------------------------------------

void CheckIndex(const char* operation, int32_t index, int length, bool allowEnd)
{
    if (index < 0 || index > length || (index == length && !allowEnd))
        RaiseBadParameter(operation, "index " + std::to_string(index) + " of an array of " + std::to_string(length));
}

host::CosObj ArrayGet(host::CosObj ref, int32_t index)
{
    CosTarget array = NeedArray(ref, "ArrayGet");
    fz_context* ctx = MuCtx();
    CheckIndex("ArrayGet", index, pdf_array_len(ctx, array.obj), false);
    return array.doc->CosRef(pdf_array_get(ctx, array.obj, index));
}

void ArrayPut(host::CosObj ref, int32_t index, host::CosObj value)
{
    CosTarget array = NeedArray(ref, "ArrayPut");
    CheckIndex("ArrayPut", index, pdf_array_len(MuCtx(), array.obj), true);
    pdf_obj* obj = ValueFor(*array.doc, value, "ArrayPut");
    array.doc->ArrayEdited(array.obj, obj);
    mu::ArrayPut(array.obj, index, obj != nullptr ? obj : PDF_NULL);
}

void ArrayInsert(host::CosObj ref, int32_t index, host::CosObj value)
{
    CosTarget array = NeedArray(ref, "ArrayInsert");
    CheckIndex("ArrayInsert", index, pdf_array_len(MuCtx(), array.obj), true);
    pdf_obj* obj = ValueFor(*array.doc, value, "ArrayInsert");
    array.doc->ArrayEdited(array.obj, obj);
    mu::ArrayInsert(array.obj, index, obj != nullptr ? obj : PDF_NULL);
}

void ArrayRemove(host::CosObj ref, int32_t index)
{
    CosTarget array = NeedArray(ref, "ArrayRemove");
    CheckIndex("ArrayRemove", index, pdf_array_len(MuCtx(), array.obj), false);
    array.doc->ArrayEdited(array.obj, nullptr);
    mu::ArrayDelete(array.obj, index);
}

int32_t ArrayLength(host::CosObj ref)
{
    return pdf_array_len(MuCtx(), NeedArray(ref, "ArrayLength").obj);
}

// --- Streams --------------------------------------------------------------------

int32_t StreamLength(host::CosObj ref)
{
    CosTarget stream = NeedStream(ref, "StreamLength");
    fz_context* ctx = MuCtx();
    pdf_obj* length = pdf_dict_get(ctx, stream.obj, PDF_NAME(Length));
    if (pdf_is_int(ctx, length) && pdf_to_int64(ctx, length) >= 0)
        return ClampToInt32(static_cast<double>(pdf_to_int64(ctx, length)));
    return ClampToInt32(static_cast<double>(mu::LoadRawStream(stream.obj).size()));
}

host::CosObj StreamDict(host::CosObj ref)
{
    CosTarget stream = NeedStream(ref, "StreamDict");
    return stream.doc->CosRef(pdf_resolve_indirect(MuCtx(), stream.obj));
}

host::ASStream StreamOpenRead(host::CosObj ref, int32_t)
{
    CosTarget stream = ResolveCos(ref);
    if (stream.obj == nullptr || !IsStream(stream.obj))
        return host::ASStream{};
    // Decoded as it is read: a stream is never held whole in memory.
    std::unique_ptr<DecodedReadStream> decoded = DecodedReadStream::Open(stream.doc->Pdf(), stream.obj);
    if (!decoded)
        return host::ASStream{};
    return CurrentHost().files.AddStream(std::move(decoded));
}

void StreamSetData(host::CosObj ref, const char* bytes, int32_t length)
{
    CosTarget stream = NeedStream(ref, "StreamSetData");
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("StreamSetData", "length " + std::to_string(length));
    mu::UpdateStream(stream.doc->Pdf(), stream.obj,
                     std::string_view(bytes != nullptr ? bytes : "", static_cast<size_t>(length)), false);
}

// --- Cos documents ----------------------------------------------------------------

host::CosObj CosDocRoot(host::CosDoc cosDoc)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    fz_context* ctx = MuCtx();
    return doc.CosRef(pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root)));
}

void CosDocSetChanged(host::CosDoc cosDoc, bool changed)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    doc.SetFlags(changed ? doc.Flags() | 0x1u : doc.Flags() & ~0x1u);
}

host::CosObj CosDocObjByNumber(host::CosDoc cosDoc, int32_t number)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    fz_context* ctx = MuCtx();
    if (number <= 0 || number >= pdf_xref_len(ctx, doc.Pdf()))
        return host::CosObj{};
    return doc.CosRef(doc.IndirectRef(number));
}

// A copy of an object within its own document.
host::CosObj CopyWithin(Document& doc, pdf_obj* obj, bool indirect)
{
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_resolve_indirect(ctx, obj);
    MuObj copy = mu::CopyDirect(value);
    if (!indirect)
        return doc.CosRef(copy.Get());
    if (IsStream(obj)) {
        std::string raw = mu::LoadRawStream(obj);
        return doc.CosRef(mu::AddStream(doc.Pdf(), raw, copy.Get(), true).Get());
    }
    return doc.CosRef(mu::AddObject(doc.Pdf(), copy.Get()).Get());
}

host::CosObj ObjCopy(host::CosObj ref, host::CosDoc targetDoc, bool deep)
{
    Document& target = Documents().GetCosDoc(targetDoc);
    if (ref.IsNull())
        return host::CosObj{};
    CosTarget source = ResolveCos(ref);
    const bool indirect = !IsDirectRef(ref);
    if (source.doc == &target)
        return CopyWithin(target, source.obj, indirect);

    ObjectGrafter grafter(*source.doc, target);
    if (deep)
        return target.CosRef(grafter.Copy(source.obj).Get());
    fz_context* ctx = MuCtx();
    MuObj copy = grafter.CopyShallow(pdf_resolve_indirect(ctx, source.obj));
    if (!copy || !indirect)
        return target.CosRef(copy.Get());
    if (IsStream(source.obj)) {
        std::string raw = mu::LoadRawStream(source.obj);
        return target.CosRef(mu::AddStream(target.Pdf(), raw, copy.Get(), true).Get());
    }
    return target.CosRef(mu::AddObject(target.Pdf(), copy.Get()).Get());
}

}  // namespace

PDFHOST_AREA(CosObjects)
{
    namespace C = host::Cos;
    registry.Register(C::ObjEqual, &ObjEqual);
    registry.Register(C::ObjType, &ObjType);
    registry.Register(C::ObjIsIndirect, &ObjIsIndirect);
    registry.Register(C::DictEnum, &DictEnum);
    registry.Register(C::ObjCosDoc, &ObjCosDoc);
    registry.Register(C::NullObj, &NullObj);
    registry.Register(C::NewInteger, &NewInteger);
    registry.Register(C::NewFixed, &NewFixed);
    registry.Register(C::NewBoolean, &NewBoolean);
    registry.Register(C::NewName, &NewName);
    registry.Register(C::NewString, &NewString);
    registry.Register(C::NewArray, &NewArray);
    registry.Register(C::NewDict, &NewDict);
    registry.Register(C::NewStream, &NewStream);
    registry.Register(C::IntegerValue, &IntegerValue);
    registry.Register(C::FixedValue, &FixedValue);
    registry.Register(C::BooleanValue, &BooleanValue);
    registry.Register(C::NameAtom, &NameAtom);
    registry.Register(C::StringBytes, &StringBytes);
    registry.Register(C::StringCopyBytes, &StringCopyBytes);
    registry.Register(C::DictGet, &DictGet);
    registry.Register(C::DictPut, &DictPut);
    registry.Register(C::DictRemove, &DictRemove);
    registry.Register(C::DictKnown, &DictKnown);
    registry.Register(C::ArrayGet, &ArrayGet);
    registry.Register(C::ArrayPut, &ArrayPut);
    registry.Register(C::ArrayInsert, &ArrayInsert);
    registry.Register(C::ArrayRemove, &ArrayRemove);
    registry.Register(C::ArrayLength, &ArrayLength);
    registry.Register(C::StreamLength, &StreamLength);
    registry.Register(C::StreamDict, &StreamDict);
    registry.Register(C::StreamOpenRead, &StreamOpenRead);
    registry.Register(C::StreamSetData, &StreamSetData);
    registry.Register(C::CosDocRoot, &CosDocRoot);
    registry.Register(C::CosDocSetChanged, &CosDocSetChanged);
    registry.Register(C::ObjNumber, &ObjNumber);
    registry.Register(C::CosDocObjByNumber, &CosDocObjByNumber);
    registry.Register(C::ObjCopy, &ObjCopy);
}

}  // namespace pdfhost
