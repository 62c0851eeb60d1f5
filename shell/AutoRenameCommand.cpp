/*
 * Runs the command that renames, and optionally moves, a chosen set of files. AutoRenameFiles
 * takes the settings from one dialog and the files from another, then shows a review grid that
 * works through two callbacks: AutoRenameFillRowProc proposes a name for a row, and
 * AutoRenameApplyProc renames the file of a confirmed row. Both get the same CAutoRenameJob as a
 * raw pointer; filling notes why files did not open, and applying uses those notes and adds to the
 * counts and result lists. The outcome and the report are then built from the job alone.
 */
#include "AutoRenameCommand.h"

#include "AcrobatNamingDocument.h"
#include "AutoRenameNames.h"
#include "CommandGate.h"
#include "CommandOutcome.h"
#include "CommandProcs.h"
#include "DlgAddFiles.h"
#include "DlgAutoRename.h"
#include "DlgPlainReport.h"
#include "FileOperations.h"
#include "HostUi.h"
#include "PathDialog.h"
#include "PathText.h"
#include "SettingsCabinet.h"
#include "SettingsFile.h"
#include "RunFiles.h"
#include "ZembrolinApp.h"

#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"

#include "AcrobatDoc.h"
#include "HostText.h"

namespace {

const char kSettingsFileName[] = "AutoRenameFiles.cfg";
const COLORREF kInputBackground = RGB(232, 232, 255);
const COLORREF kHeaderBackground = RGB(92, 92, 92);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kNoNameBackground = RGB(255, 50, 50);
const int kColumnWidth = 350;

// The numbers are the array's own indexes, so the first line is written as "0.".
void AppendNumberedLines(CString& report, const CStringArray& lines)
{
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        CString line;
        line.Format("%d. %s\r\n", static_cast<int>(i), lines[i].GetString());
        report += line;
    }
}

// Passes the openings on and keeps why one failed: a file that gives no
// name because it did not open is skipped for that reason.
class COpeningWitness : public INamingDocumentOpener {
public:
    // Only a reference is kept, so the wrapped opener must outlive the witness; each witness here
    // serves the filling of a single row.
    explicit COpeningWitness(INamingDocumentOpener& opener) : m_opener(opener) {}

    std::unique_ptr<INamingDocument> OpenNamingDocument(LPCSTR path) override
    {
        std::unique_ptr<INamingDocument> document = m_opener.OpenNamingDocument(path);
        // The host's error text is asked for only when the path is a PDF file's, since for other
        // files it need not concern this opening. An empty Failure() means that no opening failed.
        if (!document) {
            if (path != nullptr && IsPdfFile(path))
                GetHostErrorText(m_strFailure);
            if (m_strFailure.IsEmpty())
                m_strFailure = "it is not a PDF file";
        }
        return document;
    }
    const CString& Failure() const { return m_strFailure; }

private:
    INamingDocumentOpener& m_opener;
    CString m_strFailure;
};

}  // namespace

CAutoRenameJob::CAutoRenameJob(CRunFiles& files)
    : m_pOpener(std::make_unique<CAcrobatNamingDocumentOpener>()), m_runFiles(files)
{
}

CAutoRenameJob::~CAutoRenameJob() = default;

// AutoRenameApplyProc only adds to these, so they must be emptied before each review. The inputs,
// name parts and noted open failures stay.
void CAutoRenameJob::ResetResults()
{
    m_arrRenamed.RemoveAll();
    m_arrFailed.RemoveAll();
    m_nProcessed = 0;
    m_nSkipped = 0;
    m_nFailed = 0;
}

