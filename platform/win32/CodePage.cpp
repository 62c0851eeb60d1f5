/*
 * Converts text between byte code pages and UTF-16 behind the Windows conversion calls. Both
 * directions first sort the code page into a charset, then take one of three routes: the UTF-8
 * routines, the single-byte mappings, or iconv through a descriptor opened for that one call. The
 * whole result is built in a local string before the caller's buffer is considered, so a buffer
 * that is too small is left untouched and a buffer size of 0 returns the needed length. The system
 * default code pages all stand for UTF-8, here and in what GetACP and GetOEMCP report.
 */
#include "win32/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win32/Utf8.h"
#include "win32/WinError.h"

namespace {

const char16_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to themselves.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The first four are converted by code in this file. Converter goes through iconv, and Unknown
// makes the conversion calls fail with ERROR_INVALID_PARAMETER.
enum class Charset { Utf8, Cp1252, Latin1, Ascii, Converter, Unknown };

// The C library's name for a code page it converts, or empty.
std::string ConverterName(UINT codePage)
{
    char name[32];
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874 || codePage == 932 || codePage == 936 ||
        codePage == 949 || codePage == 950 || codePage == 437 || codePage == 850 || codePage == 852 ||
        codePage == 855 || codePage == 857 || codePage == 860 || codePage == 861 || codePage == 862 ||
        codePage == 863 || codePage == 865 || codePage == 866 || codePage == 869) {
        std::snprintf(name, sizeof name, "CP%u", codePage);
    } else if (codePage >= 28592 && codePage <= 28605 && codePage != 28600 && codePage != 28601 &&
               codePage != 28602 && codePage != 28604) {
        // The part number is the distance from 28590: 28592 gives ISO-8859-2 and 28605 gives
        // ISO-8859-15. The numbers left out above would give parts 10, 11, 12 and 14.
        std::snprintf(name, sizeof name, "ISO-8859-%u", codePage - 28590);
    } else {
        switch (codePage) {
        case 10000: return "MACINTOSH";
        case 20866: return "KOI8-R";
        case 21866: return "KOI8-U";
        case 20932:
        case 51932: return "EUC-JP";
        case 51949: return "EUC-KR";
        case 51936: return "EUC-CN";
        case 54936: return "GB18030";
        case 50220:
        case 50221:
        case 50222: return "ISO-2022-JP";
        case 50225: return "ISO-2022-KR";
        case 1200: return "UTF-16LE";
        case 1201: return "UTF-16BE";
        default: return std::string();
        }
    }
    return name;
}

Charset CharsetOf(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8: return Charset::Utf8;
    case CP_WINDOWS_1252: return Charset::Cp1252;
    case CP_ISO_8859_1: return Charset::Latin1;
    case CP_US_ASCII: return Charset::Ascii;
    // Having a name does not prove that iconv supports the page; that shows only when a Converter
    // is opened.
    default: return ConverterName(codePage).empty() ? Charset::Unknown : Charset::Converter;
    }
}

// One conversion through the C library; the descriptor is closed with it.
class Converter {
public:
    // iconv_open reports failure as -1, not null, so callers must ask IsOpen before converting.
    // Copying is deleted because two owners would close the same descriptor twice.
    Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at a sequence it cannot
    // convert (errno EILSEQ, or EINVAL for one cut short), with the input
    // advanced to it.
    bool Run(const char*& in, std::size_t& inLeft, std::string& out)
    {
        char buffer[1024];
        for (;;) {
            char* next = buffer;
            std::size_t room = sizeof buffer;
            char* source = const_cast<char*>(in);
            std::size_t result = iconv(m_cd, &source, &inLeft, &next, &room);
            // errno is saved at once because the append below may allocate memory and change it.
            int error = errno;
            in = source;
            // Output is kept before the result is looked at, since iconv may have converted a good
            // stretch before it stopped.
            out.append(buffer, static_cast<std::size_t>(next - buffer));
            if (result != static_cast<std::size_t>(-1))
                return true;
            // E2BIG only means the local buffer is full. It has just been drained, so the loop
            // goes on with the rest of the input.
            if (error != E2BIG) {
                errno = error;
                return false;
            }
        }
    }

    // With neither input nor output given, iconv drops its shift state and writes nothing.
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Returns a stateful code page to its initial shift state.
    void Finish(std::string& out)
    {
        // The closing sequence is short, for example the three bytes ESC ( B in ISO-2022-JP, and a
        // stateless code page writes none.
        char buffer[16];
        char* next = buffer;
        std::size_t room = sizeof buffer;
        if (iconv(m_cd, nullptr, nullptr, &next, &room) != static_cast<std::size_t>(-1))
            out.append(buffer, static_cast<std::size_t>(next - buffer));
    }

private:
    iconv_t m_cd;
};

