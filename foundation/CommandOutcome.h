// How a command a person started ended: the work done, declined or
// cancelled, failed, or refused for bad input. Reported once a command
// knows (beside the alert or results it shows), and read by whoever started
// the command, so that a run's status says whether the work was done.
#pragma once

#include "win32/WinTypes.h"

// The work was done (also with warnings the results show).
void ReportCommandDone();
// The person cancelled the command or declined to start it; the reason
// names what was cancelled ("the split settings dialog was cancelled").
void ReportCommandCancelled(LPCSTR reason);
// The command ran and did not do its work, or did part of it; the reason
// says what was not done and why.
void ReportCommandFailed(LPCSTR reason);
// The command was given something it cannot use: a document, a file, a
// setting; the reason names it.
void ReportCommandBadInput(LPCSTR reason);
