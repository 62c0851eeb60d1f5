#include "win32/CodePage.h"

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

enum class Charset { Utf8, Cp1252, Latin1, Ascii, Unknown };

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
    default: return Charset::Unknown;
    }
}

void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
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
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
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
    std::size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    const auto* in = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    std::u16string out;
    if (charset == Charset::Utf8) {
        if (!DecodeUtf8Text(in, length, (dwFlags & MB_ERR_INVALID_CHARS) != 0, out)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(UnicodeFromSingleByte(charset, in[i]));
    }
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
    } else {
        char fallback = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
        bool usedDefault = false;
        for (std::size_t i = 0; i < length; ++i) {
            char32_t cp = lpWideCharStr[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF)
                ++i;  // a pair is one character, which no single-byte set holds
            int byte = SingleByteFromUnicode(charset, cp);
            if (byte < 0) {
                usedDefault = true;
                out.push_back(fallback);
            } else {
                out.push_back(static_cast<char>(byte));
            }
        }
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

UINT GetACP()
{
    return CP_UTF8;
}

UINT GetOEMCP()
{
    return CP_UTF8;
}

int lstrlenA(LPCSTR lpString)
{
    return lpString != nullptr ? static_cast<int>(std::strlen(lpString)) : 0;
}

int lstrlenW(LPCWSTR lpString)
{
    return lpString != nullptr ? static_cast<int>(std::char_traits<char16_t>::length(lpString)) : 0;
}

namespace win32 {

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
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
    if (text == nullptr)
        return std::string();
    return Utf16ToUtf8(std::u16string(text));
}

}  // namespace win32
