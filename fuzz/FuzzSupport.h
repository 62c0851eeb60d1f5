// What the harnesses that drive the plug-in share: one stand-in host per
// process with the plug-in loaded, its files kept in a temporary folder.
#pragma once

#include "FuzzWork.h"
#include "InProcessHost.h"

namespace fuzzsupport {

// Starts the host with the plug-in on first use (a harness linked with this
// library starts it before its first input) and keeps it for the process.
// Application data and documents go to the work folder, so a run never
// touches the user's own settings.
testsupport::InProcessHost& Host();

}  // namespace fuzzsupport
