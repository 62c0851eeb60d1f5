/*
 * Merges many PDF files into many outputs in one run, choosing what belongs together by file name,
 * and keeps the settings of such a run in a cabinet or a file. Both runners reset the results,
 * list their inputs and then create a CRun, which opens the cover page and the report and takes
 * one Step and one RunJob per output. Problems go to the caller's errors and into an open report;
 * counts, paths and the first failure go to the result fields. Destroying the CRun closes the
 * report, so those fields are final once the runner has returned.
 */
#include "MergeByNameSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "FileOperations.h"
#include "HTMLReportFile.h"
#include "HostFileSystem.h"
#include "MergeCommand.h"
#include "MergeOutputPaths.h"
#include "MessagePumps.h"
#include "PathText.h"
#include "BestEffortTextFile.h"
#include "NewFiles.h"
#include "ProcessingCoverPage.h"
#include "SettingsCabinet.h"
#include "StringHelpers.h"

#include "host/Host.h"
#include "mfc/Time.h"

namespace AX = host::ASExtra;

namespace {

// The form in which names are compared: no folder, no extension, lower case. "C:\In\Invoice.PDF"
// and "D:\Old\invoice.pdf" both give "invoice", so they count as the same name.
CString LowerTitle(LPCSTR path)
{
    CString title = GetFileNameWithoutExtension(GetFileName(path));
    title.MakeLower();
    return title;
}

// The report of a run: the text report of the folders merge or the HTML
// report of the similar-names merge. Nothing is written while it is not open.
class CRunReport {
public:
    // The run owns its report through a pointer to this base, so deleting it must reach the
    // derived destructor.
    virtual ~CRunReport() = default;
    // The number is the output's place in the run, counted from 1, and inputs are the files handed
    // to the merge in merge order.
    virtual void Merged(int number, LPCSTR output, const CStringArray& inputs) = 0;
    virtual void Failed(LPCSTR output, const CStringArray& errors) = 0;
    // A problem of the run or of a merged output.
    virtual void Problem(LPCSTR text) = 0;
    // Ends the report; false, with the reason, when it did not reach its
    // file whole.
    virtual bool Close(CString& failure) = 0;
};

// This report claims its name itself, apart from opening the file, so the claim has to be settled
// on the way out: marked written after a whole Close, dropped otherwise. m_pFiles is set while the
// report is open and doubles as the flag for that.
class CFoldersReport : public CRunReport {
public:
    ~CFoldersReport() override
    {
        // After an earlier Close this finds m_pFiles null and changes nothing. There is no caller
        // left to take the reason, so it is discarded; the run calls Close itself beforehand to
        // get it.
        CString failure;
        (void)Close(failure);
    }

