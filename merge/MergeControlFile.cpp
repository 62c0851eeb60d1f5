/*
 * Turns the rows of a comma-separated control file into merge jobs and runs them in file order.
 * Load carries folders, document properties and padding from row to row in a CLoadState, while
 * bookmark titles and page ranges wait only for the next input of their row. Run first links every
 * input to the earlier job that writes it, if there is one, then hands the jobs one by one to
 * RunJob, which swaps in the path really written. Load has to come before Run, and the job order
 * matters, because a later job reads what an earlier one left behind.
 */
#include "MergeControlFile.h"

#include <cstdlib>
#include <unordered_map>

#include "CSVReader.h"
#include "FileOperations.h"
#include "HTMLReportFile.h"
#include "HostFileSystem.h"
#include "MergeOutputPaths.h"
#include "NumericHelpers.h"
#include "PathText.h"
#include "NewFiles.h"
#include "ProgressMonitorWrapper.h"
#include "ShellHelpers.h"
#include "StringHelpers.h"
#include "TextFileException.h"

namespace {

// A control file makes at most this many jobs, each of at most this many
// inputs; what lies beyond is left out and reported.
const INT_PTR kMaxJobs = 10000;
const INT_PTR kMaxInputsPerJob = 10000;

// The state a load carries from line to line.
struct CLoadState {
    CString baseFolder;     // the control file's folder, ending with '/'
    CString inputFolder;    // empty: inputs are taken from baseFolder
    CString outputFolder;   // ends with a separator
    // Each of the four property keywords changes one member and leaves the rest, so a later row
    // with a new title keeps the author set before it.
    CDocumentProperties properties;
    bool padToEven = false;
};

// The value after the keyword when the lower-case field begins with it.
bool CutKeyword(const CString& field, const CString& lower, LPCSTR keyword, CString& value)
{
    // The value is cut from field and not from lower, which keeps its letter case. That works
    // because both strings hold the same text and the keyword takes up the same length in each:
    // "Title= My Book" gives "My Book".
    const int length = static_cast<int>(strlen(keyword));
    if (lower.Left(length) != keyword)
        return false;
    value = field.Mid(length);
    value.Trim();
    return true;
}

bool IsAbsolutePath(const CString& path)
{
    // The first character alone decides. The empty test comes first so that path[0] is read only
    // when there is one; an empty path counts as relative.
    return !path.IsEmpty() && IsPathSeparator(path[0]);
}

// The path taken from the base folder when it is relative.
CString Resolve(const CLoadState& state, const CString& path)
{
    return IsAbsolutePath(path) ? path : state.baseFolder + path;
}

// A declared folder: resolved and ending with a separator.
CString DeclaredFolder(const CLoadState& state, const CString& value)
{
    // A relative folder starts from the control file's folder, not from a folder declared earlier:
    // after "inputfolder=a", the row "inputfolder=b" means b beside a, not a/b. The closing
    // separator lets callers append a file name directly.
    CString folder = Resolve(state, value);
    EnsureTrailingBackslash(folder);
    return folder;
}

}  // namespace

namespace {

// A decimal number (white space and a sign before it allowed) at the
// cursor, which moves past it, within the page numbers a setting gives
// (ClampSettingNumber); false when there is none.
bool ReadPageNumber(const char*& cursor, int& number)
{
    const char* start = cursor;
    while (*start == ' ' || *start == '\t')
        ++start;
    char* end = nullptr;
    // strtoll stops at the first character that is no digit, so "3-7" yields 3 and leaves the
    // cursor on the dash. A number too large for long long comes back as the largest or smallest
    // value, which the clamp then brings into range before it is stored as an int.
    const long long value = strtoll(start, &end, 10);
    if (end == start)
        return false;
    number = ClampSettingNumber(value);
    cursor = end;
    return true;
}

}  // namespace

