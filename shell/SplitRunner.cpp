#include "SplitRunner.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "SplitCommand.h"

bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor)
{
    // The wrapper uses the host's document and never closes it.
    CAcrobatDoc document(doc, DocOwnership::Wrap);
    document.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    return split.Run(document);
}

bool IsSplitPermitted(CAcrobatDoc& document)
{
    return document.RequestDocPermission(host::kPermOpModify) == 0 &&
           document.RequestDocPermission(host::kPermOpCopy) == 0;
}