    // Claims the name the run's account gives for the path (the run's
    // outputs never take it) and writes the head; path receives the name.
    bool Open(CRunFiles& files, CString& path, bool bReplace, const CMergeByNameSettings& settings, CString& failure)
    {
        // The claim comes first because it settles the final name, which the file is then opened
        // under as the run's own.
        if (!files.ClaimForLater(path, CRunFiles::Numbering::Underscore, bReplace, failure))
            return false;
        if (!m_file.Open(files, path, CNewFileRule::Own(path))) {
            failure = m_file.GetFailure();
            // Without this the account would go on holding a name for a report that was not
            // opened.
            files.DropClaim(path);
            return false;
        }
        m_pFiles = &files;
        m_strName = path;
        const CTime now = CTime::GetCurrentTime();
        CString text = "Merge From Multple Folders Processing Report\nMorvantis Plug-in for Adobe Acrobat\n";
        // The numbers are written day first and without padding: 5 March at 09:05:07 reads "5/3/"
        // and the year, then "9:5:7".
        text.AppendFormat("Processing date: %d/%d/%d %d:%d:%d\n", now.GetDay(), now.GetMonth(), now.GetYear(),
                          now.GetHour(), now.GetMinute(), now.GetSecond());
        text.AppendFormat("Maximum allowed difference between two filenames: %d\n", settings.m_nMinMaxLength);
        text.AppendFormat("Number of input folders: %d\n", static_cast<int>(settings.m_arrInputFolders.GetSize()));
        for (INT_PTR i = 0; i < settings.m_arrInputFolders.GetSize(); ++i)
            text.AppendFormat("%d. Input folder/file: %s\n", static_cast<int>(i) + 1,
                              settings.m_arrInputFolders[i].GetString());
        text += "\n";
        m_file.Write(text);
        return true;
    }
    void Merged(int number, LPCSTR output, const CStringArray& inputs) override
    {
        CString text;
        text.Format("%d. Output file: %s\n", number, output);
        // Inputs are numbered under their output: the second output's two inputs start with "2.1."
        // and "2.2.".
        for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
            text.AppendFormat("\t%d.%d. Input document: %s\n", number, static_cast<int>(i) + 1, inputs[i].GetString());
        m_file.Write(text);
    }
    void Failed(LPCSTR output, const CStringArray& errors) override
    {
        CString text;
        text.Format("Documents did not merge successfully. Output document: %s.\n", output);
        for (INT_PTR i = 0; i < errors.GetSize(); ++i)
            text += errors[i] + "\n";
        m_file.Write(text);
    }
    void Problem(LPCSTR text) override { m_file.Write(CString(text) + "\n"); }
    bool Close(CString& failure) override
    {
        // A repeated Close, as from the destructor, gives the stored outcome of the first one and
        // leaves the account of files alone.
        if (m_pFiles == nullptr) {
            failure = m_strFailure;
            return m_strFailure.IsEmpty();
        }
        // The claim becomes a written file just when the text reached the disk whole; otherwise
        // the name is given back, as no report stays behind under it.
        if (m_file.Close())
            m_pFiles->ClaimWritten(m_file.GetPath());
        else
            m_pFiles->DropClaim(m_strName);
        m_pFiles = nullptr;
        // Kept in a member so that a later Close can still answer with the same reason.
        m_strFailure = m_file.GetFailure();
        failure = m_strFailure;
        return m_strFailure.IsEmpty();
    }

private:
    // A report that cannot be written whole is left out: nothing of it
    // stays.
    CBestEffortTextFile m_file;
    CRunFiles* m_pFiles = nullptr;
    CString m_strName;
    CString m_strFailure;
};

// The HTML form of the report. It passes the account of files on to m_report, which finds the name
// itself, so unlike the text report it has no claim to settle here.
class CSimilarReport : public CRunReport {
public:
    // Claims the name the run's account gives for the path and writes the
    // head; path receives the name.
    bool Open(CRunFiles& files, CString& path, bool bReplace, const CMergeByNameSettings& settings, CString& failure)
    {
        if (!m_report.Open(files, path, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, bReplace),
                           "Merge Files With Similar Filenames", "Merge Files With Similar Filenames Processing Report")) {
            failure = m_report.GetFailure();
            return false;
        }
        // The name may have been numbered past an existing file, so it is read back for the caller
        // to record.
        path = m_report.GetPath();
        m_report.WriteSection("Processing Parameters");
        CStringArray items;
        CString text;
        // Here m_nMinMaxLength counts leading characters that must agree, so a larger value
        // matches fewer files. In the folders merge it is the largest difference allowed, so a
        // larger value matches more.
        text.Format("Number of characters to match between two files: %d", settings.m_nMinMaxLength);
        items.Add(text);
        text.Format("Number of input files/folders: %d", static_cast<int>(settings.m_arrInputFolders.GetSize()));
        items.Add(text);
        if (settings.m_bAddBookmarks)
            items.Add("Add bookmarks to output files");
        for (INT_PTR i = 0; i < settings.m_arrInputFolders.GetSize(); ++i) {
            text.Format("%d. Input folder/file: %s", static_cast<int>(i) + 1, settings.m_arrInputFolders[i].GetString());
            items.Add(text);
        }
        m_report.WriteUnorderedList(items);
        m_report.WriteRule();
        return true;
    }
    void Merged(int number, LPCSTR output, const CStringArray& inputs) override
    {
        CString text;
        text.Format("%d. Output file: %s", number, output);
        m_report.WriteSection(text);
        CStringArray items;
        for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
            items.Add("Input document: " + inputs[i]);
        m_report.WriteOrderedList(items);
    }
    void Failed(LPCSTR output, const CStringArray& errors) override
    {
        CString text;
        text.Format("Documents did not merge successfully. Output document: %s.", output);
        m_report.WriteError(text);
        for (INT_PTR i = 0; i < errors.GetSize(); ++i)
            m_report.WriteError(errors[i]);
    }
    void Problem(LPCSTR text) override { m_report.WriteError(text); }
    bool Close(CString& failure) override
    {
        // The file is closed before it is asked for its failure, so that an error in the last
        // writing is part of the answer.
        m_report.Close();
        failure = m_report.GetFailure();
        return m_report.IsWritten();
    }

private:
    CHTMLReportFile m_report;
};

