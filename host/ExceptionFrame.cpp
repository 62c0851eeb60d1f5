#include "host/ExceptionFrame.h"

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

ExceptionFrame::~ExceptionFrame()
{
    // The destructor may run while an exception unwinds: nothing may leave it.
    try {
        Pop();
    } catch (...) {
    }
}

}  // namespace host
