/*
 * Keeps text as sanitised UTF-8, deriving UTF-16 on demand, and manages the store of text handles.
 */
#include "internal/HostText.h"

#include "internal/TextEncoding.h"

namespace pdfhost {

void HostText::SetUtf8(std::string_view utf8)
{
    m_utf8 = SanitizeUtf8(utf8);
    m_utf16Valid = false;
}

const char16_t* HostText::Utf16() const
{
    if (!m_utf16Valid) {
        m_utf16 = Utf8ToUtf16(m_utf8);
        m_utf16Valid = true;
    }
    // Points into the cache, which the first call after SetUtf8 rebuilds.
    return m_utf16.c_str();
}

host::ASText TextStore::New(std::string_view utf8)
{
    return m_texts.Add(std::make_unique<HostText>(utf8));
}

void TextStore::Destroy(host::ASText text)
{
    if (m_texts.Get(text).Owner() != host::ASCab{})
        RaiseBadParameter("TextDestroy", "the text belongs to a cabinet");
    m_texts.Take(text);
}

void TextStore::DestroyOwned(host::ASText text)
{
    // Unlike Destroy, skips the owner check and ignores a handle already gone.
    if (m_texts.Contains(text))
        m_texts.Take(text);
}

}  // namespace pdfhost
