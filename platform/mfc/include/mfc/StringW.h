// CStringW: the UTF-16 string of the class library (char16_t, since wchar_t
// is 32 bits here). Lengths and indexes count 16-bit code units. Used for
// long paths, the encoded text files and the message-file reader; it has no
// Format (build the text as CString and convert).
#pragma once

#include <functional>
#include <iosfwd>

#include "mfc/StringBase.h"
#include "win32/WinTypes.h"

class CString;

class CStringW : public CStringBase<char16_t, CStringW> {
public:
    using CStringBase::CStringBase;
    using CStringBase::operator=;
    CStringW() = default;
    // From UTF-8; invalid bytes become U+FFFD.
    explicit CStringW(const CString& text);
    explicit CStringW(const char* utf8);

    CStringW& MakeUpper();
    CStringW& MakeLower();
    int CompareNoCase(const char16_t* psz) const;
};

// Writes the text as UTF-8.
std::ostream& operator<<(std::ostream& out, const CStringW& text);

namespace std {
template <>
struct hash<CStringW> {
    size_t operator()(const CStringW& text) const { return hash<u16string>()(text.GetStdString()); }
};
}  // namespace std
