// What every feature command runs first, and how a command whose feature is
// not part of this build answers.
#pragma once

#include "mfc/String.h"

// The viewer's major version must be above 4; otherwise the language text
// "IDS_BAD_VIEWER_VERSION" is shown in the host's alert and the result is
// false (the command ends). A host error gives false.
bool PassCommandGate();

// The host's alert "<feature> is not available in this build of Morvantis."
// (the feature's name as people read it, e.g. "Merging documents"). Always
// false, so callers can return its result as their failure.
bool ReportFeatureUnavailable(LPCSTR feature);
