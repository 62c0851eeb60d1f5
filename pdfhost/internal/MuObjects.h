// C++ forms of the engine's object calls that may throw: each runs inside
// Mu() and raises a host error (kErrPDFEngine, with what it was doing) when
// the engine fails, so C++ code between the calls may allocate and throw
// freely. New objects come back in an owning MuObj.
#pragma once

#include "internal/MuContext.h"

#include <string>
#include <string_view>

namespace pdfhost {

// Owns one reference to an engine object; drops it when it goes.
class MuObj {
public:
    MuObj() = default;
    explicit MuObj(pdf_obj* owned) : m_obj(owned) {}
    ~MuObj();
    MuObj(MuObj&& other) noexcept : m_obj(other.Release()) {}
    MuObj& operator=(MuObj&& other) noexcept;
    MuObj(const MuObj&) = delete;
    MuObj& operator=(const MuObj&) = delete;

    // Takes another reference to a borrowed object.
    static MuObj Keep(pdf_obj* borrowed);

    pdf_obj* Get() const { return m_obj; }
    pdf_obj* Release()
    {
        pdf_obj* obj = m_obj;
        m_obj = nullptr;
        return obj;
    }
    explicit operator bool() const { return m_obj != nullptr; }

private:
    pdf_obj* m_obj = nullptr;
};

namespace mu {

MuObj NewDict(pdf_document* doc, int capacity = 4);
MuObj NewArray(pdf_document* doc, int capacity = 4);
MuObj NewInt(int64_t value);
MuObj NewReal(double value);
MuObj NewName(const char* name);
MuObj NewString(std::string_view bytes);
// A reference to object num of doc (generation from its cross-reference).
MuObj NewIndirect(pdf_document* doc, int num);

// Makes obj a new indirect object; its reference.
MuObj AddObject(pdf_document* doc, pdf_obj* obj);
// A new free object number, to be filled with UpdateObject.
int CreateObject(pdf_document* doc);
void UpdateObject(pdf_document* doc, int num, pdf_obj* obj);

// The key's value in the dictionary or, when absent, in the nearest of its
// /Parent dictionaries (page tree, form fields) that has it; borrowed. Null
// when none has it, and when the /Parent chain loops or runs too deep (a
// damaged file), where the engine would throw.
pdf_obj* DictGetInheritable(pdf_obj* dict, pdf_obj* key);

// Dictionaries and arrays keep what they are given.
void DictPut(pdf_obj* dict, pdf_obj* key, pdf_obj* value);
void DictPuts(pdf_obj* dict, const char* key, pdf_obj* value);
void DictDel(pdf_obj* dict, pdf_obj* key);
void DictDels(pdf_obj* dict, const char* key);
void ArrayPush(pdf_obj* array, pdf_obj* value);
void ArrayPut(pdf_obj* array, int index, pdf_obj* value);
void ArrayInsert(pdf_obj* array, int index, pdf_obj* value);
void ArrayDelete(pdf_obj* array, int index);

// A copy of a direct object (nested direct objects copied too, references
// kept).
MuObj CopyDirect(pdf_obj* obj);

// Streams: decoded content, raw content (decrypted, still encoded).
std::string LoadStream(pdf_obj* stream);
std::string LoadRawStream(pdf_obj* stream);
// Replaces a stream's content; encoded: the bytes follow the stream's
// /Filter already, else the filters are removed.
void UpdateStream(pdf_document* doc, pdf_obj* stream, std::string_view bytes, bool encoded);
// The same with the bytes in an engine buffer, which this takes over (it is
// dropped whether the update succeeds or not); `what` names the work in the
// error raised.
void UpdateStream(pdf_document* doc, pdf_obj* stream, fz_buffer* bytes, bool encoded, const char* what);
// A new indirect stream with the bytes; dict (may be null) gives its keys.
MuObj AddStream(pdf_document* doc, std::string_view bytes, pdf_obj* dict, bool encoded);

// The name's text, or "" for anything else.
std::string NameText(pdf_obj* obj);
// PDF text of a string object as UTF-8 ("" for anything else).
std::string TextOf(pdf_obj* obj);

}  // namespace mu

}  // namespace pdfhost
