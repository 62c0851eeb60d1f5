/*
 * Wraps the engine's object calls so that C++ code can use them without handling the engine's
 * exceptions or counting references by hand. Calls that make, change or load objects run in a
 * lambda under Mu or MuTry, with the result in a local declared outside it, since the engine
 * throws by longjmp. New objects come back as MuObj, which drops its reference when destroyed; a
 * plain pdf_obj pointer passed in or returned is borrowed. Stream bytes travel through a temporary
 * fz_buffer.
 */
#include "internal/MuObjects.h"

#include "internal/TextEncoding.h"

namespace pdfhost {

MuObj::~MuObj()
{
    pdf_drop_obj(MuCtx(), m_obj);
}

MuObj& MuObj::operator=(MuObj&& other) noexcept
{
    // Without this test, assigning an object to itself would drop the reference it is about to
    // take back.
    if (this != &other) {
        pdf_drop_obj(MuCtx(), m_obj);
        m_obj = other.Release();
    }
    return *this;
}

// Takes a reference of its own, so the caller's borrowed pointer may go away while the MuObj still
// holds the object.
MuObj MuObj::Keep(pdf_obj* borrowed)
{
    return MuObj(pdf_keep_obj(MuCtx(), borrowed));
}

namespace mu {

namespace {

// A buffer copying the bytes; the caller drops it.
fz_buffer* CopyToBuffer(fz_context* ctx, std::string_view bytes, const char* what)
{
    fz_buffer* buffer = nullptr;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    Mu(ctx, what, [&] { buffer = fz_new_buffer_from_copied_data(ctx, data, size); });
    return buffer;
}

std::string TakeBuffer(fz_context* ctx, fz_buffer* buffer)
{
    unsigned char* data = nullptr;
    size_t size = fz_buffer_storage(ctx, buffer, &data);
    // The bytes belong to the buffer, so they are copied before it is dropped.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

}  // namespace

MuObj NewDict(pdf_document* doc, int capacity)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "making a dictionary", [&] { obj = pdf_new_dict(ctx, doc, capacity); });
    return MuObj(obj);
}

MuObj NewArray(pdf_document* doc, int capacity)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "making an array", [&] { obj = pdf_new_array(ctx, doc, capacity); });
    return MuObj(obj);
}

MuObj NewInt(int64_t value)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "making a number", [&] { obj = pdf_new_int(ctx, value); });
    return MuObj(obj);
}

MuObj NewReal(double value)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    // The engine takes reals as float, so a double can lose digits here: 16777217.0 becomes
    // 16777216.
    Mu(ctx, "making a number", [&] { obj = pdf_new_real(ctx, static_cast<float>(value)); });
    return MuObj(obj);
}

MuObj NewName(const char* name)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "making a name", [&] { obj = pdf_new_name(ctx, name); });
    return MuObj(obj);
}

MuObj NewString(std::string_view bytes)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    const char* data = bytes.data();
    size_t size = bytes.size();
    Mu(ctx, "making a string", [&] { obj = pdf_new_string(ctx, data, size); });
    return MuObj(obj);
}

MuObj NewIndirect(pdf_document* doc, int num)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "referring to an object", [&] {
        // The reference carries the generation from the cross-reference entry, so that it matches
        // the object as the document numbers it; without an entry, 0 is used.
        pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
        obj = pdf_new_indirect(ctx, doc, num, entry != nullptr ? entry->gen : 0);
    });
    return MuObj(obj);
}

// Returns a reference to the new numbered object, not the value itself; put that reference in
// other objects to share the one copy.
MuObj AddObject(pdf_document* doc, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    pdf_obj* obj = nullptr;
    Mu(ctx, "adding an object", [&] { obj = pdf_add_object(ctx, doc, value); });
    return MuObj(obj);
}

// Only reserves a number: the object has no content until UpdateObject writes it, which allows
// references to it before it is built.
int CreateObject(pdf_document* doc)
{
    fz_context* ctx = MuCtx();
    int num = 0;
    Mu(ctx, "adding an object", [&] { num = pdf_create_object(ctx, doc); });
    return num;
}

void UpdateObject(pdf_document* doc, int num, pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "writing an object", [&] { pdf_update_object(ctx, doc, num, obj); });
}

pdf_obj* DictGetInheritable(pdf_obj* dict, pdf_obj* key)
{
    fz_context* ctx = MuCtx();
    pdf_obj* value = nullptr;
    MuFailure failure;
    if (!MuTry(ctx, [&] { value = pdf_dict_get_inheritable(ctx, dict, key); }, failure))
        return nullptr;  // a looping /Parent chain inherits nothing
    return value;
}

