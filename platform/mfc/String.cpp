/*
 * Builds, formats and compares narrow text that is taken as UTF-8 when it is converted or changes
 * case. The formatting calls meet in AppendFormatV, which measures the result before adding it to
 * m_str; case changes and the comparison go through the mapping functions of mfc_internal.
 */
#include "mfc/String.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "internal/TextCase.h"
#include "mfc/StringW.h"
#include "win32/CodePage.h"

CString::CString(const CStringW& wide) : CStringBase(win32::Utf16ToUtf8(wide.GetStdString())) {}

CString::CString(const char16_t* wide) : CStringBase(win32::Utf16ToUtf8(wide)) {}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // The old text goes before the format is looked at, so a null format leaves the string empty
    // here, while AppendFormat leaves it unchanged.
    m_str.clear();
    AppendFormatV(pszFormat, args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(const char* pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return;
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, and a long result needs a second pass, so each pass
    // gets its own copy.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, pszFormat, copy);
    va_end(copy);
    if (needed < 0)
        return;
    // The count leaves out the ending zero: 255 characters still fit in small, 256 take the second
    // pass with 257 bytes.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        m_str.append(small, static_cast<std::size_t>(needed));
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    va_copy(copy, args);
    std::vsnprintf(buffer.data(), buffer.size(), pszFormat, copy);
    va_end(copy);
    m_str.append(buffer.data(), static_cast<std::size_t>(needed));
}

CString& CString::MakeUpper()
{
    m_str = mfc_internal::Utf8ToUpper(m_str);
    return *this;
}

CString& CString::MakeLower()
{
    m_str = mfc_internal::Utf8ToLower(m_str);
    return *this;
}

int CString::CompareNoCase(const char* psz) const
{
    std::string other = mfc_internal::Utf8ToLower(psz != nullptr ? psz : "");
    int result = mfc_internal::Utf8ToLower(m_str).compare(other);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << text.GetStdString();
}
