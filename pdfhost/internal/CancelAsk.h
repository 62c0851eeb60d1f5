// A caller's cancel procedure (host::HostCancelProc), asked between pieces
// of a long host operation's work. The procedure is asked only once
// kInterval has passed since the operation began or it was last asked, so
// an operation of a few milliseconds never asks it (a procedure may pump
// the user interface) and a long one sees a cancel within a fraction of a
// second. Once it answers true the answer is kept and the operation raises
// kErrCancelled, so the caller tells the user's cancel from a failure by
// the code alone.
#pragma once

#include "internal/Errors.h"

#include "host/HostError.h"
#include "host/Records.h"

#include <chrono>
#include <string>

namespace pdfhost {

class CancelAsk {
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    CancelAsk() = default;
    CancelAsk(host::HostCancelProc proc, void* client)
        : m_proc(proc), m_client(client), m_nextAsk(std::chrono::steady_clock::now() + kInterval)
    {
    }

    bool Given() const { return m_proc != nullptr; }
    // Asks the procedure when the interval has passed; true from its first
    // true answer on. A procedure that raises is no answer.
    bool Asked()
    {
        if (m_seen || m_proc == nullptr)
            return m_seen;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (now < m_nextAsk)
            return false;
        try {
            m_seen = m_proc(m_client);
        } catch (...) {
            m_seen = false;
        }
        m_nextAsk = std::chrono::steady_clock::now() + kInterval;
        return m_seen;
    }
    bool Seen() const { return m_seen; }
    // Raises kErrCancelled ("WHAT was cancelled") when the procedure says so.
    void Step(const char* what)
    {
        if (Asked())
            RaiseCancelled(what);
    }
    [[noreturn]] static void RaiseCancelled(const char* what) { Raise(host::kErrCancelled, std::string(what) + " was cancelled"); }
    // The plain form for code that takes a procedure and its data.
    static bool AskProc(void* self) { return static_cast<CancelAsk*>(self)->Asked(); }

private:
    host::HostCancelProc m_proc = nullptr;
    void* m_client = nullptr;
    std::chrono::steady_clock::time_point m_nextAsk;
    bool m_seen = false;
};

}  // namespace pdfhost
