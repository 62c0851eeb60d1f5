// CDocumentProgress: one long operation reported to a progress monitor of
// the host: a document's (the one set on the wrapper, else the host's) or
// one given. Begun on construction, ended on destruction, so every path out
// (a host error passing through included) ends it. Each procedure is called
// only when the monitor has it; a null monitor makes every call do nothing.
// Every engine that reports progress goes through this class.
#pragma once

#include <cstdint>

#include "host/Records.h"

class CAcrobatDoc;

class CDocumentProgress {
public:
    // Begins the operation on the document's monitor.
    explicit CDocumentProgress(CAcrobatDoc& document);
    // Begins the operation on the monitor.
    CDocumentProgress(host::HostProgressMonitor* monitor, void* clientData);
    // Ends the operation.
    ~CDocumentProgress();
    CDocumentProgress(const CDocumentProgress&) = delete;
    CDocumentProgress& operator=(const CDocumentProgress&) = delete;

    void SetDuration(int32_t duration);
    void SetValue(int32_t value);
    // Sets the value and lets pending paint and mouse messages through
    // (PumpProgressMessages), so a progress dialog repaints and its Cancel
    // button can be pressed.
    void SetValueAndPump(int32_t value);
    // The language text of the key (empty default) as the monitor's text.
    void SetTextFromLanguage(const char* key);
    // The 8-bit text as the monitor's text. Raises a host error.
    void SetText(const char* text);

    host::HostProgressMonitor* Monitor() const { return m_monitor; }
    void* ClientData() const { return m_client; }

    // Ends an operation that another procedure began on the monitor (a
    // command's run that is cancelled or reset); nothing for a null monitor.
    static void EndOperation(host::HostProgressMonitor* monitor, void* clientData);

private:
    void Begin();

    host::HostProgressMonitor* m_monitor = nullptr;
    void* m_client = nullptr;
};
