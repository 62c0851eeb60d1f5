#include "internal/TextCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace mfc_internal {

namespace {

locale_t Utf8Locale()
{
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

wint_t MapChar(wint_t ch, bool upper)
{
    if (ch < 0x80) {
        if (upper && ch >= 'a' && ch <= 'z')
            return ch - 'a' + 'A';
        if (!upper && ch >= 'A' && ch <= 'Z')
            return ch - 'A' + 'a';
        return ch;
    }
    locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(nullptr))
        return ch;
    return upper ? towupper_l(ch, locale) : towlower_l(ch, locale);
}

// Length of the valid UTF-8 sequence at i and its code point; 0 when invalid.
int DecodeAt(const std::string& text, std::size_t i, char32_t& cp)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int extra;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size())
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

void Encode(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string MapUtf8(const std::string& text, bool upper)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(MapChar(lead, upper)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        int length = DecodeAt(text, i, cp);
        if (length == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        Encode(out, static_cast<char32_t>(MapChar(static_cast<wint_t>(cp), upper)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::u16string MapUtf16(const std::u16string& text, bool upper)
{
    std::u16string out(text);
    for (char16_t& unit : out) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        wint_t mapped = MapChar(unit, upper);
        if (mapped <= 0xFFFF)
            unit = static_cast<char16_t>(mapped);
    }
    return out;
}

}  // namespace

std::string Utf8ToLower(const std::string& text)
{
    return MapUtf8(text, false);
}

std::string Utf8ToUpper(const std::string& text)
{
    return MapUtf8(text, true);
}

std::u16string Utf16ToLower(const std::u16string& text)
{
    return MapUtf16(text, false);
}

std::u16string Utf16ToUpper(const std::u16string& text)
{
    return MapUtf16(text, true);
}

}  // namespace mfc_internal
