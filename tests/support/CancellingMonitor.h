// A document progress monitor that requests the user's cancel: put in place
// of the host's (AcroView DocProgressMonitor, through a HostTableOverride),
// an operation begun on it, a document's save, is cancelled as it starts.
#pragma once

#include "host/Records.h"
#include "pdfhost/Cancel.h"

namespace foundationtest {

inline void RequestCancelOnBegin(void*)
{
    pdfhost::RequestCancel();
}

inline host::HostProgressMonitor* CancellingDocProgressMonitor(void** client)
{
    static host::HostProgressMonitor monitor = [] {
        host::HostProgressMonitor made;
        made.size = sizeof made;
        made.beginOperation = &RequestCancelOnBegin;
        return made;
    }();
    if (client != nullptr)
        *client = nullptr;
    return &monitor;
}

}  // namespace foundationtest
