/*
 * Forwards the start, values, texts and end of one operation to a progress monitor, and does
 * nothing visible when the document has no monitor.
 */
#include "internal/MergeProgress.h"

#include "AcrobatDoc.h"
#include "HostText.h"

#include "host/ASExtra.h"

namespace mergeengine {

const char* const kCanceledByUserText = "Processing has been canceled by user.";

CMergeProgress::CMergeProgress(CAcrobatDoc& document)
    : m_monitor(document.GetProgressMonitor()), m_client(document.GetProgressClientData())
{
}

CMergeProgress::~CMergeProgress()
{
    // Without a Start that reached a monitor there is no operation to end.
    if (m_started && m_monitor != nullptr && m_monitor->endOperation != nullptr)
        m_monitor->endOperation(m_client);
}

void CMergeProgress::Start(int32_t duration, const char* text)
{
    m_duration = duration;
    if (m_monitor == nullptr)
        return;
    if (m_monitor->beginOperation != nullptr)
        m_monitor->beginOperation(m_client);
    // Set before the first text and value are sent, so the destructor ends the operation even if
    // one of those calls throws.
    m_started = true;
    SetText(text);
    SetValue(0);
}

void CMergeProgress::SetValue(int32_t value)
{
    if (m_monitor == nullptr)
        return;
    if (m_monitor->setDuration != nullptr)
        m_monitor->setDuration(m_duration, m_client);
    PumpProgressMessages(m_monitor, value, m_client);
}

void CMergeProgress::SetText(const char* text)
{
    if (m_monitor == nullptr || m_monitor->setText == nullptr)
        return;
    // The host text is created for this one call and destroyed right after it.
    host::ASText hostText = HostTextToASText(text);
    m_monitor->setText(hostText, m_client);
    host::ASExtra::TextDestroy(hostText);
}

}  // namespace mergeengine
