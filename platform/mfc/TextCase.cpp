/*
 * Changes the case of UTF-8 and UTF-16 text one character at a time. Both walks end in MapChar,
 * which does ASCII by arithmetic and asks a C.UTF-8 locale about the rest, so the process's own
 * locale has no say. What cannot be decoded or mapped is copied as it stands.
 */
#include "internal/TextCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "win32/Utf8.h"

namespace mfc_internal {

namespace {

// The locale of the case mappings, made on first use and freed with the
// module that made it (each load of the plug-in has its own).
class CUtf8Locale {
public:
    CUtf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
    // A mapping after this (another static destructor) leaves text as it is.
    ~CUtf8Locale()
    {
        if (m_locale != static_cast<locale_t>(nullptr))
            freelocale(m_locale);
        m_locale = static_cast<locale_t>(nullptr);
    }
    CUtf8Locale(const CUtf8Locale&) = delete;
    CUtf8Locale& operator=(const CUtf8Locale&) = delete;

    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale;
};

locale_t Utf8Locale()
{
    static const CUtf8Locale locale;
    return locale.Get();
}

wint_t MapChar(wint_t ch, bool upper)
{
    // ASCII is settled before the locale is touched, so it still maps when the locale could not be
    // made; other characters then stay as they are.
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
        // A length of 0 means no valid sequence starts here. That one byte is copied and the walk
        // tries again at the next, so broken input keeps its bytes.
        std::size_t length = win32::DecodeUtf8(text, i, cp);
        if (length == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        // The mapped character may need fewer or more bytes than its source, which is why the
        // result is built apart from the input and i moves by the source's length.
        win32::AppendUtf8(out, static_cast<char32_t>(MapChar(static_cast<wint_t>(cp), upper)));
        i += length;
    }
    return out;
}

std::u16string MapUtf16(const std::u16string& text, bool upper)
{
    std::u16string out(text);
    for (char16_t& unit : out) {
        // Half of a surrogate pair is no character by itself, so characters above U+FFFF keep
        // their case here.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        wint_t mapped = MapChar(unit, upper);
        // A mapping that does not fit in one unit is dropped, so the text keeps its length.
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