bool ParsePageRangeText(LPCSTR text, int& nFirstIndex, int& nLastIndex)
{
    // Both results are set before anything can fail, so a caller may use them whatever is
    // returned: text without a number leaves 0 and -1, the whole document.
    nFirstIndex = 0;
    nLastIndex = -1;
    if (text == nullptr)
        return false;
    const char* cursor = text;
    int first = 0;
    if (!ReadPageNumber(cursor, first))
        return false;
    // Numbers below 1 give first indexes below 0: the merge's empty range.
    nFirstIndex = first - 1;
    // The dash must follow the first number directly. "5" stops here with 4 and -1, page 5 to the
    // end; "2-4" goes on and gives 1 and 3. Text after the second number is not looked at.
    if (*cursor != '-')
        return false;
    ++cursor;
    int last = 0;
    if (!ReadPageNumber(cursor, last))
        return false;
    nLastIndex = last - 1;
    return true;
}

// m_bCreateReport gets its value only here. Reset does not touch it, so a caller's choice about
// the report outlasts a Load.
CMergeControlFile::CMergeControlFile() : m_bCreateReport(true), m_bAvoidOverwrite(true)
{
    Reset();
}

CMergeControlFile::~CMergeControlFile() = default;

void CMergeControlFile::RemoveAllCommands()
{
    // The template, the load problems and the results of the last run stay; Load and Run clear
    // those themselves.
    m_arrCommands.RemoveAll();
    m_strReportFolder.Empty();
}

void CMergeControlFile::Reset()
{
    // Assigning a new MergeCommand drops whatever the template had gathered before the settings
    // below are made. Load calls this too, so changes to the template or to m_bAvoidOverwrite made
    // before a Load are lost.
    m_TemplateJob = MergeCommand();
    m_TemplateJob.m_bOpenInViewer = false;
    m_TemplateJob.m_bPadToEvenPages = false;
    m_TemplateJob.m_bSaveToFile = true;
    m_TemplateJob.m_strOutputFilePath.Empty();
    m_TemplateJob.m_nNumPagesToInterleave = 0;
    m_TemplateJob.m_Security.AllowAll();
    m_bAvoidOverwrite = true;
}

