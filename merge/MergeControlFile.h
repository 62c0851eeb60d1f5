// CMergeControlFile: merge jobs listed in a control file, and their run.
//
// A control file is comma-separated text (quoted fields may hold commas,
// quotes and line breaks; there is no header line). Every line that names
// at least one input becomes one merge job (MergeCommand); declarations hold
// for the lines after them:
//
//   inputfolder=F   folder of the inputs of later lines      (ends the line)
//   outputfolder=F  folder of the outputs of later lines; the first one is
//                   also the report folder                    (ends the line)
//   title= author= subject= keywords=  properties of later jobs
//                                                             (ends the line)
//   overwrite=yes|no  for every job of the run, the last one wins (ends the line)
//   padtoeven=yes|no  this and later lines
//   password=P      protects this line's output with P
//   bookmark=T      bookmark title of the next input of this line
//   pagerange=N-M   pages of the next input of this line ("N" to the end)
//   >NAME           this line's output: output folder + NAME
//   anything else   one input: input folder + field (".pdf" added when the
//                   name has no extension)
//
// Keywords are matched in any letter case; every value keeps its case as
// written (file and folder names, passwords, titles, bookmarks). A relative
// folder or input is taken from the control file's own folder. Lines before
// any "outputfolder=" write into the user's documents folder.
#pragma once

#include <vector>

#include "MergeCommand.h"
#include "RunFiles.h"

#include "mfc/Array.h"
#include "mfc/String.h"

class CProgressMonitorWrapper;

class CMergeControlFile {
public:
    CMergeControlFile();
    virtual ~CMergeControlFile();
    CMergeControlFile(const CMergeControlFile&) = delete;
    CMergeControlFile& operator=(const CMergeControlFile&) = delete;

    // Drops every job and empties the report folder.
    void RemoveAllCommands();
    // The template every line's job starts from: saved to its file, not
    // shown, no padding, no interleaving, security allowing everything,
    // otherwise a new job; outputs that exist get a free name.
    void Reset();

    // Reads the control file into jobs. False when it cannot be opened
    // (the jobs stay as they were) or no line made a job.
    bool Load(LPCSTR path);
    // Runs every job in order as steps of the run whose account of files is
    // given (RunFiles.h), and writes the processing report (with
    // CreateReport). Every job's inputs are inputs of the run, but for an
    // input that an earlier job writes: that is the earlier job's output,
    // which the later job reads where the earlier one wrote it (under the
    // overwrite rule), and leaves out when it wrote nothing. A cancel on
    // the monitor stops before the next job; a job whose merge is cancelled
    // stops the run. False only when there is no job.
    bool Run(CProgressMonitorWrapper* monitor, CRunFiles& files);

    INT_PTR GetCount() const { return m_arrCommands.GetSize(); }
    MergeCommand& GetAt(INT_PTR index) { return m_arrCommands[index]; }
    const MergeCommand& GetAt(INT_PTR index) const { return m_arrCommands[index]; }
    // Outputs merged and jobs that failed in the last run.
    int GetNumMerged() const { return m_nNumMerged; }
    int GetNumFailed() const { return m_nNumFailed; }
    // The last run stopped at a cancel before or in its last job.
    bool WasCancelled() const { return m_bCancelled; }
    // Each output the last run wrote, "OUTPUT: N page(s) from M input
    // document(s)".
    const CStringArray& GetWrittenOutputs() const { return m_arrWrittenOutputs; }
    // The first failed job of the last run, "output: why" on one line;
    // empty when none failed.
    const CString& DescribeFirstFailure() const { return m_strFirstFailure; }
    // The inputs of the last run's jobs, and those they left out.
    const CLeftOutInputs& GetLeftOutInputs() const { return m_LeftOutInputs; }
    // What the last load left out, one readable text each (lines beyond
    // the limits); the report lists them first.
    const CStringArray& GetLoadProblems() const { return m_arrLoadProblems; }
    // Why the last run's report, asked for, was not written; empty when it
    // was.
    const CString& GetReportFailure() const { return m_strReportFailure; }

    // The report the last run wrote; empty when it wrote none.
    CString m_strReportFilePath;
    CString m_strReportFolder;
    bool m_bCreateReport;
    MergeCommand m_TemplateJob;
    bool m_bAvoidOverwrite;

private:
    bool RunJob(INT_PTR index, class CHTMLReportFile& report, CRunFiles& files);

    CArray<MergeCommand> m_arrCommands;
    // For each job's inputs, in order: the earlier job whose output the
    // input is, or -1 for an input of the run.
    std::vector<std::vector<INT_PTR>> m_producers;
    CStringArray m_arrLoadProblems;
    int m_nNumMerged = 0;
    int m_nNumFailed = 0;
    bool m_bCancelled = false;
    CString m_strFirstFailure;
    CString m_strReportFailure;
    CLeftOutInputs m_LeftOutInputs;
    CStringArray m_arrWrittenOutputs;
};

// "N-M": first index N - 1, last index M - 1, true. "N": N - 1 and -1 (to
// the end); nothing: 0 and -1; both false. A number below 1 gives a first
// index below 0, which the merge takes as an empty range (the input adds
// no page, and says so); numbers beyond 1,000,000,000 either way are read
// as that limit (ClampSettingNumber).
bool ParsePageRangeText(LPCSTR text, int& nFirstIndex, int& nLastIndex);