// Whether the path is a folder, and its PDF files (or the path alone).
struct CInputList {
    // Tells MergeFromFolders how to use the list: the files of a folder are candidates of which at
    // most one is picked per output, while a single file joins each output unasked.
    bool isFolder = false;
    CStringArray files;
};

// The inputs that exist, in order; a text for each one that does not.
void FindExistingInputs(const CStringArray& inputs, CStringArray& existing, CStringArray& missing,
                        CLeftOutInputs& leftOut)
{
    // The order of the settings is kept, because MergeFromFolders relies on the first entry
    // staying first.
    for (INT_PTR i = 0; i < inputs.GetSize(); ++i) {
        if (PathExists(inputs[i])) {
            existing.Add(inputs[i]);
        } else {
            CString text;
            text.Format("Input folder or file %s does not exist; it is left out.", inputs[i].GetString());
            missing.Add(text);
            // The input is also counted as left out, which lets DescribeShortfall mention it even
            // when the outputs themselves succeed.
            leftOut.AddInput(inputs[i], "it does not exist");
        }
    }
}

// A folder may give an empty list, which callers must expect; a single file gives a list of one.
CInputList ListInput(const CString& input)
{
    CInputList list;
    list.isFolder = FolderExists(input);
    if (list.isFolder)
        ListFilesInFolder(input, "PDF", list.files, false);
    else
        list.files.Add(input);
    return list;
}

}  // namespace

int FileNameDifference(LPCSTR firstPath, LPCSTR secondPath)
{
    const CString first = LowerTitle(firstPath);
    const CString second = LowerTitle(secondPath);
    if (first.IsEmpty() || second.IsEmpty())
        return 0;
    // Only the common beginning counts as agreement. "invoice_12" and "invoice_15a" share 9
    // characters and the longer has 11, so they differ by 2; "a_report" and "b_report" share none
    // and differ by 8, although the rest is equal.
    int prefix = 0;
    while (prefix < first.GetLength() && prefix < second.GetLength() && first[prefix] == second[prefix])
        ++prefix;
    return std::max(first.GetLength(), second.GetLength()) - prefix;
}

