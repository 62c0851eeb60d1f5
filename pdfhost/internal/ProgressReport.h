// Reports a long operation to the caller's progress monitor, when one is
// given: begin and duration when made, the current value per step, end when
// it goes (also when the operation fails). Missing procedures are skipped.
#pragma once

#include "host/Records.h"

namespace pdfhost {

class ProgressReport {
public:
    ProgressReport(host::HostProgressMonitor* monitor, void* client, int32_t duration);
    ~ProgressReport();
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;

    void Step(int32_t value);

private:
    host::HostProgressMonitor* m_monitor;
    void* m_client;
};

}  // namespace pdfhost
