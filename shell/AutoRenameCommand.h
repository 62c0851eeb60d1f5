// Renaming PDF files from their content, as a person starts it: file-name
// parts set up in the auto-rename dialog (kept in "AutoRenameFiles.cfg" in
// the work folder), input files picked, the proposed names reviewed and
// edited in the review grid, the files renamed in place or moved to an
// output folder, and a plain-text report offered.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DlgSpreadsheet.h"
#include "FileNamePart.h"

#include "mfc/Array.h"
#include "mfc/String.h"

class CRunFiles;
class INamingDocumentOpener;

// One run of the auto-rename: the inputs, how their names are made, and
// what became of each.
class CAutoRenameJob {
public:
    // The job names its files through the account of its run, which knows
    // its inputs once they are chosen (AddInputs).
    explicit CAutoRenameJob(CRunFiles& files);
    ~CAutoRenameJob();
    CAutoRenameJob(const CAutoRenameJob&) = delete;
    CAutoRenameJob& operator=(const CAutoRenameJob&) = delete;

    // Empties both lists and zeroes the counters.
    void ResetResults();

    CStringArray m_arrInputFiles;
    CArray<CFileNamePart> m_arrNameParts;
    bool m_bMoveOnSuccess = false;
    CString m_strOutputFolder;
    // Report lines.
    CStringArray m_arrRenamed;
    CStringArray m_arrFailed;
    int32_t m_nProcessed = 0;
    int32_t m_nSkipped = 0;
    int32_t m_nFailed = 0;
    // Why an input did not open when its name was made, by its path: a file
    // left without a name for that reason is skipped for it.
    std::map<std::string, CString> m_openFailures;
    // Opens the inputs for the parts that read them; the document toolkit's
    // unless a caller puts another in.
    std::unique_ptr<INamingDocumentOpener> m_pOpener;
    CRunFiles& m_runFiles;
};

// The review grid's fill procedure (the job as data): the input path,
// read-only on pale blue, and the proposed file name, editable (empty on red
// when the parts give no name). False for a row beyond the inputs.
bool AutoRenameFillRowProc(int nRow, CSpreadsheetRow& row, void* job);
// The grid's apply procedure for one confirmed row (input path, edited
// name): renames or moves the file, never over another one nor under the
// name of another file of the run (a taken name gets "_1", "_2", ...), and
// leaves a file that already bears the name where
// it is; with moving on and no folder chosen the file stays where it is and
// counts as failed. A file without a name is skipped, for the reason it did
// not open when the parts read it if it did not. True when the row was
// handled (renamed, skipped or failed); false for a row of other than two
// cells.
bool AutoRenameApplyProc(int nRow, const CSpreadsheetRow& row, void* job);
// The plain-text processing report of the job.
CString BuildAutoRenameReport(const CAutoRenameJob& job);
// The run's status: done when every confirmed file was renamed, else failed
// with the count of files skipped for want of a name or whose rename or move
// failed, and the first of them.
void ReportAutoRenameOutcome(const CAutoRenameJob& job);
// The closing question with the counts and, on yes, the report.
void WriteAutoRenameReport(const CAutoRenameJob& job);
// The grid set up for the job's review: title, "Rename", the two columns.
void SetUpAutoRenameReview(CDlgSpreadsheet& grid, CAutoRenameJob& job);