// A row outside the input list comes back empty with false. For the others the cell order is a
// contract with AutoRenameApplyProc: the input path first, the new name second.
bool AutoRenameFillRowProc(int nRow, CSpreadsheetRow& row, void* data)
{
    CAutoRenameJob& job = *static_cast<CAutoRenameJob*>(data);
    row.RemoveAll();
    if (nRow < 0 || nRow >= job.m_arrInputFiles.GetSize())
        return false;
    const CString& input = job.m_arrInputFiles[nRow];
    CString newPath;
    COpeningWitness opener(*job.m_pOpener);
    BuildFileNameFromParts(nRow, input, job.m_arrNameParts, newPath, opener, job.m_runFiles);
    // The row may be filled again, so a success removes the reason that an earlier attempt left
    // under the same path.
    if (opener.Failure().IsEmpty())
        job.m_openFailures.erase(input.GetString());
    else
        job.m_openFailures[input.GetString()] = opener.Failure();

    CSpreadsheetColumn inputCell;
    inputCell.m_strText = input;
    inputCell.m_bReadOnly = true;
    inputCell.m_crBackground = kInputBackground;
    row.Add(inputCell);

    CSpreadsheetColumn nameCell;
    CString base = GetFileNameWithoutExtension(newPath);
    base.Trim(" ");
    // A name that is empty or only spaces leaves the cell blank on red, so the user can type one;
    // left blank, the file is skipped on applying.
    if (base.IsEmpty()) {
        nameCell.m_crBackground = kNoNameBackground;
        nameCell.m_crText = kWhite;
    } else {
        nameCell.m_strText = GetFileName(newPath);
    }
    row.Add(nameCell);
    return true;
}

// Each row of two cells counts as processed and ends in one of three ways: renamed, skipped or
// failed. It returns true for all three, as the result lies in the job's counts and lists; false
// is only for a row of the wrong shape.
bool AutoRenameApplyProc(int, const CSpreadsheetRow& row, void* data)
{
    CAutoRenameJob& job = *static_cast<CAutoRenameJob*>(data);
    if (row.GetSize() != 2)
        return false;
    ++job.m_nProcessed;
    const CString input = row[0].m_strText;
    CString folder = GetFolderWithBackslash(input);
    CString line;
    // Without the move option the file stays in its own folder and the chosen output folder is not
    // looked at.
    if (job.m_bMoveOnSuccess) {
        folder = job.m_strOutputFolder;
        // A file is never moved to a folder nobody chose (the root).
        if (folder.Trim().IsEmpty()) {
            ++job.m_nFailed;
            line.Format("%s has been kept in place - no folder to move renamed files to was chosen", input.GetString());
            job.m_arrFailed.Add(line);
            return true;
        }
        // A chosen folder that already ends in a separator gets a second one here, as in
        // "/out//a.pdf"; CollapseDoubleSeparators puts that right once the path is complete.
        folder += "/";
    }
    // The extension comes from the input, not from the cell, so an edit cannot change the file
    // type: "Report.txt" typed for "/in/a.pdf" gives "/in/Report.pdf".
    const CString extension = GetFileExtension(input);

    CString base = GetFileNameWithoutExtension(row[1].m_strText);
    base.Trim(" ");
    // The noted open failure matters only when there is no name. A file that did not open is still
    // renamed if the user typed a name for it.
    if (base.IsEmpty()) {
        ++job.m_nSkipped;
        const auto failure = job.m_openFailures.find(input.GetString());
        if (failure != job.m_openFailures.end())
            line.Format("%s has been skipped - it cannot be opened: %s", input.GetString(), failure->second.GetString());
        else
            line.Format("%s has been skipped - no valid output filename specified", input.GetString());
        // Skipped files share the list of the failed ones, but only the skipped count goes up,
        // which keeps the two apart in the totals.
        job.m_arrFailed.Add(line);
        return true;
    }
    MakeValidFileName(base);
    CString newPath = folder + base + "." + extension;
    CollapseDoubleSeparators(newPath);
    // Another file of that name, or another file of the run, keeps it and
    // this one takes the next free name; a file that already bears its new
    // name stays as it is.
    CString reason;
    const bool named = job.m_runFiles.TakeNameFor(newPath, CRunFiles::Numbering::Underscore, input, reason);
    DWORD error = 0;
    // Without a free name no move is tried, and the reason from TakeNameFor ends up in the line. A
    // path equal to the input needs no move and counts as renamed.
    if (named && (newPath == input || MoveFileLongPath(input, newPath, error))) {
        line.Format("%s has been renamed to %s", input.GetString(), newPath.GetString());
        job.m_arrRenamed.Add(line);
    } else {
        ++job.m_nFailed;
        line.Format("%s failed to be renamed to %s", input.GetString(), newPath.GetString());
        if (!reason.IsEmpty())
            line += " - " + reason;
        job.m_arrFailed.Add(line);
    }
    return true;
}