// One run of either runner: the output folder, the cover page, the report,
// the progress operation and the jobs.
class CMergeByNameSettings::CRun {
public:
    // PickMonitor stores the client data in m_progressClient while m_monitor is being initialised,
    // and m_progress then takes both. This works because the members are declared in that order:
    // client data, monitor, progress. Moving the declarations would reset the client data or use
    // it too early.
    CRun(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files)
        : m_settings(settings), m_errors(errors), m_files(files), m_monitor(PickMonitor(settings, m_progressClient)),
          m_progress(m_monitor, m_progressClient)
    {
        // File names are appended to this folder with no separator between, hence the backslash
        // added to a folder the user has set.
        m_outputFolder = settings.GetOutputFolder();
        if (m_outputFolder.IsEmpty())
            m_outputFolder = DefaultOutputFolder();
        else
            EnsureTrailingBackslash(m_outputFolder);
        m_bOverwrite = settings.m_FilenameSettings.m_bOverwriteExistingFiles;
    }
    // The report ends with the run, however the run ends.
    ~CRun()
    {
        CString failure;
        // The path is passed as a copy because ReportNotWritten takes a reference and empties
        // m_strReportFilePath before it uses the path in its text. The settings and the errors are
        // written here, so they must outlive the run.
        if (m_report && !m_report->Close(failure))
            ReportNotWritten(CString(m_settings.m_strReportFilePath), failure);
    }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    // The common start: the run's inputs, cover page, report, progress
    // (counting the outputs the run makes).
    void Start(LPCSTR coverHeading, LPCSTR reportName, bool interactive, int outputCount, const CStringArray& inputs)
    {
        // The inputs join the account before the first name is claimed, so the cover page and the
        // report are named with the inputs already known.
        m_files.AddInputs(inputs);
        CString coverPath = m_outputFolder + "CoverPage.htm";
        CreateParentFolder(coverPath);
        // A cover page that cannot be made leaves the run without one.
        (void)OpenProcessingCoverPage(m_settings, m_files, coverPath,
                                      CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, m_bOverwrite),
                                      coverHeading, interactive);
        // A report that cannot be opened does not stop the run: m_report stays null, the reason is
        // recorded and the merging goes on.
        if (m_settings.m_bCreateReportFile) {
            CString reportPath = m_outputFolder + reportName;
            CString failure;
            if (OpenReport(reportPath, failure))
                m_settings.m_strReportFilePath = reportPath;
            else
                ReportNotWritten(reportPath, failure);
        }
        m_progress.SetDuration(static_cast<int32_t>(outputCount));
        m_progress.SetValue(0);
        // The progress text is a matter of display only.
        (void)host::RunInFrame([&] { m_progress.SetText("Merging documents..."); });
        // Without the host's cancel procedure the run cannot be cancelled.
        (void)host::RunInFrame([&] { m_cancel = host::AcroView::AppCancelProc(&m_cancelClient); });
    }

    // Shows the output's number and name; false (with the cancel reported)
    // when the user asked the run to stop.
    bool Step(int number, LPCSTR name)
    {
        // The number counts from 1 and is shown before the output is merged, so of three outputs
        // the last is being made while the progress stands at 3.
        m_progress.SetValueAndPump(number);
        CString text;
        text.Format("Merging %s", name);
        // A name the dialog cannot show leaves the count to tell the progress.
        (void)host::RunInFrame([&] { m_progress.SetText(text); });
        // The cancel is asked for between outputs. Those already made stay, and the runner leaves
        // its loop at once on false.
        if (m_cancel != nullptr && m_cancel(m_cancelClient)) {
            AddProblem(kCanceledByUserText);
            m_settings.m_bCancelled = true;
            return false;
        }
        return true;
    }

    // Merges the files into the output named so (number: the report's).
    void RunJob(int number, LPCSTR name, const CStringArray& files)
    {
        // A fresh command per output, so errors, left-out inputs and the cancel state of one job
        // do not run into the next.
        MergeCommand job;
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            CCombineEntry entry;
            entry.m_strInputDocument = files[i];
            entry.m_nStartPage = 0;
            entry.m_nLastPage = -1;
            entry.m_bTransferBookmarks = m_settings.m_bAddBookmarks;
            entry.m_bHierarchicalFolderBookmarks = m_settings.m_bAddBookmarks;
            // With bookmarks on, the input's file name, extension included, becomes the title of
            // its bookmark.
            if (m_settings.m_bAddBookmarks)
                entry.m_strBookmarkTitle = GetFileName(files[i]);
            job.AddInputDocument(entry);
        }
        job.m_Security = m_settings.m_SecuritySettings;
        job.m_strOutputFilePath.Format("%s%s.pdf", m_outputFolder.GetString(), name);
        job.m_bSaveToFile = true;
        job.m_bOpenInViewer = false;
        // The job gets the monitor of the settings, which may be null, and not the host's monitor
        // that PickMonitor may have found for the run.
        job.SetProgressMonitor(m_settings.m_pProgressMonitor, m_settings.m_pProgressClientData);
        job.m_bReplaceOutput = m_bOverwrite;
        PumpWindowMessages(nullptr);
        // Execute is skipped when the output path is refused. Such a job takes the same failure
        // branch as a merge that went wrong, with its reasons in m_arrErrors.
        const bool merged = CheckOutputPath(job, job.m_arrErrors) && job.Execute(false, m_files);
        // Added whether or not the merge succeeded, since an output can be written with some of
        // its inputs missing.
        m_settings.m_LeftOutInputs.Add(job.m_LeftOutInputs);
        if (job.m_bCancelled)
            m_settings.m_bCancelled = true;
        if (merged) {
            ++m_settings.m_nNumMergedOutputs;
            // The path written is recorded, not the one asked for, as the account may have
            // numbered the name.
            m_settings.m_arrOutputFiles.Add(job.m_strWrittenPath);
            m_settings.m_arrWrittenOutputs.Add(job.DescribeWritten());
            if (m_report) {
                m_report->Merged(number, job.m_strWrittenPath, files);
                // What the merge left out or could not apply.
                for (INT_PTR i = 0; i < job.m_arrErrors.GetSize(); ++i)
                    m_report->Problem(job.m_arrErrors[i]);
            }
        } else {
            CString text;
            text.Format("Documents did not merge successfully. Output document: %s.",
                        job.m_strOutputFilePath.GetString());
            m_errors.Add(text);
            if (m_report)
                m_report->Failed(job.m_strOutputFilePath, job.m_arrErrors);
            ++m_settings.m_nNumFailedOutputs;
            // Only the first failure is kept in words; later ones raise the count.
            // DescribeShortfall quotes this text.
            if (m_settings.m_strFirstFailure.IsEmpty())
                m_settings.m_strFirstFailure = job.m_strOutputFilePath + ": " + job.DescribeShortfall();
        }
        // Appended after success as well: the errors of a merged output tell what it left out or
        // could not apply. For a failed one they follow the summary line added above.
        m_errors.Append(job.m_arrErrors);
    }

    // The problem goes to the errors and into the report.
    void AddProblem(LPCSTR text)
    {
        m_errors.Add(text);
        if (m_report)
            m_report->Problem(text);
    }

