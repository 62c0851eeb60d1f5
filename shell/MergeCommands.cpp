// The merges as a person starts them from the menu: the merge documents
// dialog over the last merge job, the job run with messages and the result
// counted in an alert.
#include "CommandProcs.h"

#include "BatchCommandMerge.h"
#include "CommandGate.h"
#include "DlgCombineDocuments.h"
#include "MergeCommand.h"
#include "MessagePumps.h"

#include "host/ExceptionFrame.h"
#include "host/Host.h"

namespace {

// The viewer's mode while a merge runs; a host that refuses it runs the
// merge in the mode it is in.
void SetViewerBusy(bool busy)
{
    (void)host::RunInFrame([&] { host::AcroView::AppSetMode(busy ? 1 : 0, 0); });
}

}  // namespace

void OnMergeIntoSingleDocument(void*)
{
    if (!PassCommandGate())
        return;
    MergeCommand& job = TheMergeCommand();
    INT_PTR result = IDCANCEL;
    {
        CDlgCombineDocuments dialog(job, nullptr);
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return;
    PumpWindowMessages(nullptr);
    SetViewerBusy(true);
    bool merged = false;
    // A host error that escapes the run is a failed merge; the run has
    // shown its own messages.
    (void)host::RunInFrame([&] { merged = job.Execute(true); });
    SetViewerBusy(false);
    if (!merged)
        return;
    CString text;
    text.Format("%d page(s) from %d input documents have been successfully merged.", job.m_nNumMergedPages,
                job.m_nNumMergedInputs);
    (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });
}