CString BuildAutoRenameReport(const CAutoRenameJob& job)
{
    // Renamed files have no counter of their own: 10 processed, 2 skipped and 1 failed give 7.
    // This holds because a row raises at most one of the other two counts.
    const int renamed = job.m_nProcessed - job.m_nSkipped - job.m_nFailed;
    CString report = "MORVANTIS - FILE PROCESSING REPORT\r\n\r\n";
    CString counts;
    counts.Format("Total number of input files selected: %d\r\n"
                  "Number of files renamed: %d\r\n"
                  "Number of files skipped (no valid filename generated): %d\r\n"
                  "Number of files failed (files may be locked by another application): %d\r\n\r\n",
                  job.m_nProcessed, renamed, job.m_nSkipped, job.m_nFailed);
    report += counts;
    if (job.m_arrFailed.GetSize() > 0) {
        report += "List of files that were skipped or failed to be renamed:\r\n\r\n";
        AppendNumberedLines(report, job.m_arrFailed);
        report += "\r\n\r\n";
    }
    if (job.m_arrRenamed.GetSize() > 0) {
        report += "List of files that have been renamed:\r\n\r\n";
        AppendNumberedLines(report, job.m_arrRenamed);
    }
    report += "\r\n---------------------- END OF REPORT ----------------------";
    return report;
}

// Needs a finished run, as it reads only the job's counts and its list of failures.
void ReportAutoRenameOutcome(const CAutoRenameJob& job)
{
    // A file skipped for want of a name keeps its old one: the run did not
    // do all it was asked, as much as one whose rename or move failed.
    const int notRenamed = job.m_nSkipped + job.m_nFailed;
    if (notRenamed == 0) {
        ReportCommandDone();
        return;
    }
    // One line has to do, so only the first skipped or failed file is quoted after the totals, for
    // instance "2 of 5 file(s) could not be renamed: " and that file's line.
    CString reason;
    reason.Format("%d of %d file(s) could not be renamed: %s", notRenamed, job.m_nProcessed,
                  job.m_arrFailed.IsEmpty() ? "" : job.m_arrFailed[0].GetString());
    ReportCommandFailed(reason);
}

void WriteAutoRenameReport(const CAutoRenameJob& job)
{
    const int renamed = job.m_nProcessed - job.m_nSkipped - job.m_nFailed;
    CString question;
    question.Format("%d file(s) out of %d have been renamed.\n%d document(s) have been skipped or failed.\n"
                    "Do you want to open a processing log for review?",
                    renamed, job.m_nProcessed, job.m_nSkipped + job.m_nFailed);
    // The full report is built only after a yes; a no leaves the job and the reported outcome as
    // they are.
    if (!AskHostYesNo(question))
        return;
    CDlgPlainReport report;
    report.m_strReport = BuildAutoRenameReport(job);
    report.DoModal();
}

