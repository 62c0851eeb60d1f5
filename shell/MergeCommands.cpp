// The merges as a person starts them from the menu: the merge documents
// dialog over the last merge job, the job run with messages and the result
// counted in an alert; the merges from folders and by similar names over
// their last settings, with the results dialog; the jobs of a control file
// under a progress monitor, with their processing report on request.
#include "CommandProcs.h"

#include "BatchCommandMerge.h"
#include "CommandGate.h"
#include "CommandOutcome.h"
#include "CustomMonitor.h"
#include "DlgCombineDocuments.h"
#include "DlgMergeFromControlFile.h"
#include "DlgMergeFromFolders.h"
#include "DlgSplitResults.h"
#include "HostUi.h"
#include "MergeByNameGlobals.h"
#include "MergeByNameSettings.h"
#include "MergeCommand.h"
#include "MergeControlFile.h"
#include "MessagePumps.h"
#include "ShellHelpers.h"

#include "host/ExceptionFrame.h"
#include "host/Host.h"

namespace {

// The viewer's mode while a merge runs; a host that refuses it runs the
// merge in the mode it is in.
void SetViewerBusy(bool busy)
{
    (void)host::RunInFrame([&] { host::AcroView::AppSetMode(busy ? 1 : 0, 0); });
}

// The first problem of the list on one line, or the fallback.
CString FirstLine(const CStringArray& problems, LPCSTR fallback)
{
    CString text = problems.IsEmpty() ? CString(fallback) : problems[0];
    text.Replace('\n', ' ');
    text.Replace('\r', ' ');
    return text;
}

// How a merge by names ended, for the run's status.
void ReportMergeByNameOutcome(const CMergeByNameSettings& settings, const CStringArray& problems, bool ran)
{
    CString reason;
    if (!ran) {
        ReportCommandBadInput(FirstLine(problems, "the merge could not start"));
    } else if (settings.m_bCancelled) {
        reason.Format("the merge was cancelled after %d output document(s)", settings.m_nNumMergedOutputs);
        ReportCommandCancelled(reason);
    } else if (settings.m_nNumMergedOutputs == 0 && settings.m_nNumFailedOutputs == 0) {
        ReportCommandFailed("no output document was merged: " + FirstLine(problems, "there was nothing to merge"));
    } else if (!settings.DescribeShortfall().IsEmpty()) {
        ReportCommandFailed(settings.DescribeShortfall());
    } else {
        ReportCommandDone();
    }
}

// Shows what a merge by names made: its outputs, then its problems; on a
// clean run OK opens the run's report.
void ShowMergeByNameResults(const CMergeByNameSettings& settings, const CStringArray& problems, bool succeeded)
{
    CDlgSplitResults results(nullptr);
    results.m_arrOutputPaths.Copy(settings.m_arrOutputFiles);
    results.m_arrExtraLines.Copy(problems);
    results.m_strOutputFolder = settings.GetOutputFolder();
    if (succeeded)
        results.m_strMessage.Format("%d output document(s) have been successfully merged.",
                                    settings.m_nNumMergedOutputs);
    else
        results.m_strMessage.Format("%d output document(s) created\n%d document(s) failed to merge.",
                                    settings.m_nNumMergedOutputs, settings.m_nNumFailedOutputs);
    if (results.DoModal() == IDOK && succeeded && !settings.m_strReportFilePath.IsEmpty())
        (void)ShellExecuteWithVerb(settings.m_strReportFilePath, "open", nullptr);
}

// The dialog over a copy of the global settings; on OK the globals take the
// dialog's settings and the run goes on the globals or the dialog's copy.
template <class Dialog>
void RunMergeByName(CRunFiles& files, CMergeByNameSettings& global, bool runGlobal,
                    bool (CMergeByNameSettings::*merge)(CStringArray&, bool, CRunFiles&))
{
    if (!PassCommandGate())
        return;
    Dialog dialog(nullptr);
    if (dialog.EditSettings(global) != IDOK) {
        ReportCommandCancelled("the merge settings dialog was cancelled");
        return;
    }
    CMergeByNameSettings& settings = runGlobal ? global : dialog.m_Settings;
    SetViewerBusy(true);
    CStringArray problems;
    bool ran = false;
    // A host error that escapes the run is a failed run.
    const host::FrameResult run = host::RunInFrame([&] { ran = (settings.*merge)(problems, true, files); });
    SetViewerBusy(false);
    if (run.Failed()) {
        problems.Add(run.Text());
        ReportCommandFailed(run.Text());
    } else {
        ReportMergeByNameOutcome(settings, problems, ran);
    }
    // A run that left outputs unmerged, or stopped at a cancel, is not
    // reported as a success.
    ShowMergeByNameResults(settings, problems, ran && settings.m_nNumFailedOutputs == 0 && !settings.m_bCancelled);
}

void MergeFromFolders(CRunFiles& files)
{
    RunMergeByName<CDlgMergeFromFolders>(files, TheMergeFromFoldersSettings(), false,
                                         &CMergeByNameSettings::MergeFromFolders);
}

void MergeSimilarNames(CRunFiles& files)
{
    RunMergeByName<CDlgMergeSimilar>(files, TheMergeSimilarSettings(), true,
                                     &CMergeByNameSettings::MergeSimilarFilenames);
}

void MergeUsingControlFile(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    CDlgMergeFromControlFile dialog(nullptr);
    if (dialog.DoModal() != IDOK) {
        ReportCommandCancelled("the control file dialog was cancelled");
        return;
    }
    CMergeControlFile controlFile;
    if (!controlFile.Load(dialog.m_strControlFilePath)) {
        AlertHostNote("Error loading control file. Please check file format.");
        ReportCommandBadInput("Error loading control file. Please check file format: " + dialog.m_strControlFilePath);
        return;
    }
    CCustomMonitor monitor;
    monitor.Create(AfxGetMainWnd());
    bool ran = false;
    const host::FrameResult run = host::RunInFrame([&] { ran = controlFile.Run(&monitor, files); });
    // Jobs that failed make the run unsuccessful.
    const bool succeeded = ran && controlFile.GetNumFailed() == 0 && !controlFile.WasCancelled();
    CString reason;
    if (run.Failed()) {
        ReportCommandFailed(run.Text());
    } else if (controlFile.WasCancelled()) {
        reason.Format("the merge was cancelled after %d of %d control file job(s)",
                      controlFile.GetNumMerged() + controlFile.GetNumFailed(), static_cast<int>(controlFile.GetCount()));
        ReportCommandCancelled(reason);
    } else if (!succeeded) {
        reason.Format("%d of %d control file job(s) did not merge: %s", controlFile.GetNumFailed(),
                      static_cast<int>(controlFile.GetCount()), controlFile.DescribeFirstFailure().GetString());
        ReportCommandFailed(reason);
    } else if (controlFile.GetLeftOutInputs().GetNumLeftOut() > 0) {
        ReportCommandFailed(controlFile.GetLeftOutInputs().Describe());
    } else if (!controlFile.GetReportFailure().IsEmpty()) {
        ReportCommandFailed(controlFile.GetReportFailure());
    } else {
        ReportCommandDone();
    }
    const CString& report = controlFile.m_strReportFilePath;
    const bool complete = succeeded && controlFile.GetLeftOutInputs().GetNumLeftOut() == 0;
    // Without a report there is nothing to open: the note says why.
    if (report.IsEmpty()) {
        CString note = complete ? "Operation has been completed." : "Operation did not complete successfully.";
        note += "\n" + (controlFile.GetReportFailure().IsEmpty() ? CString("No processing report was written.")
                                                                 : controlFile.GetReportFailure());
        AlertHostNote(note);
        return;
    }
    if (complete) {
        if (AskHostYesNo("Operation has been completed. Do you want to display a processing report?"))
            (void)ShellExecuteWithVerb(report, "open", nullptr);
    } else if (AskHostYesNo("Operation did not complete successfully. Do you want to display a processing report?")) {
        (void)ShellExecuteWithVerb(report, "open", nullptr);
    }
}

void MergeIntoSingleDocument(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    MergeCommand& job = TheMergeCommand();
    INT_PTR result = IDCANCEL;
    {
        CDlgCombineDocuments dialog(job, nullptr);
        result = dialog.DoModal();
    }
    if (result != IDOK) {
        ReportCommandCancelled("the merge documents dialog was cancelled");
        return;
    }
    PumpWindowMessages(nullptr);
    SetViewerBusy(true);
    bool merged = false;
    // A host error that escapes the run is a failed merge; the run has
    // shown its own messages.
    const host::FrameResult run = host::RunInFrame([&] { merged = job.Execute(true, files); });
    SetViewerBusy(false);
    if (run.Failed()) {
        ReportCommandFailed(run.Text());
        return;
    }
    if (!merged) {
        CString reason = job.DescribeShortfall();
        if (reason.IsEmpty())
            reason = "the documents were not merged";
        if (job.m_bCancelled)
            ReportCommandCancelled(reason);
        else if (job.m_bRefusedInput)
            ReportCommandBadInput(reason);
        else
            ReportCommandFailed(reason);
        return;
    }
    // A document written without every input it was asked for is not all
    // the work.
    if (job.m_LeftOutInputs.GetNumLeftOut() > 0)
        ReportCommandFailed(job.m_LeftOutInputs.Describe());
    else
        ReportCommandDone();
    CString text;
    text.Format("%d page(s) from %d input documents have been successfully merged.", job.m_nNumMergedPages,
                job.m_nNumMergedInputs);
    (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });
}

}  // namespace

void OnMergeFromFolders(void*)
{
    RunMenuCommand(&MergeFromFolders);
}

void OnMergeSimilarNames(void*)
{
    RunMenuCommand(&MergeSimilarNames);
}

void OnMergeUsingControlFile(void*)
{
    RunMenuCommand(&MergeUsingControlFile);
}

void OnMergeIntoSingleDocument(void*)
{
    RunMenuCommand(&MergeIntoSingleDocument);
}
