// CSplitCommand: everything one split needs apart from the document: the
// settings, the split mode and the planned output documents. The split
// dialog, the split batch command and the interactive split fill one; the
// record stores itself in one cabinet form, which is also the split's batch
// parameters, the "SplitSettings" entry of the settings file and the
// content of a split profile.
//
// The record owns its settings, groups and strings. Its settings hold the
// outputs' passwords: write its cabinet to files only with SaveToFile (or
// SaveCabToFile), which the host creates readable by their owner only.
#pragma once

#include "GroupOfPageRanges.h"
#include "IndexFileRecordInfo.h"
#include "SplitSettings.h"

#include <cstdint>

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;
class INamingDocument;
class CBestEffortTextFile;
class CRunFiles;

// Split modes.
const int kSplitEqualPages = 0;
const int kSplitBookmarks = 1;
const int kSplitPageRanges = 2;
const int kSplitSeparators = 3;
const int kSplitFileSize = 4;

class CSplitCommand {
public:
    // Default settings, no groups, split mode 2 (the groups held here).
    CSplitCommand();
    virtual ~CSplitCommand();
    CSplitCommand(const CSplitCommand&) = default;
    CSplitCommand& operator=(const CSplitCommand&) = default;

    // Empties the cabinet and writes "SplitMode", the sub-cabinet
    // "Settings", "NumOutputFiles" and one sub-cabinet "Doc<i>" per group,
    // then drops the cabinet's empty entries (empty texts among them, which
    // read back as their defaults). False, with what was written so far
    // left, when a group cannot be written.
    bool SaveToCab(host::ASCab cab) const;
    // Replaces split mode, settings and groups with the cabinet's. False
    // when "SplitMode" lies outside 0..4 (that mode is kept, nothing else
    // changes), when "Settings" is missing (nothing changes), and at the
    // first group missing or unreadable (the groups before it stay); then
    // *pProblem (when given) names the key or sub-cabinet that failed. A
    // settings record whose sub-cabinet is missing reads as its defaults
    // (m_strDefaultedSettings names them) and the load goes on.
    bool LoadFromCab(host::ASCab cab, CString* pProblem = nullptr);

    // The record's cabinet written to the file (created owner-only, replacing
    // the old file only once the new one is complete). False on any failure.
    bool SaveToFile(LPCSTR path) const;
    // LoadFromCab of the cabinet in the file; false when the file holds none.
    bool LoadFromFile(LPCSTR path);

    // Appends the text of every file-name part of the naming settings, in
    // order, for output nOutputIndex (0-based position in the groups). Page
    // label, area text and search hit look at the first actual page of the
    // group's first range (nothing for a group without ranges). False, with
    // nothing appended, when the document holds none; true otherwise, also
    // for an empty part list.
    bool BuildFileNameParts(INamingDocument& document, int nOutputIndex, CString& text) const;

    // Carries out the split of the open document: builds the output groups
    // for the split mode, names every output, produces the files, writes the
    // error log, the index files and the batch file, opens outputs in the
    // viewer and e-mails them, as the settings ask.
    //
    // The caller sets its progress monitor on the document wrapper
    // (CAcrobatDoc::SetProgressMonitor; the host's document monitor
    // otherwise); the host's cancel procedure is polled before each output.
    // True when every planned output was produced, also when the mode built
    // none (nothing is written then). False when the wrapper holds no
    // document, a range builder fails, the user cancels, an output fails or
    // the error log or an index file cannot be written (m_arrUnwrittenFiles):
    // the host's current error (GetHostErrorText) then begins "An error
    // occured while splitting a document.\n" followed by the reason (for
    // files not written: how many outputs were saved and the first problem
    // the outputs met, then each file not written), or is "Processing has
    // been canceled by user."; outputs saved before a failure stay on disk
    // and are listed in m_arrOutputFiles.
    //
    // Afterwards: m_arrOutputFiles holds the outputs created, in order (an
    // output that ended with no pages is not created and, after a successful
    // run, its group is dropped from m_arrGroups); every group's file name is
    // its output path; OutPutFolder ends with a separator;
    // m_strErrorLogPath names the error log when the document's error list
    // had problems (GetErrors on the document tells how many). The split is
    // a step of the run whose account of files is given (RunFiles.h): the
    // document's file joins it as an input, and every file the split writes
    // is a new file of it.
    bool Run(CAcrobatDoc& document, CRunFiles& files);

