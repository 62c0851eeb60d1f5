#include "CancelStatus.h"

#include "host/Host.h"

const char* const kCanceledByUserText = "Processing has been canceled by user.";

namespace {

// Registered texts belong to the running host, so the code is taken anew
// with each cancel rather than kept from an earlier host.
host::ASErrorCode g_canceledCode = host::kNoError;
unsigned g_cancelsRaised = 0;

}  // namespace

unsigned CancelsRaised()
{
    return g_cancelsRaised;
}

void RaiseCanceledByUser()
{
    ++g_cancelsRaised;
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

void ForgetCanceledByUser()
{
    g_canceledCode = host::kNoError;
}

bool TakeHostCancel(const host::FrameResult& result)
{
    if (!result.Failed() || result.Code() != host::kErrCancelled)
        return false;
    (void)host::RunInFrame([] { RaiseCanceledByUser(); });
    return true;
}

void PassOnCancel(const host::FrameResult& result)
{
    if (result.Failed() && IsCanceledByUser(result.Code()))
        RaiseCanceledByUser();
}

CCancelPoll::CCancelPoll() : CCancelPoll(CHostCancelCheck::FromHost()) {}

CCancelPoll::CCancelPoll(const CHostCancelCheck& check)
    : m_check(check), m_nextAsk(std::chrono::steady_clock::now())
{
}

bool CCancelPoll::IsCancelled()
{
    if (m_bCancelled || m_check.proc == nullptr)
        return m_bCancelled;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (now < m_nextAsk)
        return false;
    m_nextAsk = now + kInterval;
    m_bCancelled = m_check.IsCancelled();
    return m_bCancelled;
}