bool CMergeControlFile::Load(LPCSTR path)
{
    CCSVReader reader;
    if (path == nullptr || !reader.Open(path))
        return false;
    // Control files have no header line: the first line is a job too.
    reader.Rewind();

    // This waits until the file is open, so that a failed open keeps the former jobs. Emptying the
    // report folder here also lets the first outputfolder= of the new file become the report
    // folder.
    RemoveAllCommands();
    Reset();
    m_arrLoadProblems.RemoveAll();
    CLoadState state;
    state.baseFolder = GetFolderWithBackslash(AbsolutePath(path));
    state.outputFolder = DefaultOutputFolder();
    if (state.outputFolder.IsEmpty())
        state.outputFolder = state.baseFolder;

    CArray<CStringW> row;
    int rowNumber = 0;
    try {
        while (reader.ReadRow(row)) {
            ++rowNumber;
            // Tested before the row is parsed, so once the limit is reached even a row with only
            // declarations ends the load. rowNumber counts all rows read, not jobs, and can be
            // well above the limit.
            if (m_arrCommands.GetSize() >= kMaxJobs) {
                CString text;
                text.Format("Row %d and the rows after it are left out: a control file makes at most %d jobs.",
                            rowNumber, static_cast<int>(kMaxJobs));
                m_arrLoadProblems.Add(text);
                break;
            }
            // Each row works on its own copy of the template. A password set below therefore
            // protects this row's output and does not reach the next row.
            MergeCommand job = m_TemplateJob;
            job.m_strOutputFilePath.Empty();
            // These three wait for the next input and are put back once it takes them. In
            // "bookmark=Intro,pagerange=2-4,a.pdf,b.pdf", a.pdf gets the title Intro and indexes 1
            // to 3, while b.pdf gets the title b and the range 0 to -1. Values with no input after
            // them on the row have no effect.
            CString pendingBookmark;
            int pendingFirst = 0;
            int pendingLast = -1;
            bool lineEnded = false;
            for (INT_PTR i = 0; i < row.GetSize() && !lineEnded; ++i) {
                CString field(row[i]);
                field.Trim();
                CString lower = field;
                lower.MakeLower();
                CString value;
                if (CutKeyword(field, lower, "inputfolder=", value)) {
                    state.inputFolder = DeclaredFolder(state, value);
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "outputfolder=", value)) {
                    state.outputFolder = DeclaredFolder(state, value);
                    if (m_strReportFolder.IsEmpty())
                        m_strReportFolder = state.outputFolder;
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "password=", value)) {
                    job.m_Security.m_bPasswordProtect = true;
                    job.m_Security.m_strPassword = value;
                } else if (CutKeyword(field, lower, "author=", value)) {
                    // The rest of the row is not read after this, so a value that holds a comma
                    // has to be quoted: author=Smith, Jones without quotes stores only Smith.
                    state.properties.m_strAuthor = value;
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "subject=", value)) {
                    state.properties.m_strSubject = value;
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "title=", value)) {
                    state.properties.m_strTitle = value;
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "keywords=", value)) {
                    state.properties.m_strKeywords = value;
                    lineEnded = true;
                } else if (CutKeyword(field, lower, "bookmark=", value)) {
                    pendingBookmark = value;
                } else if (CutKeyword(field, lower, "pagerange=", value)) {
                    // The returned false is no error here: it also stands for "N" without an end,
                    // and the two numbers are usable either way.
                    ParsePageRangeText(value, pendingFirst, pendingLast);
                } else if (lower.Left(10) == "overwrite=") {
                    // This goes into a member and not into the row state, because RunJob reads it
                    // only when the jobs run; so the last setting in the file also governs jobs
                    // from rows above it. Any other value is reported and leaves the setting as it
                    // was.
                    if (lower == "overwrite=yes" || lower == "overwrite=no")
                        m_bAvoidOverwrite = lower == "overwrite=no";
                    else {
                        CString text;
                        text.Format("Row %d: \"%s\" is neither overwrite=yes nor overwrite=no.", rowNumber,
                                    field.GetString());
                        m_arrLoadProblems.Add(text);
                    }
                    lineEnded = true;
                } else if (lower == "padtoeven=yes" || lower == "padtoeven=no") {
                    state.padToEven = lower == "padtoeven=yes";
                } else if (field.Left(1) == ">") {
                    CString name = field.Mid(1);
                    name.Trim();
                    // A name in any absolute form lands inside the output
                    // folder, as a relative one does.
                    job.m_strOutputFilePath = LandInsideFolder(state.outputFolder, name, true);
                } else if (!field.IsEmpty()) {
                    if (job.m_arrInputFiles.GetSize() >= kMaxInputsPerJob) {
                        CString text;
                        text.Format("Row %d: inputs after the first %d are left out.", rowNumber,
                                    static_cast<int>(kMaxInputsPerJob));
                        m_arrLoadProblems.Add(text);
                        break;
                    }
                    // An absolute input stands as it is. A relative one is appended to the
                    // declared input folder, or to the control file's folder while none is
                    // declared.
                    CString input = IsAbsolutePath(field) ? field
                                    : state.inputFolder.IsEmpty() ? Resolve(state, field)
                                                                  : state.inputFolder + field;
                    // The extension is added before the entry is filled, so the path that Run
                    // compares with the outputs of earlier jobs is the complete one: "jan" and
                    // "jan.pdf" name the same input.
                    if (GetFileExtension(input).IsEmpty())
                        input += ".pdf";
                    CCombineEntry entry;
                    entry.m_strInputDocument = input;
                    entry.m_nStartPage = pendingFirst;
                    entry.m_nLastPage = pendingLast;
                    entry.m_strBookmarkTitle =
                        pendingBookmark.IsEmpty() ? GetFileNameWithoutExtension(GetFileName(input)) : pendingBookmark;
                    entry.m_bTransferBookmarks = true;
                    entry.m_bHierarchicalFolderBookmarks = true;
                    job.AddInputDocument(entry);
                    pendingBookmark.Empty();
                    pendingFirst = 0;
                    pendingLast = -1;
                }
            }
            // Blank rows and rows with only declarations make no job, but what they declared stays
            // in state for the rows that follow.
            if (job.m_arrInputFiles.IsEmpty())
                continue;
            job.m_strOutputFilePath.Trim();
            if (job.m_strOutputFilePath.IsEmpty()) {
                // Before any output folder is declared the default output
                // folder serves, never the process's current folder.
                const CString folder = m_strReportFolder.IsEmpty() ? state.outputFolder : m_strReportFolder;
                // With outputfolder=/out/ declared, a row holding a.pdf and b.pdf but no >NAME is
                // written to /out/a.pdf: the first input gives the name.
                job.m_strOutputFilePath =
                    folder + GetFileNameWithoutExtension(GetFileName(job.m_arrInputFiles[0].m_strInputDocument)) +
                    ".pdf";
            }
            // Padding and properties are applied after the whole row has been read, so a
            // padtoeven= counts for its own row even when it stands behind the inputs.
            job.m_bPadToEvenPages = state.padToEven;
            job.m_Properties = state.properties;
            m_arrCommands.Add(job);
        }
    } catch (const CTextFileException& error) {
        // The jobs made before the read error are kept, and the load still succeeds when there is
        // at least one. rowNumber grows only after a row has been read, so a failure while reading
        // the third row reports row 2.
        CString text;
        text.Format("The control file could not be read past row %d (system error %lu).", rowNumber,
                    static_cast<unsigned long>(error.GetErrorCode()));
        m_arrLoadProblems.Add(text);
    }
    return !m_arrCommands.IsEmpty();
}

