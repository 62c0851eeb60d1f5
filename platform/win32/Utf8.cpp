/*
 * Turns code points into UTF-8 bytes and back, one character at a time. The decoder returns the
 * number of bytes it used, or 0 for a malformed sequence, and IsValidUtf8 walks a text by adding
 * up those sizes.
 */
#include "win32/Utf8.h"

namespace win32 {

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Surrogates and values past the Unicode range have no UTF-8 form, so the replacement
    // character is written instead.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kUtf8Replacement;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits give 3, the lower six give 0x29.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t DecodeUtf8(const char* text, std::size_t length, std::size_t index, char32_t& codePoint,
                       Utf8Rules rules)
{
    // Set first, so each failing return leaves the replacement character behind.
    codePoint = kUtf8Replacement;
    if (index >= length)
        return 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[index + k]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 only ever start an overlong two-byte form; F5 and above
    // start values beyond any the four-byte forms are allowed to hold.
    std::size_t size;
    char32_t value;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // Written as a subtraction so that it cannot overflow; index is known to be below length here.
    if (size > length - index)
        return 0;
    for (std::size_t k = 1; k < size; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(k) & 0x3F);
    }
    // E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach, and ED A0 80 to the
    // surrogate D800. Strict refuses both; without it they pass.
    if (rules == Utf8Rules::Strict &&
        (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
        return 0;
    codePoint = value;
    return size;
}

bool IsValidUtf8(std::string_view text)
{
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The zero check is also what keeps the loop from standing still. An empty text is valid.
        std::size_t size = DecodeUtf8(text, i, codePoint);
        if (size == 0)
            return false;
        i += size;
    }
    return true;
}

}  // namespace win32
