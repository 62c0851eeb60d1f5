#include "CancelStatus.h"

#include "host/Host.h"

const char* const kCanceledByUserText = "Processing has been canceled by user.";

namespace {

// Registered texts belong to the running host, so the code is taken anew
// with each cancel rather than kept from an earlier host.
host::ASErrorCode g_canceledCode = host::kNoError;

}  // namespace

void RaiseCanceledByUser()
{
    g_canceledCode = host::AcroSupport::RegisterErrorText(host::kErrorSeverity, kCanceledByUserText);
    host::Core::RaiseError(g_canceledCode);
    // The host never returns from a raise; should it, the cancel still ends
    // the body.
    throw host::HostError(g_canceledCode, kCanceledByUserText);
}

CHostCancelCheck CHostCancelCheck::FromHost()
{
    CHostCancelCheck check;
    (void)host::RunInFrame([&] { check.proc = host::AcroView::AppCancelProc(&check.client); });
    return check;
}

bool IsCanceledByUser(host::ASErrorCode code)
{
    return host::IsErrorCode(code) && code == g_canceledCode;
}

void PassOnCancel(const host::FrameResult& result)
{
    if (result.Failed() && IsCanceledByUser(result.Code()))
        RaiseCanceledByUser();
}
