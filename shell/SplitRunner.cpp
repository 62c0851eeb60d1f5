#include "SplitRunner.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "SplitCommand.h"

bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor)
{
    // Neither owned nor borrowed: the wrapper uses the host's document and
    // never closes it.
    CAcrobatDoc document(doc, false);
    document.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    return split.Run(document);
}