bool CMergeControlFile::Run(CProgressMonitorWrapper* monitor, CRunFiles& files)
{
    if (m_arrCommands.IsEmpty())
        return false;
    // The getters describe the last run, so everything they return is cleared first. A call
    // without jobs has already returned and leaves the former results in place.
    m_nNumMerged = 0;
    m_nNumFailed = 0;
    m_bCancelled = false;
    m_strFirstFailure.Empty();
    m_strReportFailure.Empty();
    m_LeftOutInputs.Clear();
    m_arrWrittenOutputs.RemoveAll();

    // An input that an earlier job writes (the last one before it) is that
    // job's output; every other input is an input of the run, which no
    // output replaces.
    const INT_PTR count = m_arrCommands.GetSize();
    // All jobs are walked before the first one runs, so that the inputs of late jobs are already
    // registered when early jobs choose where to write. If jobs 0 and 2 both write x.pdf, an input
    // x.pdf of job 1 is linked to 0 and one of job 3 to 2.
    m_producers.assign(static_cast<size_t>(count), {});
    std::unordered_map<std::string, INT_PTR> outputs;
    for (INT_PTR i = 0; i < count; ++i) {
        const MergeCommand& job = m_arrCommands[i];
        for (INT_PTR k = 0; k < job.m_arrInputFiles.GetSize(); ++k) {
            const CString& input = job.m_arrInputFiles[k].m_strInputDocument;
            const auto producer = outputs.find(files.NameKey(input));
            m_producers[static_cast<size_t>(i)].push_back(producer == outputs.end() ? -1 : producer->second);
            if (producer == outputs.end())
                files.AddInput(input);
        }
        // Entered after the job's own inputs were looked up. A job that names its own input as its
        // output thus finds no producer for it, and the file is registered as an input of the run.
        outputs[files.NameKey(job.m_strOutputFilePath)] = i;
    }
    CHTMLReportFile report;
    m_strReportFilePath.Empty();
    if (m_bCreateReport) {
        if (m_strReportFolder.IsEmpty())
            m_strReportFolder = DefaultOutputFolder();
        CString path;
        path.Format("%sReportFile.htm", m_strReportFolder.GetString());
        CreateParentFolder(path);
        // A report that cannot be created leaves the run without one; the
        // run says so.
        m_strReportFilePath = path;
        // The report may end up under another path than the one asked for, so the path is read
        // back from it.
        if (report.Open(files, path, CNewFileRule(), "Merge Files Using Control File",
                        "Merge Files Using Control File Processing Report"))
            m_strReportFilePath = report.GetPath();
    } else {
        m_strReportFilePath.Empty();
    }
    // The report is written to from here on without asking whether it was opened, so its write
    // methods have to accept calls when reports are off or Open failed.
    for (INT_PTR i = 0; i < m_arrLoadProblems.GetSize(); ++i)
        report.WriteError(m_arrLoadProblems[i]);

    // The monitor counts the jobs done: i before job i, all of them at the end.
    if (monitor != nullptr) {
        monitor->SetTotal(static_cast<int>(count));
        monitor->SetCaptionText("Merging documents...");
        monitor->Show();
    }
    // Each job writes as itself: a file it wrote is told by its number.
    const CString writer = files.GetWriter();
    for (INT_PTR i = 0; i < count; ++i) {
        if (monitor != nullptr) {
            monitor->SetProgress(static_cast<int>(i));
            monitor->SetStatusText("Merging to " + GetFileName(m_arrCommands[i].m_strOutputFilePath));
            if (monitor->IsCancelled()) {
                report.WriteParagraph("Processing has been canceled by the user");
                m_bCancelled = true;
                break;
            }
        }
        CString job;
        if (writer.IsEmpty())
            job.Format("job %d of the control file", static_cast<int>(i) + 1);
        else
            job.Format("%s, job %d of its control file", writer.GetString(), static_cast<int>(i) + 1);
        files.SetWriter(job);
        const bool merged = RunJob(i, report, files);
        // The caller's writer name is put back straight after the job, before any way out of the
        // loop, so later files are not put down to this job.
        files.SetWriter(writer);
        // Collected ahead of the cancel test, so that the inputs a cancelled job left out are
        // counted too.
        m_LeftOutInputs.Add(m_arrCommands[i].m_LeftOutInputs);
        // A job cancelled midway counts neither as merged nor as failed. With five jobs and a
        // cancel during the third, after two good ones, the summary says 2 out of 5 and the
        // progress ends at 2.
        if (m_arrCommands[i].m_bCancelled) {
            report.WriteParagraph("Processing has been canceled by the user");
            m_bCancelled = true;
            break;
        }
        if (merged) {
            ++m_nNumMerged;
            m_arrWrittenOutputs.Add(m_arrCommands[i].DescribeWritten());
        } else {
            // A failure does not stop the run. Jobs that read this output find its written path
            // empty and leave that input out.
            ++m_nNumFailed;
            if (m_strFirstFailure.IsEmpty()) {
                const MergeCommand& failed = m_arrCommands[i];
                m_strFirstFailure = failed.m_strOutputFilePath + ": " + failed.DescribeFailure();
            }
        }
    }
    CString summary;
    summary.Format("%d out of %d file(s) have been merged succesfully.", m_nNumMerged, static_cast<int>(count));
    report.WriteRule();
    report.WriteMessage(summary);
    report.WriteRule();
    report.Close();
    // Asked only after Close, when the outcome of the report is settled. The message may use
    // m_strReportFilePath, so the path is emptied after the text has been built.
    if (m_bCreateReport && !report.IsWritten()) {
        // The failure names the file.
        m_strReportFailure = "The processing report cannot be written: " +
                             (report.GetFailure().IsEmpty() ? m_strReportFilePath : report.GetFailure());
        m_strReportFilePath.Empty();
    } else if (m_bCreateReport) {
        m_strReportFilePath = report.GetPath();
    }
    if (monitor != nullptr) {
        monitor->SetProgress(m_nNumMerged + m_nNumFailed);
        monitor->Hide();
    }
    return true;
}

