/*
 * Converts between UTF-8 and the UTF-16 string, changes its case, and compares without regard to
 * case by lowering copies of both sides.
 */
#include "mfc/StringW.h"

#include <ostream>

#include "internal/TextCase.h"
#include "mfc/String.h"
#include "win32/CodePage.h"

CStringW::CStringW(const CString& text) : CStringBase(win32::Utf8ToUtf16(text.GetStdString())) {}

CStringW::CStringW(const char* utf8) : CStringBase(win32::Utf8ToUtf16(utf8 != nullptr ? utf8 : "")) {}

CStringW& CStringW::MakeUpper()
{
    m_str = mfc_internal::Utf16ToUpper(m_str);
    return *this;
}

CStringW& CStringW::MakeLower()
{
    m_str = mfc_internal::Utf16ToLower(m_str);
    return *this;
}

int CStringW::CompareNoCase(const char16_t* psz) const
{
    // A null argument counts as empty text: an empty string equals it, and a longer one gives 1.
    std::u16string other = mfc_internal::Utf16ToLower(psz != nullptr ? psz : u"");
    int result = mfc_internal::Utf16ToLower(m_str).compare(other);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::ostream& operator<<(std::ostream& out, const CStringW& text)
{
    return out << win32::Utf16ToUtf8(text.GetStdString());
}
