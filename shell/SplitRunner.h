// The split of one document handed over by the host, as the split batch
// command runs it.
#pragma once

#include "host/Records.h"

class CSplitCommand;

// Wraps the document (never closed here) with the command and its progress
// monitor as progress context and runs the split command on it. True when
// the split succeeded.
bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor);