// Decodes bytes of a code page the C library converts; false on the first
// invalid sequence when strict, otherwise each becomes U+FFFD.
bool DecodeWithConverter(UINT codePage, const unsigned char* in, std::size_t length, bool strict,
                         std::u16string& out)
{
    // The byte order is named because the loop at the end puts units together low byte first, and
    // because plain UTF-16 could add a byte order mark.
    Converter converter("UTF-16LE", ConverterName(codePage));
    if (!converter.IsOpen())
        return false;
    const char* next = reinterpret_cast<const char*>(in);
    std::size_t left = length;
    std::string units;
    while (!converter.Run(next, left, units)) {
        if (strict)
            return false;
        // These two bytes are U+FFFD in little-endian order. Just one input byte is then skipped,
        // so decoding resumes at the very next byte and valid text after the bad one is not lost.
        units.append("\xFD\xFF", 2);
        ++next;
        --left;
        converter.Reset();
    }
    // Pairs the bytes low first: AC 20 becomes 0x20AC. The casts to unsigned char keep bytes from
    // 0x80 up from being sign-extended into the other half.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                            (static_cast<unsigned char>(units[i + 1]) << 8)));
    return true;
}

// Encodes UTF-16 in a code page the C library converts; characters it cannot
// hold become the default character.
bool EncodeWithConverter(UINT codePage, const char16_t* in, std::size_t length, char fallback, bool& usedDefault,
                         std::string& out)
{
    Converter converter(ConverterName(codePage), "UTF-16LE");
    if (!converter.IsOpen())
        return false;
    std::string units;
    // Splits each unit low byte first, to match the UTF-16LE the converter was opened with on any
    // host.
    for (std::size_t i = 0; i < length; ++i) {
        units.push_back(static_cast<char>(in[i] & 0xFF));
        units.push_back(static_cast<char>(in[i] >> 8));
    }
    const char* next = units.data();
    std::size_t left = units.size();
    while (!converter.Run(next, left, out)) {
        usedDefault = true;
        out.push_back(fallback);
        std::size_t skip = 2;
        // A surrogate pair is one character, so all four of its bytes are skipped and it costs one
        // default character, not two. Anything else skips a single unit.
        if (left >= 4) {
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(next[0]) |
                                                  (static_cast<unsigned char>(next[1]) << 8));
            char16_t after = static_cast<char16_t>(static_cast<unsigned char>(next[2]) |
                                                   (static_cast<unsigned char>(next[3]) << 8));
            if (unit >= 0xD800 && unit <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF)
                skip = 4;
        }
        skip = std::min(skip, left);
        next += skip;
        left -= skip;
        converter.Reset();
    }
    // This has to follow the last character, so that text in a stateful code page ends in the
    // initial shift state.
    converter.Finish(out);
    return true;
}

void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200 give
        // 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Decodes UTF-8; false on the first invalid sequence when strict, otherwise
// each byte that starts no valid sequence becomes U+FFFD.
bool DecodeUtf8Text(const unsigned char* in, std::size_t length, bool strict, std::u16string& out)
{
    const char* text = reinterpret_cast<const char*>(in);
    std::size_t i = 0;
    while (i < length) {
        char32_t cp = 0;
        std::size_t size = win32::DecodeUtf8(text, length, i, cp);
        // A size of 0 marks an invalid sequence. Stepping over one byte keeps the loop moving and
        // lets the next byte start a sequence of its own.
        if (size == 0) {
            if (strict)
                return false;
            size = 1;
        }
        AppendCodePoint(out, cp);
        i += size;
    }
    return true;
}

// Encodes UTF-16 as UTF-8; false on a lone surrogate when strict.
bool EncodeUtf8(const char16_t* in, std::size_t length, bool strict, std::string& out)
{
    for (std::size_t i = 0; i < length; ++i) {
        char32_t cp = in[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end counts as lone.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of
            // i consumes its second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict)
                return false;
            cp = kReplacement;
        }
        win32::AppendUtf8(out, cp);
    }
    return true;
}

// Returns -1 when the charset has no byte for the character; 0 could not serve, being the byte for
// U+0000.
int SingleByteFromUnicode(Charset charset, char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (charset == Charset::Ascii)
        return -1;
    if (charset == Charset::Latin1)
        return cp <= 0xFF ? static_cast<int>(cp) : -1;
    if (cp >= 0xA0 && cp <= 0xFF)
        return static_cast<int>(cp);
    // The position in the table is the distance from byte 0x80: U+20AC is entry 0 and gives 0x80,
    // U+0178 is entry 31 and gives 0x9F. U+0080 is not in the table, so Windows-1252 cannot hold
    // it.
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == cp)
            return 0x80 + k;
    }
    return -1;
}

