// PDModel: translations between PDF text (PDFDocEncoding, or UTF-16BE with
// its mark) and 8-bit host text (UTF-8).
#include "internal/Errors.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <cstring>
#include <string>

namespace pdfhost {

namespace {

// The length of PDF text given without one: up to the first 16-bit zero
// after a UTF-16BE mark, else up to the first zero byte.
size_t MeasurePdfText(const char* text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        size_t length = 2;
        while (bytes[length] != 0 || bytes[length + 1] != 0)
            length += 2;
        return length;
    }
    return std::strlen(text);
}

int32_t PDFTextToHost(const char* pdfText, int32_t length, char* buffer, int32_t size)
{
    std::string utf8;
    if (pdfText != nullptr) {
        size_t count = length < 0 ? MeasurePdfText(pdfText) : static_cast<size_t>(length);
        utf8 = PDFTextToUtf8(std::string_view(pdfText, count));
    }
    if (buffer == nullptr || size <= 0)
        return static_cast<int32_t>(utf8.size());
    size_t written = Utf8PrefixLength(utf8, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, utf8.data(), written);
    buffer[written] = '\0';
    return static_cast<int32_t>(written);
}

// How much of UTF-16BE text fits in room bytes without parting a surrogate
// pair.
size_t Utf16PrefixLength(const std::string& bytes, size_t room)
{
    size_t length = std::min(bytes.size(), room) & ~static_cast<size_t>(1);
    if (length >= 4 && length < bytes.size()) {
        unsigned char high = static_cast<unsigned char>(bytes[length - 2]);
        if (high >= 0xD8 && high <= 0xDB)
            length -= 2;
    }
    return length;
}

int32_t HostToPDFText(bool unicode, const char* text, int32_t length, char* buffer, int32_t size)
{
    std::string utf8;
    if (text != nullptr)
        utf8.assign(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    std::string pdfText = unicode ? Utf8ToUtf16BEWithMark(utf8) : Utf8ToPDFDoc(utf8);
    if (buffer == nullptr || size <= 0)
        return static_cast<int32_t>(pdfText.size());
    size_t room = static_cast<size_t>(size);
    size_t written;
    if (unicode) {
        // Room for a 16-bit terminator when the buffer has it.
        written = Utf16PrefixLength(pdfText, room >= 4 ? room - 2 : room);
        std::memcpy(buffer, pdfText.data(), written);
        for (size_t k = written; k < room && k < written + 2; ++k)
            buffer[k] = '\0';
    } else {
        written = std::min(pdfText.size(), room - 1);
        std::memcpy(buffer, pdfText.data(), written);
        buffer[written] = '\0';
    }
    return static_cast<int32_t>(written);
}

}  // namespace

PDFHOST_AREA(PDModelTextTranslation)
{
    namespace PD = host::PDModel;
    registry.Register(PD::PDFTextToHost, &PDFTextToHost);
    registry.Register(PD::HostToPDFText, &HostToPDFText);
}

}  // namespace pdfhost
