// ASExtra: host text objects. 8-bit host text is UTF-8.
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/ASExtra.h"

#include <cstdlib>
#include <cstring>

namespace pdfhost {

namespace {

// Creates, reads, changes and destroys text objects that live in the current host's TextStore and
// are known to callers by handle. A call that takes a handle looks it up afresh, so nothing is
// cached here between calls. Incoming text is UTF-8 or PDF string bytes; it can be read back as
// UTF-8, UTF-16 or an allocated byte copy. Where a caller names an encoding, it is checked before
// the store is touched.
TextStore& Texts()
{
    return CurrentHost().texts;
}

void CheckEncoding(const char* operation, host::ASHostEncoding encoding)
{
    if (encoding != host::kHostEncodingUTF8)
        RaiseBadParameter(operation, "unknown host encoding " + std::to_string(encoding));
}

host::ASHostEncoding ScriptEncoding(int32_t)
{
    return host::kHostEncodingUTF8;
}

host::ASText TextNew()
{
    return Texts().New();
}

host::ASText TextFromEncoded(const char* text, host::ASHostEncoding encoding)
{
    CheckEncoding("TextFromEncoded", encoding);
    return Texts().New(text != nullptr ? text : "");
}

// A negative length means the bytes mark their own end: after FE FF that is a two-byte zero unit,
// otherwise the first zero byte. Null bytes give an empty text, whatever the length.
host::ASText TextFromPDFBytes(const char* bytes, int32_t length)
{
    if (bytes == nullptr)
        return Texts().New();
    size_t size = 0;
    if (length >= 0) {
        size = static_cast<size_t>(length);
    } else if (static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
        // Steps by whole units past the mark, since UTF-16 text holds single zero bytes. FE FF 00
        // 41 00 00 stops at size 4, where strlen would stop at 2.
        size = 2;
        while (bytes[size] != 0 || bytes[size + 1] != 0)
            size += 2;
    } else {
        size = std::strlen(bytes);
    }
    return Texts().New(PDFTextToUtf8(std::string_view(bytes, size)));
}

void TextDestroy(host::ASText text)
{
    if (text != host::ASText{})
        Texts().Destroy(text);
}

void TextSetEncoded(host::ASText text, const char* chars, host::ASHostEncoding encoding)
{
    CheckEncoding("TextSetEncoded", encoding);
    Texts().Get(text).SetUtf8(chars != nullptr ? chars : "");
}

void TextCopy(host::ASText target, host::ASText source)
{
    TextStore& texts = Texts();
    // Holds the source text in its own string, so that copying a text onto itself does not feed
    // SetUtf8 from the storage it replaces.
    std::string copy = texts.Get(source).Utf8();
    texts.Get(target).SetUtf8(copy);
}

const char16_t* TextUnicode(host::ASText text)
{
    return Texts().Get(text).Utf16();
}

// The pointer leads into the text object's own string: the caller must not free it, nor use it
// once the text is changed or destroyed.
const char* TextAsEncoded(host::ASText text, host::ASHostEncoding encoding)
{
    CheckEncoding("TextAsEncoded", encoding);
    return Texts().Get(text).Utf8().c_str();
}

// Hands over a malloc'd, zero-terminated block that the caller must free. The length leaves out
// the terminator and counts converted bytes: an e-acute is two bytes in UTF-8 but one here.
char* TextBytes(host::ASText text, int32_t* length)
{
    std::string bytes = Utf8ToWindows1252(Texts().Get(text).Utf8());
    char* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (buffer == nullptr)
        Raise(host::kErrNoMemory);
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    if (length != nullptr)
        *length = static_cast<int32_t>(bytes.size());
    return buffer;
}

bool TextIsEmpty(host::ASText text)
{
    return Texts().Get(text).IsEmpty();
}

void TextMakeEmpty(host::ASText text)
{
    Texts().Get(text).SetUtf8("");
}

}  // namespace

PDFHOST_AREA(ASExtraTexts)
{
    registry.Register(host::ASExtra::ScriptEncoding, &ScriptEncoding);
    registry.Register(host::ASExtra::TextNew, &TextNew);
    registry.Register(host::ASExtra::TextFromEncoded, &TextFromEncoded);
    registry.Register(host::ASExtra::TextFromPDFBytes, &TextFromPDFBytes);
    registry.Register(host::ASExtra::TextDestroy, &TextDestroy);
    registry.Register(host::ASExtra::TextSetEncoded, &TextSetEncoded);
    registry.Register(host::ASExtra::TextCopy, &TextCopy);
    registry.Register(host::ASExtra::TextUnicode, &TextUnicode);
    registry.Register(host::ASExtra::TextAsEncoded, &TextAsEncoded);
    registry.Register(host::ASExtra::TextBytes, &TextBytes);
    registry.Register(host::ASExtra::TextIsEmpty, &TextIsEmpty);
    registry.Register(host::ASExtra::TextMakeEmpty, &TextMakeEmpty);
}

}  // namespace pdfhost
