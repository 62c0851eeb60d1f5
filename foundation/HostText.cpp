/*
 * Converts text among PDF strings, Cos strings, host text objects and 8-bit host text, and passes
 * messages through the host's current error. CosStringToHostText and SetErrorText catch host
 * errors in a frame of their own; the others leave them to the caller's frame. RaiseErrorText
 * makes a message current, and GetHostErrorText and AlertHostError read the current one back.
 */
#include "HostText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/Cos.h"
#include "host/ExceptionFrame.h"
#include "host/HostError.h"
#include "host/HostHolders.h"
#include "host/PDModel.h"

namespace {

// How far a PDF text is searched for its terminator.
const int32_t kMaxPDFTextBytes = 4028;

// Room for 8-bit host text made of length bytes of PDF text: the host
// encoding is UTF-8, where one byte of PDFDocEncoding can take three.
int32_t HostTextRoom(int32_t length)
{
    // A length of 4 gives 22 bytes. UTF-16 text fits as well, since one two-byte unit takes at
    // most three bytes in UTF-8.
    return 3 * length + 10;
}

}  // namespace

host::ASText HostTextToASText(const char* text)
{
    host::ASText result = host::ASExtra::TextNew();
    host::ASExtra::TextSetEncoded(result, text != nullptr ? text : "", host::ASExtra::ScriptEncoding(0));
    return result;
}

const char* ASTextToHostText(host::ASText text)
{
    if (host::IsNull(text))
        return nullptr;
    return host::ASExtra::TextAsEncoded(text, host::ASExtra::ScriptEncoding(0));
}

bool HasUTF16BEMark(const char* text)
{
    // The casts matter where char is signed: 0xFE would then read as a negative number and never
    // match. The second byte is read only after the first matched, so an empty text is not read
    // past its end.
    return text != nullptr && static_cast<unsigned char>(text[0]) == 0xFE &&
           static_cast<unsigned char>(text[1]) == 0xFF;
}

bool PDFTextToHostText(const char* pdfText, CString& text)
{
    text.Empty();
    if (pdfText == nullptr)
        return false;
    int32_t length = -1;
    if (HasUTF16BEMark(pdfText)) {
        // Steps of two find only a whole zero unit. In FE FF 01 00 00 41 00 00 the zeros at
        // offsets 3 and 4 belong to two different characters, and the length is 6.
        for (int32_t i = 0; i + 1 < kMaxPDFTextBytes && length < 0; i += 2) {
            if (pdfText[i] == 0 && pdfText[i + 1] == 0)
                length = i;
        }
    } else {
        for (int32_t i = 0; i < kMaxPDFTextBytes && length < 0; ++i) {
            if (pdfText[i] == 0)
                length = i;
        }
    }
    // Still -1 when no terminator was found, so text of unknown length never reaches the host.
    if (length < 0)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(HostTextRoom(length)), 0);
    int32_t written = host::PDModel::PDFTextToHost(pdfText, length, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (written < 1)
        return false;
    // The count is capped one below the buffer's size, so a larger count from the host cannot make
    // the copy read beyond it.
    text = CString(buffer.data(), std::min(written, static_cast<int32_t>(buffer.size()) - 1));
    return true;
}

bool CosStringToHostText(host::CosObj cosString, CString& text)
{
    text.Empty();
    bool converted = false;
    const host::FrameResult result = host::RunInFrame([&] {
        int32_t length = 0;
        const char* bytes = host::Cos::StringBytes(cosString, &length);
        // A Cos string brings its own length, so no terminator is searched for and zero bytes
        // inside it do not end it.
        if (bytes != nullptr && length > 0) {
            std::vector<char> buffer(static_cast<std::size_t>(HostTextRoom(length)) + 1, 0);
            host::PDModel::PDFTextToHost(bytes, length, buffer.data(), static_cast<int32_t>(buffer.size()));
            text = buffer.data();
            converted = true;
        }
    });
    // Not a string, or one the host cannot convert: the answer is "no text".
    if (result.Failed())
        text.Empty();
    return result.Succeeded() && converted;
}

char* HostTextToPDFText(const char* text, bool unicode, int32_t& length)
{
    length = 0;
    if (text == nullptr)
        return nullptr;
    int32_t textLength = static_cast<int32_t>(std::strlen(text));
    // Five ASCII bytes get 36: as UTF-16 they need 10, plus 2 for the mark, and the zeroed rest
    // ends the text.
    int32_t size = 4 * textLength + 16;
    char* buffer = static_cast<char*>(host::AcroSupport::MemAlloc(static_cast<size_t>(size)));
    if (buffer == nullptr)
        host::Core::RaiseError(host::kErrNoMemory);
    // Owns the block during the conversion, so leaving early through an error frees it; Detach
    // then hands it to the caller.
    host::MemHolder held(buffer);
    std::memset(buffer, 0, static_cast<size_t>(size));
    length = host::PDModel::HostToPDFText(unicode, text, textLength, buffer, size);
    return held.Detach();
}

CString TakeHostMemoryText(char* memory)
{
    host::MemHolder held(memory);
    // The returned copy is made before the holder is destroyed, so the text is still there to be
    // read.
    return CString(held.IsNull() ? "" : held.Get());
}

void GetHostErrorText(CString& text)
{
    text = host::WholeErrorText(host::Core::CurrentErrorCode()).c_str();
}

void AlertHostError()
{
    host::ASErrorCode code = host::Core::CurrentErrorCode();
    if (!host::IsErrorCode(code))
        return;
    host::AcroView::AlertNote(host::WholeErrorText(code).c_str());
}

void RaiseErrorText(LPCSTR text)
{
    // Registering gives the text an error code, and raising that code is what lets later readers
    // find the text.
    host::Core::RaiseError(host::AcroSupport::RegisterErrorText(host::kErrorSeverity, text));
    // The host never returns from a raise; should it, the error still ends
    // the body.
    throw host::HostError(host::Core::CurrentErrorCode(), text);
}

bool SetErrorText(LPCSTR text)
{
    // The raise only makes the text current: the frame's result is not needed.
    (void)host::RunInFrame([&] { RaiseErrorText(text); });
    return false;
}
