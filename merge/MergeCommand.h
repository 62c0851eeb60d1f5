// MergeCommand: one merge job: the ordered inputs (files and folders, each a
// CCombineEntry), the merge mode and output options, the document properties
// and security of the result, and the results of the last run.
//
// Every road into merging ends in Execute: it prepares the inputs (folders
// listed, non-PDF files converted, access tested), has the core page merge
// (CAcrobatDoc::MergeDocuments) build the result in a new document, and
// finishes it: properties, closed bookmarks, page index file, security,
// saving and opening in the viewer.
//
// The record writes itself to and reads itself from a settings cabinet; that
// form is the merge batch command's parameters and the content of merge
// settings files. The cabinet stays the caller's.
//
// The job owns its inputs by value. Execute leaves them as they are (it
// prepares working copies, which the core merge writes its runtime fields
// into) and changes only the result fields, so a job runs again the same
// way.
#pragma once

#include <memory>
#include <string>

#include "CombineEntry.h"
#include "DocumentProperties.h"
#include "LeftOutInputs.h"
#include "SecuritySettings.h"

#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CAcrobatDoc;
class CRunFiles;

// Merge modes (any other value appends).
const int kMergeAppend = 0;
const int kMergeInterleave = 1;

// Views of the bookmarks made per input.
const int kBookmarkFitInheritZoom = 0;
const int kBookmarkFitPage = 1;
const int kBookmarkFitWidth = 2;
const int kBookmarkFitVisible = 3;
const int kBookmarkFitActualSize = 4;

class MergeCommand {
public:
    // Append mode, open in the viewer, no saving, block size 1, duplicate
    // pages, converted PDF files deleted, security with its defaults.
    MergeCommand();
    virtual ~MergeCommand();
    MergeCommand(const MergeCommand& other) = default;
    MergeCommand& operator=(const MergeCommand& other) = default;

    // Empties the cabinet and writes the job's cabinet form ("MergeMode" ...
    // "NumInputFiles", "Doc0" ..., "Properties", "Security"); the result
    // fields are not part of it. True.
    bool SaveToCab(host::ASCab cab) const;
    // Reads the cabinet form; absent keys take the constructor's values, the
    // properties are cleared and the security allows everything before
    // their sub-cabinets are read. False when an input that "NumInputFiles"
    // promises is missing: the inputs read up to there stay, and the
    // properties and security keep their previous values.
    bool LoadFromCab(host::ASCab cab);

    // Appends a copy of the entry.
    void AddInputDocument(const CCombineEntry& entry);

    // A PDF file (IsPdfFile) is usable when it opens and
    // its forms may be filled in and its content copied; any other file when
    // its extension equals one of the extensions (ignoring case). With
    // pPages, the PDF's page count (0 when it does not open; -1 for another
    // file). With pOpened, a usable PDF's document is handed over open
    // (left empty for any other file). With pReason, why an input is not
    // usable, as a clause ("the password given is wrong", "no password was
    // given", "its security does not permit copying its content").
    static bool IsUsableInput(LPCSTR path, const CStringArray& convertibleExtensions, int* pPages = nullptr,
                              std::unique_ptr<CAcrobatDoc>* pOpened = nullptr, CString* pReason = nullptr);

    // Runs the job as a step of the run whose account of files is given
    // (RunFiles.h): its inputs join the account, and every file it writes is
    // a new file of the run (NewFiles.h). With showMessages false nothing is
    // shown: the outcome is the result and m_arrErrors, which holds every
    // problem of the run (an input left out and why, the merge's own
    // errors, a refusal). True when a merged document with pages was made
    // and, when the job saves it, saved. Refused before any input is
    // opened: an output that is one of the inputs when the output replaces
    // files (without, it is numbered as any taken name), and security the
    // settings ask for that no password can carry. A result whose security
    // cannot be applied, or whose save fails, gives false. The output is
    // saved under the name the account gives: the output's own (a file there
    // before the run, or a link itself, replaced with m_bReplaceOutput), or
    // its first free " (n)" form, never another file of the run; the page
    // index file is written only once the document is. PDF files made from
    // other inputs are named beside them so they never take the output's
    // name, and (with DeleteConvertedPDF) deleted once the merge has taken
    // their pages, before the result is saved, or when the run ends
    // otherwise. Inputs left out do not make the run fail: m_LeftOutInputs
    // tells of them.
    bool Execute(bool showMessages, CRunFiles& files);
    // The path is the job's output file, or one of its page index files,
    // when the job saves to a file: a folder input never takes it.
    bool IsOwnOutput(LPCSTR path) const;

