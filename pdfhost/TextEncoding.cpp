/*
 * Converts text between UTF-8, UTF-16 and two single-byte encodings, PDFDocEncoding and
 * Windows-1252. Conversions work through single code points: input units are decoded to a
 * char32_t, which is then appended in the target encoding. Each table of a single-byte encoding
 * serves both directions, read by index when decoding and searched by value when encoding, so a
 * changed entry alters both. Undefined bytes, malformed UTF-8 and lone surrogates become U+FFFD,
 * while a character the single-byte target lacks becomes a question mark and is reported through
 * an optional flag.
 */
#include "internal/TextEncoding.h"

#include <cstdint>

#include "win32/Utf8.h"

namespace pdfhost {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// PDFDocEncoding where it differs from Latin-1 (0 = undefined).
const char16_t kPDFDocHigh[0x20] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,  // 80
    0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,  // 88
    0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,  // 90
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000,  // 98
};
const char16_t kPDFDocLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};  // 18-1F

// Windows-1252 0x80-0x9F (0 = undefined).
const char16_t kWindows1252High[0x20] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

// Bytes in the table ranges are looked up by their distance from the range's start: 0x92 reads
// entry 0x12 and gives U+2122. Bytes outside the special cases are their own Latin-1 code point.
char32_t PDFDocToUnicode(unsigned char byte)
{
    if (byte >= 0x18 && byte <= 0x1F)
        return kPDFDocLow[byte - 0x18];
    if (byte >= 0x80 && byte <= 0x9F)
        return kPDFDocHigh[byte - 0x80] ? kPDFDocHigh[byte - 0x80] : kReplacement;
    if (byte == 0xA0)
        return 0x20AC;
    if (byte == 0x7F)
        return kReplacement;
    return byte;
}

// Decodes one UTF-8 sequence at text[i]; advances i. An invalid sequence
// gives U+FFFD and advances by one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    char32_t c = 0;
    size_t length = win32::DecodeUtf8(text, i, c);
    // The advance is at least one byte even when nothing was decoded; the callers' loops have no
    // other step and would not end without it.
    i += length != 0 ? length : 1;
    return c;
}

// Code points above U+FFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// toByte returns the byte for a code point, or a negative number when there is none. lossless may
// be null; otherwise it is set on every call, true first and false at the first replaced
// character.
template <class Lookup>
std::string EncodeSingleByte(std::string_view text, Lookup toByte, bool* lossless)
{
    std::string out;
    out.reserve(text.size());
    if (lossless)
        *lossless = true;
    for (size_t i = 0; i < text.size();) {
        char32_t c = DecodeUtf8(text, i);
        int byte = toByte(c);
        if (byte < 0) {
            byte = '?';
            if (lossless)
                *lossless = false;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace

std::string SanitizeUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        win32::AppendUtf8(out, DecodeUtf8(text, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        AppendUtf16(out, DecodeUtf8(text, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts only with a low one right after it: 0xD83D 0xDE00 joins to
        // U+1F600, and the extra step of i skips the second unit. Any other surrogate is replaced.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        win32::AppendUtf8(out, c);
    }
    return out;
}

std::string PDFTextToUtf8(std::string_view bytes)
{
    // The casts matter where char is signed: a stored 0xFE would otherwise compare as a negative
    // number and the mark would be missed.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
        return Utf16ToUtf8(units);
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return SanitizeUtf8(bytes.substr(3));
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes)
        win32::AppendUtf8(out, PDFDocToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

std::string Utf8ToPDFDoc(std::string_view text, bool* lossless)
{
    return EncodeSingleByte(text, [](char32_t c) -> int {
        // Code points 0x18 to 0x1F and 0x7F to 0xA0 may not pass through as themselves, since
        // those bytes stand for other characters or none. They fall to the table searches and,
        // unmatched, to -1.
        if (c < 0x18 || (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD))
            return static_cast<int>(c);
        if (c == 0xAD)
            return 0xAD;
        for (int k = 0; k < 8; ++k)
            if (kPDFDocLow[k] == c)
                return 0x18 + k;
        for (int k = 0; k < 0x20; ++k)
            if (kPDFDocHigh[k] != 0 && kPDFDocHigh[k] == c)
                return 0x80 + k;
        if (c == 0x20AC)
            return 0xA0;
        return -1;
    }, lossless);
}

std::string Utf8ToUtf16BEWithMark(std::string_view text)
{
    std::u16string units = Utf8ToUtf16(text);
    std::string out = "\xFE\xFF";
    // High byte first, as the mark announces: U+20AC is written as 20 AC.
    for (char16_t unit : units) {
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view text, bool* lossless)
{
    return EncodeSingleByte(text, [](char32_t c) -> int {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return static_cast<int>(c);
        for (int k = 0; k < 0x20; ++k)
            if (kWindows1252High[k] != 0 && kWindows1252High[k] == c)
                return 0x80 + k;
        return -1;
    }, lossless);
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        unsigned char b = static_cast<unsigned char>(byte);
        char32_t c = b;
        if (b >= 0x80 && b <= 0x9F)
            c = kWindows1252High[b - 0x80] ? kWindows1252High[b - 0x80] : kReplacement;
        win32::AppendUtf8(out, c);
    }
    return out;
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text is longer than maxBytes here, so text[end] is in range. For the four bytes 61 E2 82 AC
    // and a limit of 3, end steps from 3 to 1 and the three-byte character is left out whole.
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

}  // namespace pdfhost
