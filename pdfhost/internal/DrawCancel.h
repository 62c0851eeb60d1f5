// Drawings that stop at the user's cancel. A PageDraw given a cancel
// procedure, and the pages drawn ahead for such calls, run the engine with
// a cookie registered here while they draw: a watcher thread looks at the
// cancel request (IsCancelRequested: an interrupt or the progress display's
// Cancel) every kInterval while any cookie is registered and sets the abort
// of every registered cookie once it is made, so a page that takes seconds
// to draw stops within a fraction of a second, on the host's thread or a
// worker's. The watcher starts with the first registration and ends with
// the process.
#pragma once

#include "internal/MuContext.h"

#include <chrono>

namespace pdfhost {

class AbortOnCancel {
public:
    static constexpr std::chrono::milliseconds kInterval{10};

    // Registers the cookie (its abort set at once when the cancel is
    // already requested); the cookie outlives this.
    explicit AbortOnCancel(fz_cookie& cookie);
    ~AbortOnCancel();
    AbortOnCancel(const AbortOnCancel&) = delete;
    AbortOnCancel& operator=(const AbortOnCancel&) = delete;

private:
    fz_cookie& m_cookie;
};

}  // namespace pdfhost