bool CMergeControlFile::RunJob(INT_PTR index, CHTMLReportFile& report, CRunFiles& files)
{
    MergeCommand& job = m_arrCommands[index];
    // Run adds this list to its own after the job, so entries from a former run must be gone even
    // when the merge is never started.
    job.m_LeftOutInputs.Clear();
    CString text;
    text.Format("%d. Output file: %s", static_cast<int>(index) + 1, job.m_strOutputFilePath.GetString());
    report.WriteSection(text);
    // An input an earlier job writes is read where that job wrote it; when
    // it wrote nothing, the input is left out (a file of that name from
    // before the run is not what the line asks for).
    CArray<CCombineEntry> inputs;
    CStringArray unwritten;
    CStringArray unwrittenReasons;
    const std::vector<INT_PTR>& producers = m_producers[static_cast<size_t>(index)];
    for (INT_PTR k = 0; k < job.m_arrInputFiles.GetSize(); ++k) {
        CCombineEntry entry = job.m_arrInputFiles[k];
        const INT_PTR producer = k < static_cast<INT_PTR>(producers.size()) ? producers[static_cast<size_t>(k)] : -1;
        if (producer >= 0) {
            // The producer has a lower index than this job and has finished by now, which holds
            // only while Run keeps the file order. Its written path is used because it can differ
            // from the requested one when an existing file may not be replaced.
            const MergeCommand& earlier = m_arrCommands[producer];
            if (earlier.m_strWrittenPath.IsEmpty()) {
                CString reason;
                reason.Format("it is the output of job %d, which wrote nothing", static_cast<int>(producer) + 1);
                unwritten.Add(entry.m_strInputDocument);
                unwrittenReasons.Add(reason);
                continue;
            }
            entry.m_strInputDocument = earlier.m_strWrittenPath;
        }
        inputs.Add(entry);
    }
    // From here on the job holds only the inputs the merge is to read, with their real paths. The
    // producer list follows the order of the old inputs, so the loop above must be done before
    // this.
    job.m_arrInputFiles.Copy(inputs);
    CStringArray listed;
    for (INT_PTR k = 0; k < job.m_arrInputFiles.GetSize(); ++k) {
        const CString& input = job.m_arrInputFiles[k].m_strInputDocument;
        // A missing file is reported but stays in the list; how the merge deals with it is left to
        // Execute.
        if (!FileExists(input)) {
            text.Format("Document doest not exist: %s", input.GetString());
            report.WriteError(text);
        }
        listed.Add("Input file: " + input);
    }
    for (INT_PTR k = 0; k < unwritten.GetSize(); ++k) {
        text.Format("Document doest not exist: %s (%s)", unwritten[k].GetString(), unwrittenReasons[k].GetString());
        report.WriteError(text);
        listed.Add("Input file: " + unwritten[k]);
    }
    report.WriteOrderedList(listed);

    job.m_bReplaceOutput = !m_bAvoidOverwrite;
    bool merged = false;
    // When the output path is refused, the merge is not started and the job counts as failed, with
    // the reason in m_arrErrors.
    if (CheckOutputPath(job, job.m_arrErrors))
        merged = job.Execute(false, files);
    // Execute never saw these inputs, so they are entered here. This must happen before returning,
    // since Run collects m_LeftOutInputs next and the report lists m_arrErrors below.
    for (INT_PTR k = 0; k < unwritten.GetSize(); ++k) {
        job.m_LeftOutInputs.AddInput(unwritten[k], unwrittenReasons[k]);
        job.m_arrErrors.Add("Input document " + unwritten[k] + " is left out: " + unwrittenReasons[k] + ".");
    }
    if (merged) {
        text.Format("Document has been merged successfully: %s", job.m_strWrittenPath.GetString());
        report.WriteMessage(text);
        // What the merge left out or could not apply.
        if (!job.m_arrErrors.IsEmpty())
            report.WriteUnorderedList(job.m_arrErrors);
        return true;
    }
    text.Format("An error occured while merging document: %s", job.m_strOutputFilePath.GetString());
    report.WriteError(text);
    if (!job.m_arrErrors.IsEmpty())
        report.WriteUnorderedList(job.m_arrErrors);
    return false;
}
