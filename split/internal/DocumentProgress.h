// One long operation of the split reported to a document's progress
// monitor (the one set on the wrapper, else the host's): begun on
// construction, ended on destruction, so every path out ends it. Each
// procedure is called only when the monitor has it.
#pragma once

#include <cstdint>

#include "host/Records.h"

class CAcrobatDoc;

namespace splitengine {

class CDocumentProgress {
public:
    // Begins the operation on the document's monitor.
    explicit CDocumentProgress(CAcrobatDoc& document);
    // Ends the operation.
    ~CDocumentProgress();
    CDocumentProgress(const CDocumentProgress&) = delete;
    CDocumentProgress& operator=(const CDocumentProgress&) = delete;

    void SetDuration(int32_t duration);
    void SetValue(int32_t value);
    // The language text of the key (empty default) as the monitor's text.
    void SetTextFromLanguage(const char* key);
    // The 8-bit text as the monitor's text.
    void SetText(const char* text);

    host::HostProgressMonitor* Monitor() const { return m_monitor; }
    void* ClientData() const { return m_client; }

private:
    host::HostProgressMonitor* m_monitor = nullptr;
    void* m_client = nullptr;
};

}  // namespace splitengine