private:
    // The settings' monitor, else the host's document progress monitor.
    static host::HostProgressMonitor* PickMonitor(const CMergeByNameSettings& settings, void*& client)
    {
        // Monitor and client data belong together. The settings' pair is returned as it is;
        // otherwise the host's call replaces the client data along with giving its monitor.
        client = settings.m_pProgressClientData;
        if (settings.m_pProgressMonitor != nullptr)
            return settings.m_pProgressMonitor;
        host::HostProgressMonitor* monitor = nullptr;
        // Without the host's monitor the run shows no progress.
        (void)host::RunInFrame([&] { monitor = host::AcroView::DocProgressMonitor(&client); });
        return monitor;
    }

    // Opens the report under the name the run's account gives (path
    // receives it); with overwriting a file there before the run gives way,
    // never a link at the name (the name is numbered past it).
    bool OpenReport(CString& path, CString& failure)
    {
        const bool replace = m_bOverwrite && m_files.ClaimOf(path) != CRunFiles::Claim::Link;
        // The extension picks the kind of report: "ReportFile.txt" from the folders merge gives
        // the text form, "ReportFile.htm" from the similar-names merge the HTML form. A new report
        // name must keep to this.
        if (path.Right(4) == ".txt") {
            auto report = std::make_unique<CFoldersReport>();
            // The report becomes the run's after a successful Open, so a non-null m_report means
            // one that can be written to.
            if (report->Open(m_files, path, replace, m_settings, failure))
                m_report = std::move(report);
        } else {
            auto report = std::make_unique<CSimilarReport>();
            if (report->Open(m_files, path, replace, m_settings, failure))
                m_report = std::move(report);
        }
        return m_report != nullptr;
    }

    // The report asked for is not there to be opened: the run says why.
    void ReportNotWritten(const CString& path, const CString& failure)
    {
        // Keeps the two result fields exclusive: a run has either the path of a report or the
        // reason why there is none.
        m_settings.m_strReportFilePath.Empty();
        // A file's failure names the file; the account's names it too.
        m_settings.m_strReportFailure =
            "The processing report cannot be written: " + (failure.IsEmpty() ? path : failure);
        m_errors.Add(m_settings.m_strReportFailure);
    }

    // The settings serve both as the parameters of the run and as the place for its results.
    CMergeByNameSettings& m_settings;
    CStringArray& m_errors;
    // The account of the run's files (RunFiles.h).
    CRunFiles& m_files;
    CString m_outputFolder;
    bool m_bOverwrite = false;
    // Null when no report was asked for or it could not be opened; check it before use.
    std::unique_ptr<CRunReport> m_report;
    void* m_progressClient = nullptr;
    host::HostProgressMonitor* m_monitor;
    CDocumentProgress m_progress;
    host::HostCancelProc m_cancel = nullptr;
    void* m_cancelClient = nullptr;
};

