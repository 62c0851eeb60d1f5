// One long operation of the merge reported to a document's progress monitor
// (the one set on the wrapper, else the host's): begun by Start, ended on
// destruction, so every path out ends it. Each procedure is called only when
// the monitor has it; values go through PumpProgressMessages, so the host
// paints and its Cancel button can be pressed.
#pragma once

#include <cstdint>

#include "host/Records.h"

class CAcrobatDoc;

namespace mergeengine {

extern const char* const kCanceledByUserText;

class CMergeProgress {
public:
    explicit CMergeProgress(CAcrobatDoc& document);
    ~CMergeProgress();
    CMergeProgress(const CMergeProgress&) = delete;
    CMergeProgress& operator=(const CMergeProgress&) = delete;

    // Begins the operation with its duration, value 0 and the text.
    void Start(int32_t duration, const char* text);
    // The duration is given again with each value: operations of other
    // parts may change it on the same monitor.
    void SetValue(int32_t value);
    void SetText(const char* text);

private:
    host::HostProgressMonitor* m_monitor = nullptr;
    void* m_client = nullptr;
    int32_t m_duration = 0;
    bool m_started = false;
};

}  // namespace mergeengine
