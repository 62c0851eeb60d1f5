// CCabinet: the holder through which the batch sequence runner reads host
// cabinets. A holder that is not borrowed owns its cabinet and destroys it
// when released; a borrowed holder (a sub-cabinet, which belongs to its
// parent) never destroys it. The getters read through the host's cabinet
// operations and give their failure value without a cabinet; host errors
// reach the caller's frame.
#pragma once

#include <cstdint>

#include "host/Types.h"
#include "mfc/String.h"

class CCabinet {
public:
    explicit CCabinet(bool bBorrowed = false) : m_bBorrowed(bBorrowed) {}
    ~CCabinet();
    CCabinet(const CCabinet&) = delete;
    CCabinet& operator=(const CCabinet&) = delete;

    // Destroys an owned cabinet, then forgets it; a borrowed holder keeps its
    // handle.
    void Release();
    // Releases, then holds the cabinet (owned unless the holder is borrowed).
    void Attach(host::ASCab cab);
    host::ASCab GetHandle() const { return m_cab; }
    bool IsValid() const;

    // Points the target (released first) at the sub-cabinet under the key,
    // which stays this cabinet's; true when there is one.
    bool GetSubCabinet(LPCSTR key, CCabinet& target) const;
    // The integer under the key, or the default; false only without a
    // cabinet.
    bool GetInt(LPCSTR key, int32_t& value, int32_t defaultValue) const;
    // The boolean under the key or the default; false without a cabinet.
    bool GetBool(LPCSTR key, bool defaultValue) const;
    // The atom under the key, or the atom of a string or text under it (a
    // name written as plain JSON text), else the atom of the default text.
    host::ASAtom GetAtom(LPCSTR key, LPCSTR defaultText) const;
    // Whether the key holds an entry of another type than the ones given
    // (false without an entry; a null entry is of another type).
    bool HoldsOtherThan(LPCSTR key, host::ASCabValueType type, host::ASCabValueType orType = host::kCabNone) const;
    // Empties the value; true with the value when the key holds a string or
    // a text (as 8-bit host text); false for any other entry or none.
    bool GetString(LPCSTR key, CString& value) const;
    // Whether the key holds an entry of any type.
    bool Has(LPCSTR key) const;
    // The number of keys; 0 without a cabinet.
    int GetCount() const;

    // Reads a cabinet-form file (the host's own file form of a cabinet) and
    // holds what it read. False, with nothing held, when the file is missing,
    // unreadable or holds no cabinet; nothing is shown to a person.
    bool LoadFromFile(LPCSTR path);

private:
    bool m_bBorrowed = false;
    host::ASCab m_cab{};
};