CMergeByNameSettings::CMergeByNameSettings()
    : m_bPDFOnly(true), m_bAddBookmarks(false), m_bCreateReportFile(true), m_nMinMaxLength(4),
      m_nNumMergedOutputs(0), m_nNumFailedOutputs(0)
{
}

CMergeByNameSettings::~CMergeByNameSettings() = default;

bool CMergeByNameSettings::SaveToCab(host::ASCab cab) const
{
    // Emptying first keeps keys of an earlier use of the cabinet from surviving beside the new
    // ones.
    AX::CabMakeEmpty(cab);
    host::CabHolder security(AX::CabNew());
    m_SecuritySettings.SaveToCab(security.Get());
    // Detach hands the sub-cabinet over to the outer cabinet; a holder that kept it would destroy
    // it a second time.
    AX::CabPutCab(cab, "SecuritySettings", security.Detach());
    host::CabHolder naming(AX::CabNew());
    m_FilenameSettings.SaveToCab(naming.Get());
    AX::CabPutCab(cab, "FilenameSettings", naming.Detach());
    WriteStringArrayToCab("InputFolders", cab, m_arrInputFolders);
    AX::CabPutBool(cab, "PDFOnly", m_bPDFOnly);
    AX::CabPutBool(cab, "AddBookmarks", m_bAddBookmarks);
    AX::CabPutBool(cab, "CreateReportFile", m_bCreateReportFile);
    AX::CabPutInt(cab, "MinMaxLength", m_nMinMaxLength);
    return true;
}

bool CMergeByNameSettings::LoadFromCab(host::ASCab cab, CString* pMissing)
{
    host::ASCab security = AX::CabGetCab(cab, "SecuritySettings");
    if (host::IsNull(security)) {
        if (pMissing != nullptr)
            *pMissing = "SecuritySettings";
        return false;
    }
    m_SecuritySettings.LoadFromCab(security);
    host::ASCab naming = AX::CabGetCab(cab, "FilenameSettings");
    if (host::IsNull(naming)) {
        if (pMissing != nullptr)
            *pMissing = "FilenameSettings";
        return false;
    }
    m_FilenameSettings.LoadFromCab(naming);
    // Inputs from before the load must not remain when the cabinet holds none.
    if (!ReadStringArrayFromCab("InputFolders", cab, m_arrInputFolders))
        m_arrInputFolders.RemoveAll();
    // Absent keys do not fall back on the constructor's values throughout: PDFOnly reads false
    // here, while a new record starts with true.
    m_bPDFOnly = AX::CabGetBool(cab, "PDFOnly", false);
    m_bAddBookmarks = AX::CabGetBool(cab, "AddBookmarks", false);
    m_bCreateReportFile = AX::CabGetBool(cab, "CreateReportFile", true);
    m_nMinMaxLength = GetCabSettingNumber("MinMaxLength", cab, 4);
    return true;
}

// Copies what the cabinet form holds, unlike the assignment operator, which also takes over the
// results and the progress monitor.
bool CMergeByNameSettings::CopyFrom(const CMergeByNameSettings& other)
{
    host::CabHolder cab(AX::CabNew());
    if (cab.IsNull())
        return false;
    other.SaveToCab(cab.Get());
    return LoadFromCab(cab.Get());
}

bool CMergeByNameSettings::SaveToFile(LPCSTR path) const
{
    host::CabHolder cab(AX::CabNew());
    return !cab.IsNull() && SaveToCab(cab.Get()) && SaveCabToFile(path, cab.Get());
}

bool CMergeByNameSettings::LoadFromFile(LPCSTR path)
{
    host::CabHolder cab(LoadCabFromFile(path));
    return !cab.IsNull() && LoadFromCab(cab.Get());
}

