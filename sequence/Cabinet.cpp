/*
 * Wraps one host cabinet handle and answers typed reads by key. The borrowed flag decides
 * ownership: an owning holder destroys its cabinet on release, attach and destruction, a borrowed
 * one only drops or swaps the handle. Readers test for a handle first, so an empty holder yields a
 * fallback instead of calling the host.
 */
#include "Cabinet.h"

#include "HostText.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/Core.h"

CCabinet::~CCabinet()
{
    Release();
}

void CCabinet::Release()
{
    if (m_bBorrowed)
        return;
    if (!host::IsNull(m_cab))
        host::ASExtra::CabDestroy(m_cab);
    m_cab = host::ASCab{};
}

void CCabinet::Attach(host::ASCab cab)
{
    if (!m_bBorrowed)
        Release();
    m_cab = cab;
}

bool CCabinet::IsValid() const
{
    return !host::IsNull(m_cab);
}

bool CCabinet::GetSubCabinet(LPCSTR key, CCabinet& target) const
{
    // Cleared before the lookup, so a missing key leaves the target empty instead of pointing at
    // an earlier cabinet.
    target.Attach(host::ASCab{});
    if (!IsValid())
        return false;
    host::ASCab sub = host::ASExtra::CabGetCab(m_cab, key);
    if (host::IsNull(sub))
        return false;
    // The flag must be set once the target's own cabinet is gone, or that one would never be
    // destroyed. It stays set afterwards, and the target is usable only while the parent cabinet
    // lives.
    target.m_bBorrowed = true;
    target.m_cab = sub;
    return true;
}

bool CCabinet::GetInt(LPCSTR key, int32_t& value, int32_t defaultValue) const
{
    value = defaultValue;
    if (!IsValid())
        return false;
    value = host::ASExtra::CabGetInt(m_cab, key, defaultValue);
    return true;
}

bool CCabinet::GetBool(LPCSTR key, bool defaultValue) const
{
    if (!IsValid())
        return false;
    return host::ASExtra::CabGetBool(m_cab, key, defaultValue);
}

host::ASAtom CCabinet::GetAtom(LPCSTR key, LPCSTR defaultText) const
{
    host::ASAtom fallback = host::Core::AtomFromText(defaultText != nullptr ? defaultText : "");
    if (!IsValid())
        return fallback;
    // Strings and texts are tried first because the atom read below covers only entries stored as
    // atoms.
    CString text;
    if (GetString(key, text))
        return host::Core::AtomFromText(text);
    return host::ASExtra::CabGetAtom(m_cab, key, fallback);
}

bool CCabinet::HoldsOtherThan(LPCSTR key, host::ASCabValueType type, host::ASCabValueType orType) const
{
    if (!IsValid())
        return false;
    const host::ASCabValueType held = host::ASExtra::CabValueType(m_cab, key);
    // With orType left at kCabNone the last test adds nothing, since an absent entry is already
    // ruled out by the first.
    return held != host::kCabNone && held != type && held != orType;
}

bool CCabinet::GetString(LPCSTR key, CString& value) const
{
    value.Empty();
    if (!IsValid())
        return false;
    switch (host::ASExtra::CabValueType(m_cab, key)) {
    case host::kCabString: {
        const char* string = host::ASExtra::CabGetString(m_cab, key);
        value = string != nullptr ? string : "";
        return true;
    }
    case host::kCabText:
        value = GetCabString(key, m_cab, "");
        return true;
    default:
        return false;
    }
}

bool CCabinet::Has(LPCSTR key) const
{
    return IsValid() && host::ASExtra::CabKnown(m_cab, key);
}

int CCabinet::GetCount() const
{
    return IsValid() ? host::ASExtra::CabKeyCount(m_cab) : 0;
}

bool CCabinet::LoadFromFile(LPCSTR path)
{
    Release();
    if (path == nullptr)
        return false;
    host::ASCab cab = LoadCabFromFile(path);
    if (host::IsNull(cab))
        return false;
    m_cab = cab;
    return true;
}
