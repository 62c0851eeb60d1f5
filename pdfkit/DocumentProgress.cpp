/*
 * Brackets a long operation with the begin and end calls of a progress monitor and passes
 * duration, value and text on in between. The monitor and its client data are taken once at
 * construction, so the calls of one object go to the same pair even if the document is given
 * another monitor meanwhile. Both must therefore outlive the object.
 */
#include "DocumentProgress.h"

#include "AcrobatDoc.h"
#include "HostText.h"
#include "LanguageTable.h"
#include "MessagePumps.h"

#include "host/Host.h"

CDocumentProgress::CDocumentProgress(CAcrobatDoc& document)
    : m_monitor(document.GetProgressMonitor()), m_client(document.GetProgressClientData())
{
    Begin();
}

CDocumentProgress::CDocumentProgress(host::HostProgressMonitor* monitor, void* clientData)
    : m_monitor(monitor), m_client(clientData)
{
    Begin();
}

CDocumentProgress::~CDocumentProgress()
{
    EndOperation(m_monitor, m_client);
}

void CDocumentProgress::Begin()
{
    if (m_monitor != nullptr && m_monitor->beginOperation != nullptr)
        m_monitor->beginOperation(m_client);
}

void CDocumentProgress::EndOperation(host::HostProgressMonitor* monitor, void* clientData)
{
    // Works on its arguments alone, so the destructor and callers without an object share the same
    // checks.
    if (monitor != nullptr && monitor->endOperation != nullptr)
        monitor->endOperation(clientData);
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

void CDocumentProgress::SetValueAndPump(int32_t value)
{
    PumpProgressMessages(m_monitor, value, m_client);
}

void CDocumentProgress::SetTextFromLanguage(const char* key)
{
    SetText(GetLanguageText(key, ""));
}

void CDocumentProgress::SetText(const char* text)
{
    // Checked before the conversion, so no host text is made when nothing would receive it.
    if (m_monitor == nullptr || m_monitor->setText == nullptr)
        return;
    // The holder keeps the converted text alive until the monitor's call returns.
    host::TextHolder hostText(HostTextToASText(text));
    m_monitor->setText(hostText.Get(), m_client);
}
