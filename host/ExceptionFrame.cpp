#include "host/ExceptionFrame.h"

#include "host/AcroSupport.h"
#include "host/Core.h"

namespace host {

namespace {
RestoreFrameProc g_restoreProc = nullptr;
}

void SetFrameRestoreProc(RestoreFrameProc restore)
{
    g_restoreProc = restore;
}

RestoreFrameProc GetFrameRestoreProc()
{
    return g_restoreProc;
}

void ExceptionFrame::Push()
{
    if (m_pushed)
        return;
    if (g_restoreProc == nullptr || ImportedTable(TableId::Core) == nullptr)
        throw HostError(kErrNotSetUp, "host exception frame pushed before the host tables were imported");
    Core::PushFrame(&m_record, g_restoreProc);
    m_pushed = true;
}

void ExceptionFrame::Pop()
{
    if (!m_pushed)
        return;
    m_pushed = false;
    Core::PopFrame();
}

FrameResult FrameResult::Raised(const HostError& error)
{
    const ASErrorCode code = error.Code();
    std::string text;
    try {
        char buffer[256] = {};
        const char* hostText = AcroSupport::ErrorText(code, buffer, sizeof buffer);
        if (hostText != nullptr)
            text = hostText;
    } catch (const HostError&) {  // no host to ask (tables gone): the exception's own text follows
    }
    if (text.empty())
        text = error.what();
    return FrameResult(code, std::move(text));
}

ExceptionFrame::~ExceptionFrame()
{
    // The destructor may run while an exception unwinds: nothing may leave it.
    try {
        Pop();
    } catch (...) {
    }
}

}  // namespace host
