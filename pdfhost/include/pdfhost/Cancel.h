// The user's request to stop the work in hand, as the host's cancel
// procedures report it to the plug-in (AcroView AppCancelProc,
// CommandCancelProc). It comes from the progress display (a scripted
// Cancel) or from an interrupt; pdfhost's SIGINT handler calls
// RequestCancel.
#pragma once

namespace pdfhost {

// Safe to call from a signal handler.
void RequestCancel();
bool IsCancelRequested();
// Forgets the request (before a new piece of work starts).
void ClearCancel();

}  // namespace pdfhost
