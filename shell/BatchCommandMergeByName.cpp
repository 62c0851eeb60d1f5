#include "BatchCommandMergeByName.h"

#include <cstdint>

#include "AcrobatDialog.h"
#include "BatchCommands.h"
#include "BatchParamKeys.h"
#include "HostText.h"
#include "MergeByNameSettings.h"
#include "RunFiles.h"

#include "host/ExceptionFrame.h"

bool CBatchCommandMergeByName::ListReadParams(CCabinetKeys& keys) const
{
    keys = batchkeys::MergeByName();
    return true;
}

void CBatchCommandMergeByName::InitializeDefaultParams()
{
    CMergeByNameSettings().SaveToCab(PrepareDefaultParams());
}

void CBatchCommandMergeByName::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMergeByName::ShowParamsDialog(host::ASCab* params)
{
    if (params == nullptr || host::IsNull(*params))
        return kParamsDialogCancelled;
    CMergeByNameSettings settings;
    // Parameters that read only in part open the dialog with the part read.
    (void)host::RunInFrame([&] { (void)settings.LoadFromCab(*params); });
    HWND parent = SaveCaptureAndGetModalParent();
    const INT_PTR result = RunDialog(settings, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
    RestoreCapture();
    if (result != IDOK)
        return kParamsDialogCancelled;
    bool saved = false;
    const host::FrameResult stored = host::RunInFrame([&] { saved = settings.SaveToCab(*params); });
    return stored.Failed() || !saved ? kParamsDialogCancelled : kParamsDialogAccepted;
}

bool CBatchCommandMergeByName::Execute(host::AVCommand command, host::PDDoc, host::ASCab params,
                                       host::HostProgressMonitor* monitor, CRunFiles& files)
{
    CMergeByNameSettings settings;
    CString missing;
    if (!settings.LoadFromCab(params, &missing))
        return FailParams("The merge settings cannot be read: the sub-cabinet \"" + missing + "\" is missing.");
    // The outputs come from the folders the settings name whatever file of
    // the run the command is given: once they were written in a run, at a
    // later file of the run the merge is not run again.
    if (files.HasRun(files.GetWriter())) {
        ReportNote(command, "The folders were merged at an earlier file of this run; the merge takes the same "
                            "documents whatever the file, so it is not run again.");
        return true;
    }
    settings.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    CStringArray errors;
    const bool ran = RunMerge(settings, errors, files);
    if (ran && settings.m_nNumMergedOutputs > 0)
        files.NoteRun(files.GetWriter());
    // A run that could not start was given inputs it cannot use.
    if (!ran) {
        const CString reason = errors.IsEmpty() ? CString("The merge could not start.") : errors[errors.GetSize() - 1];
        for (INT_PTR i = 0; i + 1 < errors.GetSize(); ++i)
            ReportWarning(command, errors[i]);
        return FailParams(reason);
    }
    for (INT_PTR i = 0; i < settings.m_arrWrittenOutputs.GetSize(); ++i)
        ReportNote(command, settings.m_arrWrittenOutputs[i]);
    // A run that stopped at a cancel, merged nothing, or left outputs or
    // inputs out did not do its work.
    CString summary;
    if (settings.m_bCancelled)
        summary.Format("The merge was cancelled after %d output document(s).", settings.m_nNumMergedOutputs);
    else if (settings.m_nNumMergedOutputs == 0 && settings.m_nNumFailedOutputs == 0)
        summary = "No output document was merged" + (errors.IsEmpty() ? CString(".") : ": " + errors[0]);
    else
        summary = settings.DescribeShortfall();
    return ReportOutcome(command, errors, !summary.IsEmpty(), summary);
}