// The dictionary takes its own reference to the value, so the caller's MuObj may be destroyed
// after the call.
void DictPut(pdf_obj* dict, pdf_obj* key, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "writing a dictionary entry", [&] { pdf_dict_put(ctx, dict, key, value); });
}

void DictPuts(pdf_obj* dict, const char* key, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "writing a dictionary entry", [&] { pdf_dict_puts(ctx, dict, key, value); });
}

void DictDel(pdf_obj* dict, pdf_obj* key)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "removing a dictionary entry", [&] { pdf_dict_del(ctx, dict, key); });
}

void DictDels(pdf_obj* dict, const char* key)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "removing a dictionary entry", [&] { pdf_dict_dels(ctx, dict, key); });
}

void ArrayPush(pdf_obj* array, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "writing an array element", [&] { pdf_array_push(ctx, array, value); });
}

void ArrayPut(pdf_obj* array, int index, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "writing an array element", [&] { pdf_array_put(ctx, array, index, value); });
}

void ArrayInsert(pdf_obj* array, int index, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    // The engine takes the value before the index, the reverse of this function's order.
    Mu(ctx, "inserting an array element", [&] { pdf_array_insert(ctx, array, value, index); });
}

void ArrayDelete(pdf_obj* array, int index)
{
    fz_context* ctx = MuCtx();
    Mu(ctx, "removing an array element", [&] { pdf_array_delete(ctx, array, index); });
}

// Dictionaries and arrays nested directly in the object are copied too, so that a change to the
// copy does not reach the source.
MuObj CopyDirect(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    pdf_obj* copy = nullptr;
    Mu(ctx, "copying an object", [&] { copy = pdf_deep_copy_obj(ctx, obj); });
    return MuObj(copy);
}

// Gives the data after the stream's filters are undone; LoadRawStream gives it still encoded.
std::string LoadStream(pdf_obj* stream)
{
    fz_context* ctx = MuCtx();
    fz_buffer* buffer = nullptr;
    Mu(ctx, "reading a stream", [&] { buffer = pdf_load_stream(ctx, stream); });
    return TakeBuffer(ctx, buffer);
}

std::string LoadRawStream(pdf_obj* stream)
{
    fz_context* ctx = MuCtx();
    fz_buffer* buffer = nullptr;
    Mu(ctx, "reading a stream", [&] { buffer = pdf_load_raw_stream(ctx, stream); });
    return TakeBuffer(ctx, buffer);
}

void UpdateStream(pdf_document* doc, pdf_obj* stream, std::string_view bytes, bool encoded)
{
    UpdateStream(doc, stream, CopyToBuffer(MuCtx(), bytes, "writing a stream"), encoded, "writing a stream");
}

// Takes over the caller's reference to the buffer and drops it on both paths, so the caller must
// not use or drop it afterwards. MuTry is used in place of Mu so that the drop comes before the
// raise.
void UpdateStream(pdf_document* doc, pdf_obj* stream, fz_buffer* bytes, bool encoded, const char* what)
{
    fz_context* ctx = MuCtx();
    MuFailure failure;
    bool ok = MuTry(ctx, [&] { pdf_update_stream(ctx, doc, stream, bytes, encoded ? 1 : 0); }, failure);
    fz_drop_buffer(ctx, bytes);
    if (!ok)
        RaiseMuFailure(host::kErrPDFEngine, what, failure);
}

MuObj AddStream(pdf_document* doc, std::string_view bytes, pdf_obj* dict, bool encoded)
{
    fz_context* ctx = MuCtx();
    fz_buffer* buffer = CopyToBuffer(ctx, bytes, "making a stream");
    pdf_obj* stream = nullptr;
    MuFailure failure;
    bool ok = MuTry(ctx, [&] { stream = pdf_add_stream(ctx, doc, buffer, dict, encoded ? 1 : 0); }, failure);
    fz_drop_buffer(ctx, buffer);
    if (!ok)
        RaiseMuFailure(host::kErrPDFEngine, "making a stream", failure);
    return MuObj(stream);
}

std::string NameText(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    return pdf_is_name(ctx, obj) ? std::string(pdf_to_name(ctx, obj)) : std::string();
}

std::string TextOf(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_string(ctx, obj))
        return std::string();
    size_t length = 0;
    // The length is taken from the engine because PDF strings may hold zero bytes, as UTF-16 text
    // does.
    const char* bytes = pdf_to_string(ctx, obj, &length);
    return PDFTextToUtf8(std::string_view(bytes, length));
}

}  // namespace mu

}  // namespace pdfhost
