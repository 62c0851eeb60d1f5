// CString: the 8-bit string of the class library, in the system code page
// (UTF-8). Lengths and indexes count bytes. Case mapping and CompareNoCase
// work on whole UTF-8 characters (bytes that are not valid UTF-8 are left as
// they are), so "É" and "é" compare equal ignoring case.
//
// Format follows printf (the compiler checks the arguments). A CString is
// not a plain pointer: pass GetString() or (LPCSTR) for a "%s" argument.
#pragma once

#include <cstdarg>
#include <functional>
#include <iosfwd>

#include "mfc/StringBase.h"
#include "win32/WinTypes.h"

class CStringW;

class CString : public CStringBase<char, CString> {
public:
    using CStringBase::CStringBase;
    using CStringBase::operator=;
    CString() = default;
    // From UTF-16; characters that cannot be converted become U+FFFD.
    explicit CString(const CStringW& wide);
    explicit CString(const char16_t* wide);

    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(const char* pszFormat, va_list args);

    CString& MakeUpper();
    CString& MakeLower();
    // Ignoring letter case: -1, 0 or 1.
    int CompareNoCase(const char* psz) const;
};

std::ostream& operator<<(std::ostream& out, const CString& text);

// The class library's string types under their other names.
typedef CString CStringA;

namespace std {
template <>
struct hash<CString> {
    size_t operator()(const CString& text) const { return hash<string>()(text.GetStdString()); }
};
}  // namespace std
