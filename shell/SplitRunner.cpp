/*
 * Runs a split on a document the host hands over, and holds the checks made before a split.
 * RunSplitCommandOnDocument makes none of these checks itself, so its caller has to make them
 * first. The checks change nothing here; they return an answer or a text for the caller to show or
 * report.
 */
#include "SplitRunner.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "HostFileSystem.h"
#include "LanguageTable.h"
#include "SplitCommand.h"

bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor, CRunFiles& files, CString& problems)
{
    // The wrapper uses the host's document and never closes it.
    CAcrobatDoc document(doc, DocOwnership::Wrap);
    // The command travels as the pointer's value, not as an address, so the context must never be
    // dereferenced.
    document.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    const bool succeeded = split.Run(document, files);
    // On failure the text is emptied, so an empty text means a clean split only together with a
    // true result.
    problems = succeeded ? split.DescribeProblems(document.GetErrors()) : CString();
    return succeeded;
}

bool IsSplitPermitted(CAcrobatDoc& document)
{
    // Zero means granted; a refused change request settles the answer, and the copy request is
    // then not made.
    return document.RequestDocPermission(host::kPermOpModify) == 0 &&
           document.RequestDocPermission(host::kPermOpCopy) == 0;
}

CString SplitInputFileProblem(CAcrobatDoc& document)
{
    const CString path = document.GetFilePath();
    if (path.IsEmpty() || !FileExists(path) || IsPdfFile(path))
        return CString();
    const CString header = DescribeOtherPdfHeader(path);
    if (!header.IsEmpty())
        return "The file is " + header + "; only PDF 1.x and 2.x documents can be split.";
    return "The file is not a PDF file (it does not begin with \"%PDF-1.\" or \"%PDF-2.\"); only PDF 1.x and 2.x "
           "documents can be split.";
}

CString SplitRefusedBySecurityText()
{
    return CString(GetLanguageText("IDS_SECURITY_NOT_PERMITING",
                                   "The security settings of this document do not permit this operation.")) +
           " It was opened without its owner password.";
}