    // The progress monitor (and its client data) the run reports to; null,
    // the default, reports to the host's document progress monitor. Not
    // part of the cabinet form.
    void SetProgressMonitor(host::HostProgressMonitor* monitor, void* clientData)
    {
        m_pProgressMonitor = monitor;
        m_pProgressClientData = clientData;
    }

    // The page index of the document: one line per bookmark going to a
    // page, in pre-order, "title<TAB>page number", each ending with CR LF,
    // in UTF-8 after its byte-order mark. False when the bookmarks cannot
    // be read.
    static bool MakePageIndex(CAcrobatDoc& document, std::string& text);
    // Writes the page index as the page index file of the document saved as
    // documentPath: that path followed by ".DocPageIndex.txt", a new file of
    // the run, numbered in the " (n)" form when the name is taken. path
    // receives the file's name; false with the reason.
    static bool WritePageIndexFile(CRunFiles& files, LPCSTR documentPath, const std::string& text, CString& path,
                                   CString& reason);

    // The title of the next unsaved result shown in the viewer, "MergeResults
    // %d", counting from 1 for the process; each call uses one number.
    static CString NextResultTitle();

    int m_nMergeMode;
    bool m_bOpenInViewer;
    // A blank page after every input block with an odd page count.
    bool m_bPadToEvenPages;
    bool m_bSaveToFile;
    CString m_strOutputFilePath;
    // The block size of inputs whose own block size is below 1; a value
    // below 1 counts as 1.
    int m_nNumPagesToInterleave;
    CArray<CCombineEntry> m_arrInputFiles;
    CDocumentProperties m_Properties;
    // Interleave mode: repeat the pages of inputs that run short.
    bool m_bDuplicatePages;
    // kBookmarkFit...
    int m_nBookmarksFitType;
    // Delete the PDF files made from non-PDF inputs after the merge.
    bool m_bDeleteConvertedPDF;
    CSecuritySettings m_Security;
    bool m_bCreateDocumentIndexFile;

    // Why the last run failed, on one line: the problem that ended it, with
    // the first problem met before it when there was one ("No input
    // documents are available ... Input document a.pdf does not exist.").
    // Empty when there was no problem.
    CString DescribeFailure() const;
    // What the last run wrote, "OUTPUT: N page(s) from M input document(s)",
    // for a run that saved its document.
    CString DescribeWritten() const;
    // Why the last run, which failed, wrote no document, on one line: the
    // inputs left out ("N of M inputs were left out; the first: FILE:
    // REASON") when every input was, else DescribeFailure.
    CString DescribeShortfall() const;

    // Results of the last run.
    int m_nNumMergedInputs;
    int m_nNumMergedPages;
    // Every input the last run tried (a folder's PDF files and the files the
    // host converts, one by one), and those it left out: missing, not
    // opened (a password not given or wrong, damage), refused by their
    // security, not converted, or left out by the merge (no page in range,
    // pages that could not be copied).
    CLeftOutInputs m_LeftOutInputs;
    CStringArray m_arrErrors;
    // The last run was refused for what it was given (an input or output,
    // a setting) before it merged anything.
    bool m_bRefusedInput = false;
    // The output replaces a file that was there before the run (or a link
    // at its name, itself): a merge's full save does; a control file that
    // avoids overwriting and a merge by names without overwriting number
    // the output instead. Not part of the cabinet form.
    bool m_bReplaceOutput = true;
    // The file the last run saved its document as: the output's name, or
    // the name the run's account numbered it to; empty when it saved none.
    CString m_strWrittenPath;
    // The page index file the last run wrote; empty when none.
    CString m_strPageIndexPath;
    // The last run stopped at a cancel before it wrote its document.
    bool m_bCancelled = false;

private:
    host::HostProgressMonitor* m_pProgressMonitor = nullptr;
    void* m_pProgressClientData = nullptr;
};
