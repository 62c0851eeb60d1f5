// What every feature command runs first; a command whose feature is not part
// of this build answers with ReportFeatureUnavailable (HostUi.h).
#pragma once

#include "HostUi.h"
#include "mfc/String.h"

// The viewer's major version must be above 4; otherwise the language text
// "IDS_BAD_VIEWER_VERSION" is shown in the host's alert and the result is
// false (the command ends, reported as failed). A host error gives false.
bool PassCommandGate();
