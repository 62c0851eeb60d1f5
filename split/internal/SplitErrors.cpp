/*
 * Tells a new host error from an old one by comparing the current code with the one noted at
 * Reset, so Reset belongs just before the work being watched.
 */
#include "internal/SplitErrors.h"

#include "HostText.h"

#include "host/Host.h"

namespace splitengine {

const char* const kSplitFailedText = "An error occured while splitting a document.\n";

void CErrorWatch::Reset()
{
    m_code = host::Core::CurrentErrorCode();
}

CString CErrorWatch::Reason(LPCSTR fallback) const
{
    const host::ASErrorCode code = host::Core::CurrentErrorCode();
    if (code == m_code || !host::IsErrorCode(code))
        return fallback;
    CString text;
    GetHostErrorText(text);
    return text.IsEmpty() ? CString(fallback) : text;
}

bool CErrorWatch::Fail(LPCSTR fallback) const
{
    const host::ASErrorCode code = host::Core::CurrentErrorCode();
    // The host's own error stays current here; SetErrorText would put the fallback in its place.
    if (code != m_code && host::IsErrorCode(code))
        return false;
    return SetErrorText(fallback);
}

}  // namespace splitengine
