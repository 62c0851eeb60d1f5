// Calls into procedures the plug-in handed over (menu procedures, idle and
// notification procedures, batch-command handlers), inside a frame of the
// host's own: a host error or exception that escapes the procedure is caught
// here and the frame stack is put back as it was before the call.
#pragma once

#include "internal/FrameStack.h"
#include "internal/HostImpl.h"

#include <exception>
#include <string>

namespace pdfhost {

// Runs call(); false with the reason in *failure when it raised or threw.
// Nothing is called (false, "the host is shutting down") while the host
// goes down.
template <class F>
bool CallPlugIn(F&& call, std::string* failure = nullptr)
{
    Host::Impl* impl = CurrentHostOrNull();
    if (impl == nullptr || impl->shuttingDown) {
        if (failure != nullptr)
            *failure = "the host is shutting down";
        return false;
    }
    size_t depth = impl->frames.Depth();
    std::string reason;
    bool ok = false;
    try {
        HostFrame frame;
        call();
        frame.Pop();
        ok = true;
    } catch (const host::HostError& error) {
        reason = std::string("host error: ") + error.what();
    } catch (const std::exception& error) {
        reason = std::string("exception: ") + error.what();
    } catch (...) {
        reason = "unknown exception";
    }
    impl->frames.TruncateTo(depth);
    if (!ok && failure != nullptr)
        *failure = reason;
    return ok;
}

}  // namespace pdfhost