// The reasons are ranked and one is told: failed outputs before left-out inputs, and those before
// a missing report. With 3 outputs made, 1 failed and 2 inputs left out, the text begins "3 output
// document(s) created; 1 document(s) failed" and does not go on to the inputs.
CString CMergeByNameSettings::DescribeShortfall() const
{
    CString text;
    if (m_nNumFailedOutputs > 0) {
        text.Format("%d output document(s) created; %d document(s) failed to merge. The first: %s",
                    m_nNumMergedOutputs, m_nNumFailedOutputs, m_strFirstFailure.GetString());
    } else if (m_LeftOutInputs.GetNumLeftOut() > 0) {
        text = m_LeftOutInputs.Describe();
    } else if (!m_strReportFailure.IsEmpty()) {
        text = m_strReportFailure;
    }
    return text;
}

CString CMergeByNameSettings::GetOutputFolder() const
{
    return m_FilenameSettings.m_strOutPutFolder;
}

// Called first by both runners, even for a run that then cannot start, so results of the previous
// run are not taken for new ones. The settings and the progress monitor stay.
void CMergeByNameSettings::ResetResults()
{
    m_arrOutputFiles.RemoveAll();
    m_arrWrittenOutputs.RemoveAll();
    m_strFirstFailure.Empty();
    m_strReportFilePath.Empty();
    m_strReportFailure.Empty();
    m_nNumMergedOutputs = 0;
    m_nNumFailedOutputs = 0;
    m_bCancelled = false;
    m_LeftOutInputs.Clear();
}

bool CMergeByNameSettings::MergeFromFolders(CStringArray& errors, bool interactive, CRunFiles& files)
{
    ResetResults();
    // A run that cannot start writes nothing, not even its cover page.
    if (m_arrInputFolders.IsEmpty()) {
        errors.Add("The input list is empty: there is no folder to merge from.");
        return false;
    }
    // The first folder decides which outputs there are, so unlike later inputs it may not be
    // missing: leaving it out would let the second input take its place.
    const CString& firstInput = m_arrInputFolders[0];
    if (!PathExists(firstInput)) {
        CString text;
        text.Format("The first input folder %s does not exist.", firstInput.GetString());
        errors.Add(text);
        return false;
    }
    if (!FolderExists(firstInput)) {
        errors.Add("The first entry in the input list should be a folder.");
        return false;
    }
    // The inputs are listed before the cover page and the report are
    // written, so neither is taken for an input when they share a folder.
    CStringArray existing;
    CStringArray missing;
    FindExistingInputs(m_arrInputFolders, existing, missing, m_LeftOutInputs);
    // Runs parallel to existing: lists[k] belongs to existing[k], which the text for a missing
    // match below relies on. Entry 0 is the first input, whose existence was checked above.
    std::vector<CInputList> lists;
    for (INT_PTR i = 0; i < existing.GetSize(); ++i)
        lists.push_back(ListInput(existing[i]));
    // From here on, leaving the function ends the run and closes the report, the return on a
    // cancel included.
    CRun run(*this, errors, files);
    const CStringArray& firstFiles = lists[0].files;
    CStringArray inputs;
    for (const CInputList& list : lists)
        inputs.Append(list.files);
    run.Start("Merge Documents From Multiple Folders Cover Page", "ReportFile.txt", interactive,
              static_cast<int>(firstFiles.GetSize()), inputs);
    for (INT_PTR i = 0; i < missing.GetSize(); ++i)
        run.AddProblem(missing[i]);
    if (firstFiles.IsEmpty()) {
        CString text;
        text.Format("The first input folder %s holds no PDF file: nothing is merged.", firstInput.GetString());
        run.AddProblem(text);
    }
    for (INT_PTR f = 0; f < firstFiles.GetSize(); ++f) {
        const CString& first = firstFiles[f];
        if (!run.Step(static_cast<int>(f) + 1, GetFileName(first)))
            return true;
        CStringArray files;
        files.Add(first);
        // Inputs are added in the order of the settings, which is the order of the documents in
        // the output. A folder's file is not used up by a match and can serve several outputs.
        for (size_t k = 1; k < lists.size(); ++k) {
            if (!lists[k].isFolder) {
                files.Append(lists[k].files);
                continue;
            }
            INT_PTR best = -1;
            int bestDifference = 0;
            for (INT_PTR c = 0; c < lists[k].files.GetSize(); ++c) {
                const int difference = FileNameDifference(first, lists[k].files[c]);
                // The first candidate is taken whatever its difference, and later ones must be
                // strictly closer, so of equally close files the one listed first wins.
                if (best < 0 || difference < bestDifference) {
                    best = c;
                    bestDifference = difference;
                }
            }
            // The limit is inclusive: with m_nMinMaxLength 4 a difference of 4 still joins and one
            // of 5 does not. The closest file is tested, so if it fails, the folder has no match.
            if (best >= 0 && bestDifference <= m_nMinMaxLength) {
                files.Add(lists[k].files[best]);
            } else {
                CString text;
                text.Format("No match for %s from %s.", GetFileName(first).GetString(),
                            existing[static_cast<INT_PTR>(k)].GetString());
                // A missing match is told but does not stop the output, which is merged from what
                // was found.
                run.AddProblem(text);
            }
        }
        run.RunJob(static_cast<int>(f) + 1, GetFileNameWithoutExtension(GetFileName(first)), files);
    }
    return true;
}

