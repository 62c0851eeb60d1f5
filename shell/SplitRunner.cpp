#include "SplitRunner.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "LanguageTable.h"
#include "SplitCommand.h"

bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor, CString& problems)
{
    // The wrapper uses the host's document and never closes it.
    CAcrobatDoc document(doc, DocOwnership::Wrap);
    document.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    const bool succeeded = split.Run(document);
    problems = succeeded ? split.DescribeProblems(document.GetErrors()) : CString();
    return succeeded;
}

bool IsSplitPermitted(CAcrobatDoc& document)
{
    return document.RequestDocPermission(host::kPermOpModify) == 0 &&
           document.RequestDocPermission(host::kPermOpCopy) == 0;
}

CString SplitRefusedBySecurityText()
{
    return CString(GetLanguageText("IDS_SECURITY_NOT_PERMITING",
                                   "The security settings of this document do not permit this operation.")) +
           " It was opened without its owner password.";
}
