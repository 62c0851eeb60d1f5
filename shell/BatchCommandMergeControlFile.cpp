/*
 * Merges the jobs listed in a control file, whose path is the command's one parameter. Execute
 * loads the file, runs its jobs once per batch run, then reads the counters and error lists the
 * control file object keeps to build the report. The run marks kept in CRunFiles carry over from
 * one file of the batch to the next and stop the same jobs from being merged again. A single
 * summary text decides the outcome: if it stays empty, the command succeeds.
 */
#include "BatchCommandMergeControlFile.h"

#include "AcrobatDialog.h"
#include "BatchCommandProcs.h"
#include "CabinetKeys.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "DlgMergeFromControlFile.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MergeControlFile.h"
#include "RunFiles.h"
#include "SettingsCabinet.h"

#include "host/ExceptionFrame.h"

namespace {

CBatchCommandMergeControlFile g_command;

}  // namespace

CBatchCommand& TheMergeControlFileCommand()
{
    return g_command;
}

bool RegisterMergeControlFileCommand()
{
    return g_command.RegisterHandler("TLVN_Morvantis_MergeFromControlFile", "Merge With Control File", CBatchCommandProcs<&TheMergeControlFileCommand>::Set());
}

bool CBatchCommandMergeControlFile::ListReadParams(CCabinetKeys& keys) const
{
    keys.Add("Path");
    return true;
}

void CBatchCommandMergeControlFile::InitializeDefaultParams()
{
    PutCabText("Path", PrepareDefaultParams(), "");
}

// Checks only that a path is given; whether the file exists and can be used is found out when
// Execute loads it.
bool CBatchCommandMergeControlFile::ValidateParams(host::ASCab params)
{
    return !GetCabString("Path", params, "").IsEmpty();
}

void CBatchCommandMergeControlFile::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMergeControlFile::ShowParamsDialog(host::ASCab* params)
{
    if (params == nullptr || host::IsNull(*params))
        return kParamsDialogCancelled;
    // Paired with RestoreCapture below, so no return may be placed between the two.
    HWND parent = SaveCaptureAndGetModalParent();
    INT_PTR result = IDCANCEL;
    CString path;
    {
        CDlgMergeFromControlFile dialog(parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
        dialog.m_strControlFilePath = GetCabString("Path", *params, "");
        result = dialog.DoModal();
        // Copied out because the dialog is destroyed at the end of this block, before the path is
        // stored.
        path = dialog.m_strControlFilePath;
    }
    RestoreCapture();
    if (result != IDOK)
        return kParamsDialogCancelled;
    // Writing to the cabinet can raise a host exception; the frame catches it, and a failed write
    // is answered like a cancel.
    const host::FrameResult stored = host::RunInFrame([&] { PutCabText("Path", *params, path); });
    return stored.Failed() ? kParamsDialogCancelled : kParamsDialogAccepted;
}

bool CBatchCommandMergeControlFile::Execute(host::AVCommand command, host::PDDoc, host::ASCab params,
                                            host::HostProgressMonitor*, CRunFiles& files)
{
    const CString path = GetCabString("Path", params, "");
    if (path.IsEmpty())
        return FailParams("The merge with control file names no control file: its parameter \"Path\" is empty.");
    CMergeControlFile controlFile;
    if (!controlFile.Load(path)) {
        // Load gives one result for every failure, so the file is looked up afterwards just to
        // choose the fitting message.
        if (!FileExists(path))
            return FailParams("The control file " + path + " does not exist.");
        return FailParams("The control file " + path +
                          " cannot be used: it cannot be read, or no line of it names an input document.");
    }
    // The jobs merge the documents the control file names whatever file of
    // the run the command is given: once they wrote a document in a run, at
    // a later file of the run they are not run again.
    if (files.HasRun(files.GetWriter())) {
        // Load comes before this check, so a control file that vanished during the run is a
        // failure even at a later file.
        ReportNote(command, "The jobs of the control file " + path +
                                " were merged at an earlier file of this run; they merge the same documents whatever "
                                "the file, so they are not run again.");
        return true;
    }
    // What came of the run is read from the object's counters and lists below. NoteRun needs at
    // least one merged job: with 0 of 3 merged the next file of the run tries again, with 1 of 3
    // it does not, and the two others are not retried.
    controlFile.Run(nullptr, files);
    if (controlFile.GetNumMerged() > 0)
        files.NoteRun(files.GetWriter());

    CStringArray problems;
    problems.Append(controlFile.GetLoadProblems());
    for (INT_PTR i = 0; i < controlFile.GetCount(); ++i) {
        const MergeCommand& job = controlFile.GetAt(i);
        // The output path in front tells which job an error belongs to, since the errors of all
        // jobs go into one list.
        for (INT_PTR k = 0; k < job.m_arrErrors.GetSize(); ++k)
            problems.Add(job.m_strOutputFilePath + ": " + job.m_arrErrors[k]);
    }
    for (INT_PTR i = 0; i < controlFile.GetWrittenOutputs().GetSize(); ++i)
        ReportNote(command, controlFile.GetWrittenOutputs()[i]);
    const int jobs = static_cast<int>(controlFile.GetCount());
    // The first case that applies gives the summary: a cancel, then failed jobs, then left-out
    // inputs, then a report that failed.
    CString summary;
    if (controlFile.WasCancelled()) {
        // Failed jobs count as done: 2 merged and 1 failed out of 5 reads "after 3 of 5".
        summary.Format("The merge was cancelled after %d of %d control file job(s).",
                       controlFile.GetNumMerged() + controlFile.GetNumFailed(), jobs);
    } else if (controlFile.GetNumFailed() > 0) {
        summary.Format("%d of %d control file job(s) did not merge", controlFile.GetNumFailed(), jobs);
        if (!controlFile.m_strReportFilePath.IsEmpty())
            summary += ". Processing report: " + controlFile.m_strReportFilePath;
        summary += "; the first: " + controlFile.DescribeFirstFailure();
    } else if (controlFile.GetLeftOutInputs().GetNumLeftOut() > 0) {
        // Outputs written without every input they were asked for are not
        // all the work either.
        summary = controlFile.GetLeftOutInputs().Describe();
    } else if (!controlFile.GetReportFailure().IsEmpty()) {
        summary = controlFile.GetReportFailure();
    }
    // Told once: as the summary, or beside another one.
    if (!controlFile.GetReportFailure().IsEmpty() && summary.Find(controlFile.GetReportFailure()) < 0)
        problems.Add(controlFile.GetReportFailure());
    // Problems alone do not fail the command; they are passed on beside an empty summary as well.
    return ReportOutcome(command, problems, !summary.IsEmpty(), summary);
}