bool CMergeByNameSettings::MergeSimilarFilenames(CStringArray& errors, bool interactive, CRunFiles& files)
{
    ResetResults();
    CStringArray existing;
    CStringArray missing;
    FindExistingInputs(m_arrInputFolders, existing, missing, m_LeftOutInputs);
    // A run that cannot start writes nothing, not even its cover page.
    if (existing.IsEmpty()) {
        // There is no run yet to pass these on through AddProblem, so they go straight to the
        // errors.
        errors.Append(missing);
        errors.Add(m_arrInputFolders.IsEmpty() ? "The input list is empty: there is nothing to merge."
                                               : "None of the input folders and files exists: there is nothing to "
                                                 "merge.");
        return false;
    }
    CStringArray pool;
    for (INT_PTR i = 0; i < existing.GetSize(); ++i)
        pool.Append(ListInput(existing[i]).files);
    // The order matters beyond looks: the first file of a group gives the output its name and sets
    // the beginning that the others are compared with.
    SortStringArray(pool, 0);
    // The groups are made first, so the progress counts them.
    std::vector<CStringArray> groups;
    // Marks files that already joined an earlier group. The file that starts a group needs no
    // mark, as the loops only move forward.
    std::vector<bool> taken(static_cast<size_t>(pool.GetSize()), false);
    for (INT_PTR f = 0; f < pool.GetSize(); ++f) {
        if (taken[static_cast<size_t>(f)])
            continue;
        const CString first = LowerTitle(pool[f]);
        groups.emplace_back();
        // Inside this loop the name files means the current group and hides the account of files,
        // which the run below takes again. The reference holds because no group is added until the
        // next pass.
        CStringArray& files = groups.back();
        files.Add(pool[f]);
        for (INT_PTR k = f + 1; k < pool.GetSize(); ++k) {
            // Files are compared with the group's first file, not with each other. With a length
            // of 4, "inv_01" takes "inv_02" but leaves "invoice", since "inv_" and "invo" differ;
            // "invoice" then starts its own group.
            if (!taken[static_cast<size_t>(k)] && HasEqualPrefix(first, LowerTitle(pool[k]), m_nMinMaxLength)) {
                files.Add(pool[k]);
                taken[static_cast<size_t>(k)] = true;
            }
        }
    }
    CRun run(*this, errors, files);
    run.Start("Cover Page: Merge Documents", "ReportFile.htm", interactive, static_cast<int>(groups.size()), pool);
    for (INT_PTR i = 0; i < missing.GetSize(); ++i)
        run.AddProblem(missing[i]);
    if (pool.IsEmpty())
        run.AddProblem("The input folders hold no PDF file: nothing is merged.");
    for (size_t g = 0; g < groups.size(); ++g) {
        const CString& first = groups[g][0];
        const int number = static_cast<int>(g) + 1;
        // The progress shows the lower-case title, while the output below keeps the case of the
        // file's name.
        if (!run.Step(number, LowerTitle(first)))
            return true;
        run.RunJob(number, GetFileNameWithoutExtension(GetFileName(first)), groups[g]);
    }
    return true;
}
