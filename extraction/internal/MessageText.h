// Texts the message reader's classes share: wide text as UTF-8, and the
// problem lines they collect.
#pragma once

#include "mfc/String.h"
#include "mfc/StringW.h"
#include "win32/CodePage.h"

inline CString Narrow(const CStringW& text)
{
    return CString(win32::Utf16ToUtf8(text.GetStdString()).c_str());
}

// "<where>: <what>".
inline CString ProblemText(const CStringW& where, const CString& what)
{
    return Narrow(where) + ": " + what;
}
