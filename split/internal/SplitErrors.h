// The split's failure texts and the host's current error: a failure is a
// host error with a registered text, so the calling command shows the text
// through the host's current error (GetHostErrorText).
#pragma once

#include "HostText.h"

#include "host/Types.h"
#include "mfc/String.h"

namespace splitengine {

// Followed by the reason.
extern const char* const kSplitFailedText;

using ::RaiseErrorText;
using ::SetErrorText;

// Tells whether the host raised an error since the watch was (re)set, so a
// failure reports the host's own reason when there is a fresh one and a
// readable text of ours otherwise, never a stale one.
class CErrorWatch {
public:
    CErrorWatch() { Reset(); }
    void Reset();
    // The host's current error text when an error was raised since Reset,
    // else the fallback.
    CString Reason(LPCSTR fallback) const;
    // Leaves a fresh host error as the current error, or makes the fallback
    // the current error; false.
    bool Fail(LPCSTR fallback) const;

private:
    host::ASErrorCode m_code = 0;
};

}  // namespace splitengine
