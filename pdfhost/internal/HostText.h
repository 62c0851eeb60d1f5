// Host text objects (ASExtra): Unicode text kept as UTF-8, with its UTF-16
// and Windows-1252 forms made on demand, and the table that owns them.
#pragma once

#include "internal/HandleTable.h"

#include "host/Types.h"

#include <memory>
#include <string>

namespace pdfhost {

class HostText {
public:
    HostText() = default;
    explicit HostText(std::string_view utf8) { SetUtf8(utf8); }

    // Invalid UTF-8 sequences become U+FFFD.
    void SetUtf8(std::string_view utf8);
    const std::string& Utf8() const { return m_utf8; }
    // Zero-terminated UTF-16, valid until the text changes.
    const char16_t* Utf16() const;
    bool IsEmpty() const { return m_utf8.empty(); }

    // The cabinet holding the text, or null when its maker owns it.
    host::ASCab Owner() const { return m_owner; }
    void SetOwner(host::ASCab owner) { m_owner = owner; }

private:
    std::string m_utf8;
    mutable std::u16string m_utf16;
    mutable bool m_utf16Valid = false;
    host::ASCab m_owner{};
};

// Every host text object of a host.
class TextStore {
public:
    host::ASText New(std::string_view utf8 = std::string_view());
    // Raises kErrInvalidHandle for a handle that is not live.
    HostText& Get(host::ASText text) { return m_texts.Get(text); }
    // Destroys a text its maker owns; raises for a text a cabinet holds.
    void Destroy(host::ASText text);
    // Destroys a text whoever owns it (cabinets use this).
    void DestroyOwned(host::ASText text);
    size_t Count() const { return m_texts.Size(); }

private:
    HandleTable<HostText, host::ASText> m_texts{host::HandleKind::Text, "text"};
};

}  // namespace pdfhost
