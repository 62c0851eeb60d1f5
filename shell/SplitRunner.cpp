#include "SplitRunner.h"

#include "CommandGate.h"

bool RunSplitCommandOnDocument(CSplitCommand&, host::PDDoc, host::AVCommand, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Splitting documents");
}
