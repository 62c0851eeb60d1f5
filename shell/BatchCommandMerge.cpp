#include "BatchCommandMerge.h"

#include <cstdint>

#include "BatchCommandProcs.h"
#include "BatchParamKeys.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "DlgCombineDocuments.h"
#include "HostText.h"
#include "MergeCommand.h"
#include "PathText.h"
#include "RunFiles.h"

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

bool CBatchCommandMerge::ListReadParams(CCabinetKeys& keys) const
{
    keys = batchkeys::MergeJob();
    return true;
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
                                 host::HostProgressMonitor* monitor, CRunFiles& files)
{
    MergeCommand job;
    if (!job.LoadFromCab(params)) {
        CString text;
        text.Format("The merge parameters do not hold every input they count: \"NumInputFiles\" counts %d, but "
                    "\"Doc%d\" is missing.",
                    static_cast<int>(host::ASExtra::CabGetInt(params, "NumInputFiles", 0)),
                    static_cast<int>(job.m_arrInputFiles.GetSize()));
        return FailParams(text);
    }
    // A batch merge shows nothing: a result it does not save is lost, so
    // such parameters are refused before any input is opened.
    if (!job.m_bSaveToFile)
        return FailParams("The merge parameters do not save the merged document: \"SaveToFile\" is off, so the "
                          "merge would write nothing.");
    if (job.m_strOutputFilePath.Trim().IsEmpty())
        return FailParams("The merge parameters give no output file: \"OutputFilePath\" is empty, so the merge "
                          "would write nothing.");
    // The job merges the documents its parameters name whatever file of the
    // run the command is given: once it wrote its document in a run, at a
    // later file of the run it is not run again.
    if (files.HasRun(files.GetWriter())) {
        // The document it wrote then, under the name it was given (a name
        // taken by another file of the run is numbered).
        CString written = job.m_strOutputFilePath;
        for (INT_PTR i = files.Written().GetSize() - 1; i >= 0; --i) {
            if (files.WriterOf(files.Written()[i]) == files.GetWriter() &&
                GetFileExtension(files.Written()[i]).CompareNoCase("pdf") == 0) {
                written = files.Written()[i];
                break;
            }
        }
        ReportNote(command, "The job was merged at an earlier file of this run into " + written +
                                "; it merges the same documents whatever the file, so it is not run again.");
        return true;
    }
    job.m_bOpenInViewer = false;
    job.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    const bool merged = job.Execute(false, files);
    if (merged)
        files.NoteRun(files.GetWriter());
    const INT_PTR count = job.m_arrErrors.GetSize();
    for (INT_PTR i = 0; i < (merged ? count : count - 1); ++i)
        ReportWarning(command, job.m_arrErrors[i]);
    if (merged) {
        ReportNote(command, job.DescribeWritten());
        // The document is written, but without every input it was asked for.
        if (job.m_LeftOutInputs.GetNumLeftOut() > 0)
            return SetErrorText(job.m_LeftOutInputs.Describe());
        return true;
    }
    CString reason = count > 0 ? job.m_arrErrors[count - 1] : CString("The documents were not merged.");
    // A job refused for its inputs, output or settings has bad parameters.
    if (job.m_bRefusedInput)
        return FailParams(reason);
    // Nothing was merged because every input was left out.
    if (job.m_LeftOutInputs.AreAllLeftOut()) {
        ReportWarning(command, reason);
        reason = job.m_LeftOutInputs.Describe();
    }
    return SetErrorText(reason);
}
