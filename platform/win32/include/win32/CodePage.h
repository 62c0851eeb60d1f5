// Conversions between 8-bit code pages and UTF-16. The system code page
// (CP_ACP, CP_OEMCP, CP_THREAD_ACP) is UTF-8; Windows-1252, ISO-8859-1 and
// US-ASCII are available for the formats that need them. Text written by
// other systems in their own code pages (the other Windows code pages
// 874-1258, the DOS pages, the ISO-8859 family, KOI8, Japanese, Chinese and
// Korean Internet encodings) converts through the C library's converters
// where it has them.
//
// Both functions follow the Windows contract: a length of -1 converts up to
// and including the terminator; an output size of 0 returns the size needed;
// a short output buffer fails with ERROR_INSUFFICIENT_BUFFER. Invalid UTF-8
// becomes U+FFFD (or fails with ERROR_NO_UNICODE_TRANSLATION under
// MB_ERR_INVALID_CHARS); a lone surrogate becomes U+FFFD in UTF-8.
// Characters Windows-1252 cannot hold become the default character ('?'
// unless one is given) and set *lpUsedDefaultChar.
#pragma once

#include <string>

#include "win32/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define CP_WINDOWS_1252 1252
#define CP_ISO_8859_1 28591
#define CP_US_ASCII 20127

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

// Whether conversions take this code page number (the system code page
// aliases CP_ACP, CP_OEMCP and CP_THREAD_ACP are not code pages themselves).
BOOL IsValidCodePage(UINT CodePage);

// 65001: the system code page.
UINT GetACP();
UINT GetOEMCP();

int lstrlenA(LPCSTR lpString);
int lstrlenW(LPCWSTR lpString);

namespace win32 {

// UTF-8 <-> UTF-16 for our own code; invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::string Utf16ToUtf8(const char16_t* text);  // null reads as ""

}  // namespace win32