    // Replaces the groups with outputs whose files should stay below the
    // size: the estimate of each page (PageSizeEstimate.h) is added up and a
    // new output starts before the page at which the estimate reaches the
    // limit; a page larger than the limit alone still makes an output. False
    // only without a document. The host's cancel procedure is polled at
    // every page; the user's cancel is raised.
    bool BuildRangesByFileSize(CAcrobatDoc& document, CGroupOfPageRangesArray& groups, int64_t nMaxSize) const;

    // The files that describe a run's outputs, beside them in the output
    // folder (made when missing, as an output's save makes it, so a run
    // that saved no output still has its error log), named after the input
    // document. The error log: written only when the document's error list
    // is not empty (its path then goes into m_strErrorLogPath, which is
    // emptied when the log cannot be written); false when nothing was
    // written. The index files:
    // false without a document or when a file could not be written. A file
    // that cannot be created or written (a full disk) is not left behind
    // empty or cut short: it is removed, and "<path>: <reason>" is appended
    // to m_arrUnwrittenFiles. The tree index also copies its companion files
    // (style, script, two images) from the plug-in's folder.
    bool WriteErrorLog(CAcrobatDoc& document);
    bool WriteHTMLIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records);
    bool WriteTreeIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records);
    // The text index and the file list; nothing without records.
    bool WriteTextIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records);
    // Writes "_batch.bat" (made unique) in the user's documents folder: the
    // number of outputs, the output folder, the input path and each output
    // path as SET lines (values escaped for the command interpreter), then
    // the script text, and hands it to the shell's opener, hidden. True when
    // it was written and handed over; its path goes into m_strBatchFilePath.
    bool WriteAndRunBatchFile(LPCSTR script, CAcrobatDoc& document, const CIndexFileRecordArray& records);
    // The names of the description files a run may write, held in the
    // account from the start of the run (so no output takes one), and
    // given up at its end.
    void ReserveDescriptionFiles(CAcrobatDoc& document, CRunFiles& files);
    void ReleaseDescriptionFiles(CAcrobatDoc& document, CRunFiles& files);

    CSplitSettings m_Settings;
    int m_nSplitMode;
    CGroupOfPageRangesArray m_arrGroups;
    // The error log the last run wrote; kept when a run finds no errors.
    CString m_strErrorLogPath;
    // The output files the last run created, in the order of the groups.
    CStringArray m_arrOutputFiles;
    // The batch file the last run wrote; empty when none.
    CString m_strBatchFilePath;
    // The error log and index files the last run could not write, each as
    // "<path>: <reason>".
    CStringArray m_arrUnwrittenFiles;
    // When the last run succeeded without creating an output: why ("the
    // document has no bookmarks at levels 1 to 2"); empty otherwise.
    CString m_strNoOutputReason;
    // The settings sub-cabinets the last LoadFromCab did not find, which
    // read as their defaults ("\"SecuritySettings\""); empty when all were there.
    CString m_strDefaultedSettings;
    // While Run runs: the account of the run the split is part of
    // (RunFiles.h: every input of the run, what it wrote, the names it
    // writes later), which Run is given; outputs and description files are
    // new files of it (NewFiles.h). Null between runs.
    CRunFiles* m_pRunFiles = nullptr;
    // The outputs of the last run numbered apart from an output of an
    // earlier document of the run, each as "<name> as <new name>" (file
    // names), as a name taken on disk is ("_1", "_2", ... before the
    // extension), even where overwriting is allowed.
    CStringArray m_arrNumberedApart;
    // The same for names of other files of the run (another input, a file
    // the run writes later, a link or a folder at the name), each with
    // what it is: "<name> as <new name> (an input of the run)".
    CStringArray m_arrNumberedFromOthers;

    // The problems of a run that produced its outputs (the document's error
    // list, which the error log holds) in one line: how many outputs and
    // errors, the error log and the first error. Empty without errors.
    CString DescribeProblems(const CStringArray& errors) const;

private:
    bool ReadCab(host::ASCab cab, CString& problem);
    // A description file opened under the name the account gives it; false
    // (the reason in m_arrUnwrittenFiles or the file's failure) when not.
    bool OpenDescriptionFile(CBestEffortTextFile& file, CAcrobatDoc& document, const char* suffix);
    // Closed, and added to the account; false with the reason noted.
    bool CloseDescriptionFile(CBestEffortTextFile& file);
    // A companion of the tree index copied beside it, unless a file of the
    // run holds its name.
    void CopyCompanion(const CString& source, const CString& target);
};
