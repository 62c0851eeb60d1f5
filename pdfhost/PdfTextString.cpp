/*
 * Encodes UTF-8 text as PDF string bytes, reads the raw bytes of string and name objects, and
 * copies text into caller-supplied buffers. PDFDocEncoding is used where it loses nothing and
 * cannot be mistaken for marked text, UTF-16BE otherwise.
 */
#include "internal/PdfTextString.h"

#include "internal/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

std::string PdfTextBytes(std::string_view utf8)
{
    bool lossless = true;
    std::string pdfDoc = Utf8ToPDFDoc(utf8, &lossless);
    // A text that begins like a byte-order mark must not be read as one.
    bool looksMarked = pdfDoc.compare(0, 2, "\xFE\xFF") == 0 || pdfDoc.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (lossless && !looksMarked)
        return pdfDoc;
    return Utf8ToUtf16BEWithMark(utf8);
}

MuObj NewTextString(std::string_view utf8)
{
    return mu::NewString(PdfTextBytes(utf8));
}

// The view borrows the engine's bytes, so it must not outlive obj; KeyBytes makes a copy. Objects
// of other kinds give an empty view.
std::string_view KeyBytesView(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_string(ctx, obj)) {
        size_t length = 0;
        const char* bytes = pdf_to_string(ctx, obj, &length);
        return std::string_view(bytes, length);
    }
    if (pdf_is_name(ctx, obj))
        return pdf_to_name(ctx, obj);
    return std::string_view();
}

std::string KeyBytes(pdf_obj* obj)
{
    return std::string(KeyBytesView(obj));
}

int32_t CopyHostText(const std::string& utf8, char* buffer, int32_t size)
{
    // With no buffer the full length is returned, so a caller can measure first.
    if (buffer == nullptr || size <= 0)
        return static_cast<int32_t>(std::min<size_t>(utf8.size(), INT32_MAX));
    // One byte is kept for the terminator: a size of 8 leaves at most 7 for text.
    size_t count = Utf8PrefixLength(utf8, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, utf8.data(), count);
    buffer[count] = '\0';
    return static_cast<int32_t>(count);
}

}  // namespace pdfhost
