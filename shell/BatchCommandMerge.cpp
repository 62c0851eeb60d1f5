#include "BatchCommandMerge.h"

#include <cstdint>

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "DlgCombineDocuments.h"
#include "HostText.h"
#include "MergeCommand.h"

#include "host/Host.h"

namespace {

CBatchCommandMerge g_command;
MergeCommand g_lastMergeJob;

}  // namespace

CBatchCommand& TheMergeDocumentsCommand()
{
    return g_command;
}

MergeCommand& TheMergeCommand()
{
    return g_lastMergeJob;
}

bool RegisterMergeDocumentsCommand()
{
    return g_command.RegisterHandler("TLVN_Dravenholm_MergeCommand", "Merge Documents",
                                     CBatchCommandProcs<&TheMergeDocumentsCommand>::Set());
}

void CBatchCommandMerge::InitializeDefaultParams()
{
    host::ASCab defaults = PrepareDefaultParams();
    MergeCommand().SaveToCab(defaults);
}

void CBatchCommandMerge::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMerge::ShowParamsDialog(host::ASCab* params)
{
    if (params == nullptr || host::IsNull(*params))
        return kParamsDialogCancelled;
    MergeCommand& job = TheMergeCommand();
    // Parameters that read only in part open the dialog with the part read.
    (void)host::RunInFrame([&] { job.LoadFromCab(*params); });
    HWND parent = SaveCaptureAndGetModalParent();
    INT_PTR result = IDCANCEL;
    {
        CDlgCombineDocuments dialog(job, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
        dialog.m_bEditBatchParameters = true;
        result = dialog.DoModal();
    }
    RestoreCapture();
    if (result != IDOK)
        return kParamsDialogCancelled;
    bool saved = false;
    const host::FrameResult stored = host::RunInFrame([&] { saved = job.SaveToCab(*params); });
    return stored.Failed() || !saved ? kParamsDialogCancelled : kParamsDialogAccepted;
}

bool CBatchCommandMerge::Execute(host::AVCommand command, host::PDDoc, host::ASCab params,
                                 host::HostProgressMonitor* monitor)
{
    MergeCommand job;
    if (host::IsNull(params) || !job.LoadFromCab(params)) {
        SetErrorText("The merge parameters name input documents they do not hold.");
        return false;
    }
    job.m_bOpenInViewer = false;
    job.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    const bool merged = job.Execute(false);
    const INT_PTR count = job.m_arrErrors.GetSize();
    for (INT_PTR i = 0; i < (merged ? count : count - 1); ++i)
        ReportWarning(command, job.m_arrErrors[i]);
    if (!merged)
        SetErrorText(count > 0 ? job.m_arrErrors[count - 1].GetString() : "The documents were not merged.");
    return merged;
}
