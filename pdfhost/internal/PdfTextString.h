// PDF text strings made from host text and read back, and the copying of
// host text into a caller's buffer, as the PDModel operations of actions,
// bookmarks, name trees, labels and file specifications use them.
#pragma once

#include "internal/MuObjects.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pdfhost {

// The PDF text bytes of host text (UTF-8): PDFDocEncoding when it holds
// every character, else UTF-16BE with its mark.
std::string PdfTextBytes(std::string_view utf8);
// A new string object of those bytes.
MuObj NewTextString(std::string_view utf8);

// The raw bytes of a string object, or the text of a name; empty for
// anything else.
std::string KeyBytes(pdf_obj* obj);
// The same bytes borrowed from the object: valid while it lives and is not
// changed. For comparing keys without copying them.
std::string_view KeyBytesView(pdf_obj* obj);

// Copies host text for an operation of the "length; with a buffer, at most
// size - 1 bytes and a terminator" kind: without a buffer (or with size
// 0) the whole length; with one, the bytes written, never cutting a UTF-8
// sequence.
int32_t CopyHostText(const std::string& utf8, char* buffer, int32_t size);

}  // namespace pdfhost
