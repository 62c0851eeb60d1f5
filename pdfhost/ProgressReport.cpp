/*
 * Passes the start, length, current value and end of an operation to a host's progress callbacks,
 * ending it when the object is destroyed.
 */
#include "internal/ProgressReport.h"

namespace pdfhost {

ProgressReport::ProgressReport(host::HostProgressMonitor* monitor, void* client, int32_t duration)
    : m_monitor(monitor), m_client(client)
{
    if (m_monitor == nullptr)
        return;
    if (m_monitor->beginOperation != nullptr)
        m_monitor->beginOperation(m_client);
    if (m_monitor->setDuration != nullptr)
        m_monitor->setDuration(duration, m_client);
}

ProgressReport::~ProgressReport()
{
    if (m_monitor == nullptr || m_monitor->endOperation == nullptr)
        return;
    // A destructor that lets an exception out terminates the program, so whatever the callback
    // throws has to stop here.
    try {
        m_monitor->endOperation(m_client);
    } catch (...) {
        // The operation's own outcome is what the caller hears of.
    }
}

void ProgressReport::Step(int32_t value)
{
    if (m_monitor != nullptr && m_monitor->setCurrentValue != nullptr)
        m_monitor->setCurrentValue(value, m_client);
}

}  // namespace pdfhost
