// The viewer's running state: the quit request, idle procedures with their
// periods, cursors, and the cancel request with the progress display that
// the host's progress monitors drive.
#pragma once

#include "internal/AreaStore.h"

#include "host/Records.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

class HostProgress;

// --- Quit ---------------------------------------------------------------

// The "Quit" item ran: the host ends once the work in hand returns.
void RequestQuit();
bool IsQuitRequested();

// --- Idle procedures ------------------------------------------------------

// Periods are in ticks of 1/60 second: a procedure runs when it is first
// registered (at the next idle pass) and then no sooner than its period
// after its last run.
inline constexpr int kTicksPerSecond = 60;

size_t IdleProcCount();
// Runs every idle procedure that is due (in registration order); a
// procedure that raises is noted on standard error and stays registered.
// The time until the next one is due (zero when none is registered).
std::chrono::milliseconds RunDueIdleProcs();
void ForgetIdleProcs();

// --- Cancel and progress --------------------------------------------------

// Pumps the UI driver (so a scripted cancel of the progress display can
// act) and tells whether the user asked to stop: from the progress display,
// or by an interrupt (RequestCancel). Writes one CANCEL line to the
// transcript when it first sees the request.
bool CheckCancel();
// Whether a cancel check (CheckCancel) has seen the request since it was
// last forgotten (ClearCancel). A request no check saw stopped no work: the
// work in hand went on to its end.
bool WasCancelSeen();
// Why the work was asked to stop: "Cancel was pressed in the progress
// display", or "interrupted" (an interrupt); empty when nothing asked.
std::string CancelReason();

// The host's progress monitor record (AcroView DocProgressMonitor,
// CommandProgressMonitor): its procedures drive one progress display,
// whatever client data they are given.
host::HostProgressMonitor* HostProgressMonitorRecord();
// Closes a progress display left open (end of a run).
void EndProgress();

}  // namespace pdfhost
