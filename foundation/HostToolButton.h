// The label of a host toolbar button.
#pragma once

#include "host/Types.h"

// The host's label of a toolbar button. Host errors go to the caller's
// frame.
void SetToolButtonLabel(host::AVToolButton button, host::ASText label);
