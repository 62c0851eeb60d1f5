// How long operations say that the user cancelled them: a host error
// carrying the text "Processing has been canceled by user.", raised to the
// innermost frame and recognised afterwards by its code, never by its text.
#pragma once

#include <chrono>

#include "host/Records.h"
#include "host/Types.h"

namespace host {
class FrameResult;
}

extern const char* const kCanceledByUserText;

// Registers the cancel text with the host and raises it. The code raised is
// remembered for IsCanceledByUser.
[[noreturn]] void RaiseCanceledByUser();

// Whether the code is the cancel RaiseCanceledByUser raised last.
bool IsCanceledByUser(host::ASErrorCode code);

// Forgets the cancel's code: the plug-in is set up with a host (another
// host's registered codes may take the same numbers).
void ForgetCanceledByUser();

// How many cancels RaiseCanceledByUser has raised in this process: a
// command compares the count before and after its work to know whether
// that work stopped at a cancel.
unsigned CancelsRaised();

// A host operation that stopped at the user's cancel (a save given the
// host's cancel procedure, an open the cancel came during) ends with
// host::kErrCancelled. For such a frame this raises the user's cancel in a
// frame of its own, so that it is counted (CancelsRaised) and is the host's
// current error as if the plug-in had seen the cancel itself, and answers
// true; any other result is left as it is.
bool TakeHostCancel(const host::FrameResult& result);

// Raises the user's cancel again when the frame's work ended with it, so a
// step that keeps its errors in a frame of its own still ends the work it
// is part of.
void PassOnCancel(const host::FrameResult& result);

// The host's cancel procedure, taken once and asked between steps of a long
// operation. Without one from the host nothing is ever cancelled.
struct CHostCancelCheck {
    host::HostCancelProc proc = nullptr;
    void* client = nullptr;

    // The host's procedure (an error asking for it leaves none).
    static CHostCancelCheck FromHost();
    bool IsCancelled() const { return proc != nullptr && proc(client); }
    void RaiseWhenCancelled() const
    {
        if (IsCancelled())
            RaiseCanceledByUser();
    }
};

// The host's cancel asked from the steps of a long inner loop (blocks of a
// file, elements of a message, entries of an archive): a step reads the
// clock, and the host is asked only when kInterval has passed since it was
// last asked, so a loop of millions of small steps pays little for it and
// a cancel is still seen within a fraction of a second.
class CCancelPoll {
public:
    // How long a loop works between two questions to the host.
    static constexpr std::chrono::milliseconds kInterval{50};

    // The host's procedure (CHostCancelCheck::FromHost).
    CCancelPoll();
    explicit CCancelPoll(const CHostCancelCheck& check);

    // True when the host reports a cancel (asked when the interval has
    // passed; a cancel seen once is kept).
    bool IsCancelled();
    // Raises the user's cancel (RaiseCanceledByUser) when IsCancelled.
    void Step()
    {
        if (IsCancelled())
            RaiseCanceledByUser();
    }

private:
    CHostCancelCheck m_check;
    std::chrono::steady_clock::time_point m_nextAsk;
    bool m_bCancelled = false;
};
