/*
 * Passes the steps of one operation on to a progress monitor, each call ending with the client
 * data that belongs to it. With no monitor, or one lacking the procedure, a call does nothing.
 */
#include "internal/DocumentProgress.h"

#include "AcrobatDoc.h"
#include "HostText.h"
#include "LanguageTable.h"

#include "host/Host.h"

namespace splitengine {

CDocumentProgress::CDocumentProgress(CAcrobatDoc& document)
{
    // Both are read once, so the end reaches the same monitor as the begin even if the document is
    // given another one meanwhile.
    m_monitor = document.GetProgressMonitor();
    m_client = document.GetProgressClientData();
    if (m_monitor != nullptr && m_monitor->beginOperation != nullptr)
        m_monitor->beginOperation(m_client);
}

CDocumentProgress::~CDocumentProgress()
{
    if (m_monitor != nullptr && m_monitor->endOperation != nullptr)
        m_monitor->endOperation(m_client);
}

void CDocumentProgress::SetDuration(int32_t duration)
{
    if (m_monitor != nullptr && m_monitor->setDuration != nullptr)
        m_monitor->setDuration(duration, m_client);
}

void CDocumentProgress::SetValue(int32_t value)
{
    if (m_monitor != nullptr && m_monitor->setCurrentValue != nullptr)
        m_monitor->setCurrentValue(value, m_client);
}

void CDocumentProgress::SetTextFromLanguage(const char* key)
{
    SetText(GetLanguageText(key, ""));
}

void CDocumentProgress::SetText(const char* text)
{
    if (m_monitor == nullptr || m_monitor->setText == nullptr)
        return;
    host::ASText hostText = HostTextToASText(text);
    m_monitor->setText(hostText, m_client);
    // The text lives only for this call, so a monitor that wants to keep it needs its own copy.
    host::ASExtra::TextDestroy(hostText);
}

}  // namespace splitengine