char16_t UnicodeFromSingleByte(Charset charset, unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (charset == Charset::Ascii)
        return kReplacement;
    if (charset == Charset::Cp1252 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    // Latin-1, and Windows-1252 from 0xA0 up, have the same numbers as Unicode.
    return byte;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    Charset charset = CharsetOf(CodePage);
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && lpWideCharStr == nullptr) || charset == Charset::Unknown) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 counts the terminating zero in, so "abc" gives 4 units with the zero
    // converted too. With an explicit length no terminator is added.
    std::size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    const auto* in = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    std::u16string out;
    if (charset == Charset::Utf8) {
        if (!DecodeUtf8Text(in, length, (dwFlags & MB_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else if (charset == Charset::Converter) {
        if (!DecodeWithConverter(CodePage, in, length, (dwFlags & MB_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(UnicodeFromSingleByte(charset, in[i]));
    }
    // The size query comes after the conversion, so in strict mode invalid input fails here as
    // well instead of returning a length.
    if (cchWideChar == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, out.data(), out.size() * sizeof(char16_t));
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar)
{
    Charset charset = CharsetOf(CodePage);
    bool utf8 = charset == Charset::Utf8;
    // UTF-8 can encode every character, so asking for a default character, or whether one was
    // used, is a parameter error there.
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && lpMultiByteStr == nullptr) || charset == Charset::Unknown ||
        (utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1
                                           : static_cast<std::size_t>(cchWideChar);
    std::string out;
    if (utf8) {
        if (!EncodeUtf8(lpWideCharStr, length, (dwFlags & WC_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else if (charset == Charset::Converter) {
        bool usedDefault = false;
        // The helper replaces what it cannot convert, so it fails only when no converter opens for
        // this code page; hence the parameter error.
        if (!EncodeWithConverter(CodePage, lpWideCharStr, length, lpDefaultChar != nullptr ? *lpDefaultChar : '?',
                                 usedDefault, out)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (lpUsedDefaultChar != nullptr)
            *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    } else {
        char fallback = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
        bool usedDefault = false;
        for (std::size_t i = 0; i < length; ++i) {
            char32_t cp = lpWideCharStr[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF)
                ++i;  // a pair is one character, which no single-byte set holds
            // For a pair, cp is still the high surrogate, which has no byte in these charsets, so
            // the pair becomes one default character. A lone surrogate ends the same way.
            int byte = SingleByteFromUnicode(charset, cp);
            if (byte < 0) {
                usedDefault = true;
                out.push_back(fallback);
            } else {
                out.push_back(static_cast<char>(byte));
            }
        }
        // The flag is written before the buffer is measured, so a pure size query reports it too.
        if (lpUsedDefaultChar != nullptr)
            *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    if (cbMultiByte == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(cbMultiByte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, out.data(), out.size());
    return static_cast<int>(out.size());
}

BOOL IsValidCodePage(UINT CodePage)
{
    switch (CharsetOf(CodePage)) {
    case Charset::Unknown: return FALSE;
    case Charset::Converter: {
        // The code page is valid only if iconv can really open it; a known name is not enough.
        Converter converter("UTF-16LE", ConverterName(CodePage));
        return converter.IsOpen() ? TRUE : FALSE;
    }
    // The three placeholders for a system default convert as UTF-8 but are not code pages
    // themselves, so they are reported as invalid, while CP_UTF8 is valid.
    default: return CodePage == CP_OEMCP || CodePage == CP_THREAD_ACP || CodePage == CP_ACP ? FALSE : TRUE;
    }
}

UINT GetACP()
{
    // Must agree with CharsetOf, which converts CP_ACP and CP_OEMCP as UTF-8.
    return CP_UTF8;
}

UINT GetOEMCP()
{
    return CP_UTF8;
}

int lstrlenA(LPCSTR lpString)
{
    // Counts bytes, not characters, and takes null as an empty string.
    return lpString != nullptr ? static_cast<int>(std::strlen(lpString)) : 0;
}

int lstrlenW(LPCWSTR lpString)
{
    // Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as two.
    return lpString != nullptr ? static_cast<int>(std::char_traits<char16_t>::length(lpString)) : 0;
}

namespace win32 {

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    // Decoding is not strict here, so it cannot fail and the result needs no check. The length
    // comes from the string, so zeros inside the text are converted too.
    DecodeUtf8Text(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false, out);
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    EncodeUtf8(text.data(), text.size(), false, out);
    return out;
}

std::string Utf16ToUtf8(const char16_t* text)
{
    // Building a string from a null pointer is undefined, so null is turned into empty text first.
    if (text == nullptr)
        return std::string();
    return Utf16ToUtf8(std::u16string(text));
}

}  // namespace win32
