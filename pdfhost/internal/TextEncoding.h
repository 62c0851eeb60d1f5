// Conversions between the encodings the host meets: UTF-8 (8-bit host
// text), UTF-16, PDF text (PDFDocEncoding, or UTF-16BE / UTF-8 with mark)
// and Windows-1252 (WinAnsi fonts). Invalid input becomes U+FFFD; nothing
// here ever cuts a UTF-8 sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win32/Utf8.h"

namespace pdfhost {

using win32::IsValidUtf8;
// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// PDF text bytes to UTF-8: UTF-16BE after FE FF, UTF-8 after EF BB BF,
// PDFDocEncoding otherwise.
std::string PDFTextToUtf8(std::string_view bytes);
// UTF-8 to PDFDocEncoding; characters it lacks become '?' and clear
// *lossless when given.
std::string Utf8ToPDFDoc(std::string_view text, bool* lossless = nullptr);
// UTF-8 to UTF-16BE with its mark FE FF.
std::string Utf8ToUtf16BEWithMark(std::string_view text);

// UTF-8 to Windows-1252; characters it lacks become '?' and clear
// *lossless when given.
std::string Utf8ToWindows1252(std::string_view text, bool* lossless = nullptr);
std::string Windows1252ToUtf8(std::string_view bytes);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary (UTF-8).
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

}  // namespace pdfhost