// The grid keeps bare pointers to the job, so the job must outlive the grid's dialog. The two
// columns set here match the two cells that filling adds and applying demands.
void SetUpAutoRenameReview(CDlgSpreadsheet& grid, CAutoRenameJob& job)
{
    grid.m_strTitle = "Review and Confirm New Filenames";
    grid.m_strOKText = "Rename";
    CSpreadsheetColumn input;
    input.m_strText = "Input File";
    input.m_nWidth = kColumnWidth;
    input.m_bReadOnly = true;
    input.m_crBackground = kHeaderBackground;
    input.m_crText = kWhite;
    // Copied from the first column for its width and colours; only the heading and the right to
    // edit differ.
    CSpreadsheetColumn name = input;
    name.m_strText = "Output Filename (double-click on the cell to edit)";
    name.m_bReadOnly = false;
    grid.m_arrColumns.RemoveAll();
    grid.m_arrColumns.Add(input);
    grid.m_arrColumns.Add(name);
    grid.m_nRowCount = static_cast<int>(job.m_arrInputFiles.GetSize());
    grid.m_pfnFillRow = &AutoRenameFillRowProc;
    grid.m_pFillRowData = &job;
    grid.m_pfnApplyRow = &AutoRenameApplyProc;
    grid.m_pApplyRowData = &job;
    // Every row is confirmed, edited or not.
    grid.m_bModifiedRowsOnly = false;
}

namespace {

// Each dialog can end the command, and each such exit reports a cancellation before returning.
// Files are touched only once the review is confirmed.
void AutoRenameFiles(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    CZembrolinApp* app = GetZembrolinApp();
    // Without the application object the folder is empty and the path is the bare file name.
    const CString path = (app != nullptr ? app->GetWorkFolder() : CString()) + kSettingsFileName;

    CDlgAutoRename dialog;
    CreateSettingsFolder(GetFolderWithoutBackslash(path));
    {
        // The inner block frees the loaded cabinet before the dialog is shown, so the dialog must
        // not need it after LoadSettings.
        host::CabHolder cab(LoadCabFromFile(path));
        NoteSettingsFile(path, !cab.IsNull());
        if (!cab.IsNull()) {
            // A settings file the dialog cannot read leaves it at its defaults.
            host::RunInFrame([&] { dialog.LoadSettings(cab.Get()); });
        }
    }
    if (dialog.DoModal() != IDOK) {
        ReportCommandCancelled("the auto-rename dialog was cancelled");
        return;
    }
    // Saved as soon as the dialog is confirmed, so the settings are kept even if the file
    // selection or the review is cancelled later.
    if (!host::IsNull(dialog.m_SettingsCabinet))
        SaveCabToFile(path, dialog.m_SettingsCabinet);

    CAutoRenameJob job(files);
    job.m_arrNameParts.Copy(dialog.m_NameParts);
    job.m_bMoveOnSuccess = dialog.m_bMoveOnSuccess;
    job.m_strOutputFolder = dialog.m_strOutputFolder;

    CDlgAddFiles chosen;
    if (chosen.DoModal() != IDOK) {
        ReportCommandCancelled("the file selection dialog was cancelled");
        return;
    }
    job.m_arrInputFiles.Copy(chosen.m_SelectedFiles);
    if (job.m_arrInputFiles.GetSize() == 0) {
        ReportCommandCancelled("no files were chosen to rename");
        return;
    }
    // The run must know all inputs before the review opens, because filling the rows and taking
    // names both work with this object.
    files.AddInputs(job.m_arrInputFiles);

    CDlgSpreadsheet review;
    SetUpAutoRenameReview(review, job);
    // Has to come before DoModal: the rows are applied while the dialog runs, and a reset after it
    // would wipe their results.
    job.ResetResults();
    if (review.DoModal() != IDOK) {
        ReportCommandCancelled("the review of the new file names was cancelled");
        return;
    }
    // The outcome is reported before the question about the log, so it does not depend on the
    // user's answer.
    ReportAutoRenameOutcome(job);
    WriteAutoRenameReport(job);
}

}  // namespace

// The argument is not used; RunMenuCommand calls AutoRenameFiles with the run's CRunFiles.
void OnAutoRenameFiles(void*)
{
    RunMenuCommand(&AutoRenameFiles);
}
