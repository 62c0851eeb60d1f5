#include "SplitRunner.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "SplitCommand.h"

namespace {

// Permission operations asked before a split: change the document, copy
// from it.
const int kPermissionModify = 4;
const int kPermissionCopy = 5;

}  // namespace

bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor)
{
    // Neither owned nor borrowed: the wrapper uses the host's document and
    // never closes it.
    CAcrobatDoc document(doc, false);
    document.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    return split.Run(document);
}

bool IsSplitPermitted(host::PDDoc doc)
{
    CAcrobatDoc document(doc, false);
    return document.RequestDocPermission(kPermissionModify) == 0 &&
           document.RequestDocPermission(kPermissionCopy) == 0;
}
