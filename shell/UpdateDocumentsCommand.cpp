// The document update as a person starts it: the update dialog builds the
// job, which runs under a progress monitor and offers its report.
#include "CommandProcs.h"

#include "AcrobatDoc.h"
#include "CommandGate.h"
#include "CommandOutcome.h"
#include "CustomMonitor.h"
#include "DlgUpdateDocuments.h"
#include "ShellHelpers.h"


namespace {

bool HasActiveDocument()
{
    return CAcrobatDoc::BorrowFrontDocument().HasDocument();
}

// How the run ended, for its status: every document updated, or the first
// problem.
void ReportUpdateOutcome(const CDocumentUpdateJob& job, const CStringArray& errors)
{
    if (errors.IsEmpty()) {
        ReportCommandDone();
        return;
    }
    CString first = errors[0];
    first.Replace('\n', ' ');
    CString reason;
    reason.Format("%d document(s) updated; %s", job.m_nNumUpdatedDocuments, first.GetString());
    if (errors[errors.GetSize() - 1] == "Processing has been canceled by the user.")
        ReportCommandCancelled(reason);
    else
        ReportCommandFailed(reason);
}

void UpdateDocuments(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    if (HasActiveDocument())
        AlertHostNote("It is recommended to close all open documents before running a document update operation.");
    CDlgUpdateDocuments job;
    if (job.DoModal() != IDOK) {
        ReportCommandCancelled("the update dialog was cancelled");
        return;
    }
    if (!AskHostYesNo("Do you want to start updating document(s)?")) {
        ReportCommandCancelled("the update was not started");
        return;
    }

    CCustomMonitor monitor;
    monitor.Create(AfxGetMainWnd());
    CString reportPath;
    GetAppDataFolder(reportPath);
    reportPath += "/Document Update Report.htm";
    CStringArray errors;
    job.UpdateDocuments(files, reportPath, errors, &monitor);
    ReportUpdateOutcome(job, errors);

    // Without a report there is nothing to open: the note says why.
    if (job.m_strReportPath.IsEmpty()) {
        CString first = errors.IsEmpty() ? CString() : errors[0];
        first.Replace('\n', ' ');
        AlertHostNote("Some errors occured while updating document(s).\n" + first +
                      "\nNo processing report was written.");
        return;
    }
    CString question;
    if (errors.GetSize() != 0)
        question = "Some errors occured while updating document(s).\nDo you want to open processing report?";
    else
        question.Format("%d documents has been updated.\nDo you want to open processing report?",
                        job.m_nNumUpdatedDocuments);
    if (AskHostYesNo(question))
        ShellExecuteWithVerb(job.m_strReportPath, "open", nullptr);
}

}  // namespace

void OnUpdateDocuments(void*)
{
    RunMenuCommand(&UpdateDocuments);
}
