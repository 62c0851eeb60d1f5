// CMergeByNameSettings: the settings and the runners of the two batch-style
// merges that make many outputs in one run:
//
// - MergeFromFolders: every PDF file F of the first input folder makes one
//   output named after F; each further folder adds its file whose name is
//   closest to F's (FileNameDifference at most MinMaxLength), each further
//   single file is added to every output.
// - MergeSimilarFilenames: the PDF files of all inputs are pooled and sorted
//   by path; each file still in the pool starts a group with every later
//   file whose name begins with the same MinMaxLength characters (ignoring
//   case); each group makes one output named after its first file.
//
// Each output is one MergeCommand saved into the output folder of
// FilenameSettings (the user's documents folder when that is empty). A run
// writes a processing cover page ("CoverPage.htm" and its PDF) and, with
// CreateReportFile, a report ("ReportFile.txt" for folders, "ReportFile.htm"
// for similar names) beside the outputs; the result fields describe the
// last run. The record writes itself to and reads itself from a settings
// cabinet: the form of the batch commands' parameters, of the settings
// file's "MergeFromFolders" and "MergeSimilar" and of "*.mfmf" files.
#pragma once

#include "FilenameSettings.h"
#include "LeftOutInputs.h"
#include "SecuritySettings.h"

#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CRunFiles;

class CMergeByNameSettings {
public:
    // PDF only, no bookmarks, a report, MinMaxLength 4, the security and
    // file-name settings' own defaults.
    CMergeByNameSettings();
    virtual ~CMergeByNameSettings();
    CMergeByNameSettings(const CMergeByNameSettings&) = default;
    CMergeByNameSettings& operator=(const CMergeByNameSettings&) = default;

    // Empties the cabinet and writes "SecuritySettings" and
    // "FilenameSettings" (sub-cabinets), "InputFolders" (string array),
    // "PDFOnly", "AddBookmarks", "CreateReportFile" and "MinMaxLength". True.
    bool SaveToCab(host::ASCab cab) const;
    // False without reading further when "SecuritySettings" is missing, and
    // false after the security when "FilenameSettings" is missing; else
    // every key (absent ones read as no inputs, false, false, true, 4) and
    // true. The result fields are left alone. On failure *pMissing (when
    // given) names the missing sub-cabinet.
    bool LoadFromCab(host::ASCab cab, CString* pMissing = nullptr);
    // The other's settings through a cabinet; the result fields stay.
    bool CopyFrom(const CMergeByNameSettings& other);
    // A "*.mfmf" settings file: the cabinet form in a file. False when the
    // file cannot be written, or does not read as these settings.
    bool SaveToFile(LPCSTR path) const;
    bool LoadFromFile(LPCSTR path);

    // The output folder of FilenameSettings.
    CString GetOutputFolder() const;
    // Why the last run did not do all of its work, on one line; empty when
    // it did (or tried no output at all, which the caller tells). Outputs
    // that failed: "N output document(s) created; K document(s) failed to
    // merge. The first: OUTPUT: REASON", REASON the inputs left out ("N of M
    // inputs were left out; the first: FILE: REASON") when that output's
    // merge left out every input; else the inputs left out, so told.
    CString DescribeShortfall() const;

    // The runners. errors receives every problem and every job's errors;
    // interactive opens the cover page in the viewer. An input that does not
    // exist is reported and left out. False, with nothing written (no cover
    // page, no report), when the run cannot start: MergeFromFolders without
    // inputs or with a first input that is no existing folder,
    // MergeSimilarFilenames when no input exists. A run that finds nothing
    // to merge says so in errors and gives true with no output. The run is
    // a step of the run whose account of files is given (RunFiles.h): the
    // inputs join it, and the cover page, the report and every output are
    // new files of it (an output named like any other file of the run is
    // numbered " (n)", as one named like a file there before the run is
    // without overwriting).
    bool MergeFromFolders(CStringArray& errors, bool interactive, CRunFiles& files);
    bool MergeSimilarFilenames(CStringArray& errors, bool interactive, CRunFiles& files);

    // The monitor (and its client data) runs report to; null, the default,
    // reports to the host's document progress monitor.
    void SetProgressMonitor(host::HostProgressMonitor* monitor, void* clientData)
    {
        m_pProgressMonitor = monitor;
        m_pProgressClientData = clientData;
    }

    CStringArray m_arrInputFolders;
    bool m_bPDFOnly;
    bool m_bAddBookmarks;
    bool m_bCreateReportFile;
    CSecuritySettings m_SecuritySettings;
    CFilenameSettings m_FilenameSettings;
    int m_nMinMaxLength;

    // Results of the last run.
    CStringArray m_arrOutputFiles;
    // Each output written, "OUTPUT: N page(s) from M input document(s)".
    CStringArray m_arrWrittenOutputs;
    // The first output that failed to merge and why, "OUTPUT: REASON".
    CString m_strFirstFailure;
    // The report the run wrote; empty when it wrote none.
    CString m_strReportFilePath;
    // Why the report asked for was not written; empty when it was.
    CString m_strReportFailure;
    int m_nNumMergedOutputs;
    int m_nNumFailedOutputs;
    // The inputs of the outputs' merges, and those left out; an input
    // folder or file of the settings that does not exist counts as an
    // input left out.
    CLeftOutInputs m_LeftOutInputs;
    // The run stopped at a cancel: between outputs, or in an output's merge.
    bool m_bCancelled = false;

private:
    class CRun;
    void ResetResults();
    friend class CRun;

    host::HostProgressMonitor* m_pProgressMonitor = nullptr;
    void* m_pProgressClientData = nullptr;
};

// The names' difference: both file names without extension, in lower case;
// 0 when either is empty, else the longer length less their common prefix
// ("report_2013_a" and "report_2013_bb" differ by 2).
int FileNameDifference(LPCSTR firstPath, LPCSTR secondPath);
