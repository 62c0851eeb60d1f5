// Small calls of the host's user interface the dialogs, commands and the
// shell share: the label of a toolbar button, an alert, a yes/no question and
// the note that a feature is not available.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

// The host's label of a toolbar button. Host errors go to the caller's
// frame.
void SetToolButtonLabel(host::AVToolButton button, host::ASText label);

// The host's alert with one OK button; an alert the host cannot show is
// dropped.
void AlertHostNote(LPCSTR text);
// The host's Yes/No question; true for Yes, false for No or a host error.
bool AskHostYesNo(LPCSTR question);
// The host's alert "<feature> is not available in this build of Morvantis."
// (the feature's name as people read it, e.g. "Merging documents"). Always
// false, so callers can return its result as their failure.
bool ReportFeatureUnavailable(LPCSTR feature);
