// MergeCommand::Execute: the inputs prepared, merged and the result finished.
#include "MergeCommand.h"

#include <cstring>
#include <memory>
#include <vector>

#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "CancelStatus.h"
#include "ConversionRequest.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "PathText.h"
#include "NewFiles.h"
#include "SameFile.h"
#include "StandardSecurity.h"
#include "StringHelpers.h"

#include "host/Host.h"
#include "mfc/File.h"

namespace {

// The placeholder page of a new merge: left 0, top 1,000,000, right
// 1,000,000, bottom 0 in 16.16 units (about 15 points square).
const host::ASFixedRect kPlaceholderBox{0, 1000000, 1000000, 0};
// The collected errors shown after a merge.
const int kErrorsShown = 5;
// The page mode that shows the bookmarks panel.
const int32_t kPageModeUseOutlines = 3;

// The run's messages: each one goes to the job's errors and, when messages
// are shown, into the host's alert.
class CRunMessages {
public:
    CRunMessages(CStringArray& errors, bool bShow) : m_errors(errors), m_bShow(bShow) {}

    void Report(LPCSTR text)
    {
        m_errors.Add(text);
        Show(text);
    }
    void ReportPath(LPCSTR format, LPCSTR path)
    {
        CString text;
        text.Format(format, path);
        Report(text);
    }
    void Show(LPCSTR text) const
    {
        if (!m_bShow)
            return;
        // An alert the host cannot show changes nothing of the run.
        (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });
    }
    bool IsShown() const { return m_bShow; }
    // One alert listing the merge's first errors.
    void ShowMergeErrors(const CStringArray& errors) const
    {
        if (!m_bShow || errors.IsEmpty())
            return;
        CString text = "The following errors occured while merging documents:\n";
        for (INT_PTR i = 0; i < errors.GetSize() && i < kErrorsShown; ++i)
            text += errors[i] + "\n";
        Show(text);
    }

private:
    CStringArray& m_errors;
    bool m_bShow;
};

// The PDF files a run made from non-PDF inputs; with bDelete they go when
// the merge is done (DeleteAll), or when the run ends however it ends, and
// leave the run's account. A file that is the job's output is never
// deleted.
class CConvertedFiles {
public:
    CConvertedFiles(const MergeCommand& job, CRunFiles& files, bool bDelete)
        : m_job(job), m_files(files), m_bDelete(bDelete)
    {
    }
    ~CConvertedFiles() { DeleteAll(); }
    CConvertedFiles(const CConvertedFiles&) = delete;
    CConvertedFiles& operator=(const CConvertedFiles&) = delete;

    void Add(const CString& path) { m_converted.Add(path); }
    void DeleteAll()
    {
        if (m_bDelete)
            for (INT_PTR i = 0; i < m_converted.GetSize(); ++i)
                if (!m_job.IsOwnOutput(m_converted[i]))
                    RemoveNewFile(m_files, m_converted[i]);
        m_converted.RemoveAll();
    }

private:
    const MergeCommand& m_job;
    CRunFiles& m_files;
    bool m_bDelete;
    CStringArray m_converted;
};

// Converts a non-PDF file and saves the result beside it, a new file of the
// run under the file's name with the extension "pdf" (or its first free
// "_n" form: never a name the run holds, the job's output included). False
// when it does not convert, holds no page or cannot be saved.
bool ConvertToPdfFile(LPCSTR path, CRunFiles& files, CString& savedPath, int& nPages)
{
    CAcrobatDoc converted;
    const CStringArray noSkippedExtensions;
    if (!converted.OpenOrConvertToPDF(path, nullptr, noSkippedExtensions) || !converted.HasDocument())
        return false;
    nPages = converted.GetNumPages();
    if (nPages < 1)
        return false;
    savedPath = path;
    ChangeFileExtension(savedPath, "pdf");
    return converted.SaveToNewFile(files, savedPath, CNewFileRule());
}

// The job's output name is held in the run's account while the job runs,
// so that no file the job writes first (a converted input) takes it; a
// name the account holds already stays as it is.
class COutputNameHeld {
public:
    COutputNameHeld(CRunFiles& files, const CString& output) : m_files(files), m_output(output)
    {
        const CRunFiles::Claim claim = m_files.ClaimOf(m_output);
        m_bHeld = !m_output.IsEmpty() && claim != CRunFiles::Claim::Reserved;
        if (m_bHeld)
            m_files.Reserve(m_output);
    }
    ~COutputNameHeld() { Release(); }
    COutputNameHeld(const COutputNameHeld&) = delete;
    COutputNameHeld& operator=(const COutputNameHeld&) = delete;
    void Release()
    {
        if (m_bHeld)
            m_files.Unreserve(m_output);
        m_bHeld = false;
    }

private:
    CRunFiles& m_files;
    CString m_output;
    bool m_bHeld = false;
};

// Every input a run tried, a folder's files one by one, in order: the
// working input it became, or why it was left out.
struct CTriedInput {
    CString path;
    INT_PTR working = -1;
    CString reason;
};

}  // namespace

bool MergeCommand::IsOwnOutput(LPCSTR path) const
{
    if (!m_bSaveToFile || m_strOutputFilePath.IsEmpty() || path == nullptr)
        return false;
    if (IsSameFile(path, m_strOutputFilePath))
        return true;
    // The page index files of the output ("X.pdf.DocPageIndex.txt",
    // "X.pdf.DocPageIndex (1).txt") beside it.
    const CString indexName = GetFileName(m_strOutputFilePath) + ".DocPageIndex";
    return GetFileName(path).Left(indexName.GetLength()) == indexName &&
           IsSameFile(GetFolderWithBackslash(path), GetFolderWithBackslash(m_strOutputFilePath));
}

bool MergeCommand::Execute(bool showMessages, CRunFiles& runFiles)
{
    m_nNumMergedInputs = 0;
    m_nNumMergedPages = 0;
    m_strWrittenPath.Empty();
    m_strPageIndexPath.Empty();
    m_LeftOutInputs.Clear();
    m_arrErrors.RemoveAll();
    m_bRefusedInput = false;
    m_bCancelled = false;
    CRunMessages messages(m_arrErrors, showMessages);

    // What would make the run destroy an input or write what was not asked
    // for ends it before any input is opened. An output that does not
    // replace files is numbered past its inputs as past any taken name.
    // The job's inputs are inputs of its run: the account knows them before
    // anything is named.
    const bool saves = m_bSaveToFile && !m_strOutputFilePath.IsEmpty();
    for (INT_PTR i = 0; i < m_arrInputFiles.GetSize(); ++i)
        if (!FolderExists(m_arrInputFiles[i].m_strInputDocument))
            runFiles.AddInput(m_arrInputFiles[i].m_strInputDocument);
    // An output that replaces files is refused outright when it is one of
    // the job's own inputs (a file or a folder it merges); another file of
    // the run only numbers it, below.
    auto isOwnInput = [this](LPCSTR path) {
        for (INT_PTR i = 0; i < m_arrInputFiles.GetSize(); ++i)
            if (IsSameFile(path, m_arrInputFiles[i].m_strInputDocument))
                return true;
        return false;
    };
    const CRunFiles::Claim outputClaim = saves ? runFiles.ClaimOf(m_strOutputFilePath) : CRunFiles::Claim::None;
    if (saves && m_bReplaceOutput && (outputClaim == CRunFiles::Claim::Input || outputClaim == CRunFiles::Claim::Folder) &&
        isOwnInput(m_strOutputFilePath)) {
        messages.ReportPath("Output document %s is one of its own input documents; it is not merged, so "
                            "the input stays as it is.",
                            m_strOutputFilePath);
        m_bRefusedInput = true;
        return false;
    }
    COutputNameHeld held(runFiles, saves ? m_strOutputFilePath : CString());
    if (!CanApplyStandardSecurity(m_Security, GetFileName(m_strOutputFilePath))) {
        messages.Report(DescribeSecurityConflict(m_Security));
        m_bRefusedInput = true;
        return false;
    }

    CAcrobatDoc document;
    document.CreateNew();
    document.SetProgressMonitor(m_pProgressMonitor, m_pProgressClientData);
    if (!document.HasDocument()) {
        m_arrErrors.Add("A new document cannot be created.");
        return false;
    }
    if (document.GetNumPages() == 0) {
        CAcrobatPage placeholder;
        if (!document.CreateBlankPage(placeholder, -1, kPlaceholderBox)) {
            m_arrErrors.Add("A page cannot be added to a new document.");
            return false;
        }
    }
    if (m_arrInputFiles.IsEmpty()) {
        m_arrErrors.Add("The merge has no input documents.");
        m_bRefusedInput = true;
        return false;
    }

    // The job's own inputs stay as they are: the run works on copies, so
    // the same job runs again the same way.
    CStringArray extensions;
    CollectConvertibleExtensions(extensions);
    const int blockSize = m_nNumPagesToInterleave < 1 ? 1 : m_nNumPagesToInterleave;
    CArray<CCombineEntry> working;
    // The documents the usability check opened, by working index, handed to
    // the merge so it does not open them again; as many as it keeps open.
    // Of the others the merge is handed their page count, when they give
    // their pages, so its first pass need not open them either.
    std::vector<std::unique_ptr<CAcrobatDoc>> opened;
    std::vector<int> checkedPageCounts;
    auto keepOpened = [&](std::unique_ptr<CAcrobatDoc>& document, LPCSTR path, CCombineEntry& entry) {
        const size_t index = static_cast<size_t>(working.GetSize());
        entry.m_bHasPageLabels = document && document->HasPageLabels();
        opened.resize(index);
        checkedPageCounts.resize(index, -1);
        if (working.GetSize() < CAcrobatDoc::kMaxMergeInputsKeptOpen && document &&
            CAcrobatDoc::IsWorthKeepingOpenForMerge(path)) {
            opened.push_back(std::move(document));
            checkedPageCounts.push_back(-1);
            return;
        }
        int pages = -1;
        if (document) {
            (void)host::RunInFrame([&] {
                if (document->RequestPagePermission(CAcrobatDoc::kPageExtraction) == 0)
                    pages = document->GetNumPages();
            });
        }
        checkedPageCounts.push_back(pages);
        document.reset();
    };
    CConvertedFiles converted(*this, runFiles, m_bDeleteConvertedPDF);
    std::vector<CTriedInput> tried;
    auto leaveOut = [&](const CString& file, const CString& reason, const CString& message) {
        tried.push_back({file, -1, reason});
        messages.Report(message);
    };
    auto leaveOutUnusable = [&](const CString& file, const CString& reason) {
        CString message;
        message.Format("Input document %s cannot be merged: %s.", file.GetString(), reason.GetString());
        leaveOut(file, reason, message);
    };
    auto leaveOutUnconverted = [&](const CString& file) {
        CString message;
        message.Format("Input document %s did not properly convert into PDF format.", file.GetString());
        leaveOut(file, "it did not convert into PDF", message);
    };
    auto leaveOutOtherVersion = [&](const CString& file, const CString& header) {
        CString message;
        message.Format("Input document %s is %s; only PDF 1.x and 2.x documents can be merged.", file.GetString(),
                       header.GetString());
        leaveOut(file, "it is " + header + ", which cannot be merged", message);
    };
    auto take = [&](const CString& file, CCombineEntry copy) {
        tried.push_back({file, working.GetSize(), CString()});
        // The file as the merge found it: one opened again at its turn must
        // still be that file.
        if (copy.m_strInputDocument == file)
            copy.m_inputState = CFileState::Of(file);
        working.Add(copy);
    };
    const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
    for (INT_PTR i = 0; i < m_arrInputFiles.GetSize(); ++i) {
        const CCombineEntry& input = m_arrInputFiles[i];
        const CString path = input.m_strInputDocument;
        if (path.IsEmpty()) {
            messages.Report("Input document name is empty.");
            m_bRefusedInput = true;
            return false;
        }
        if (cancel.IsCancelled()) {
            m_arrErrors.Add(kCanceledByUserText);
            m_bCancelled = true;
            return false;
        }
        if (!PathExists(path)) {
            leaveOut(path, "it does not exist", "Input document " + path + " does not exist.");
            continue;
        }
        if (FolderExists(path)) {
            CStringArray files;
            ListFilesInFolder(path, input.m_bUsePDFOnly ? "PDF" : "*", files, input.m_bIncludeSubfolders);
            if (input.m_bSortFilesInFolder)
                SortStringArray(files, input.m_nSortOrder);
            for (INT_PTR f = 0; f < files.GetSize(); ++f) {
                const CString& file = files[f];
                // The run's own output (of an earlier run) is never an input.
                if (FolderExists(file) || IsOwnOutput(file))
                    continue;
                if (cancel.IsCancelled()) {
                    m_arrErrors.Add(kCanceledByUserText);
                    m_bCancelled = true;
                    return false;
                }
                runFiles.AddInput(file);
                std::unique_ptr<CAcrobatDoc> document;
                CString reason;
                if (!IsUsableInput(file, extensions, nullptr, &document, &reason)) {
                    // A folder's inputs are its PDF files and the files the
                    // host converts; other files are not merged.
                    const CString header = DescribeOtherPdfHeader(file);
                    if (IsPdfFile(file))
                        leaveOutUnusable(file, reason);
                    else if (!header.IsEmpty())
                        leaveOutOtherVersion(file, header);
                    continue;
                }
                CCombineEntry copy = input;
                copy.m_strInputDocument = file;
                if (!IsPdfFile(file)) {
                    CString saved;
                    int pages = 0;
                    if (!ConvertToPdfFile(file, runFiles, saved, pages)) {
                        leaveOutUnconverted(file);
                        continue;
                    }
                    converted.Add(saved);
                    copy.m_strInputDocument = saved;
                    copy.m_nTotalPages = pages;
                }
                // The title of the file merged: a converted file's is its
                // PDF's, so it never shares a bookmark with a PDF of its name.
                const CString name = GetFileName(copy.m_strInputDocument);
                copy.m_strBookmarkTitle =
                    input.m_bUseFileExtensionInBookmarks ? name : GetFileNameWithoutExtension(name);
                copy.m_strSourceFolder = path;
                if (copy.m_nNumPagesPerInsert < 1)
                    copy.m_nNumPagesPerInsert = blockSize;
                keepOpened(document, file, copy);
                take(file, copy);
            }
        } else if (IsPdfFile(path)) {
            std::unique_ptr<CAcrobatDoc> document;
            CString reason;
            if (!IsUsableInput(path, extensions, nullptr, &document, &reason)) {
                leaveOutUnusable(path, reason);
                continue;
            }
            CCombineEntry copy = input;
            if (copy.m_nNumPagesPerInsert < 1)
                copy.m_nNumPagesPerInsert = blockSize;
            keepOpened(document, path, copy);
            take(path, copy);
        } else {
            const CString header = DescribeOtherPdfHeader(path);
            if (!header.IsEmpty()) {
                leaveOutOtherVersion(path, header);
                continue;
            }
            CString saved;
            int pages = 0;
            if (!ConvertToPdfFile(path, runFiles, saved, pages)) {
                leaveOutUnconverted(path);
                continue;
            }
            converted.Add(saved);
            CCombineEntry copy = input;
            copy.m_nTotalPages = pages;
            copy.m_strBookmarkTitle = GetFileNameWithoutExtension(GetFileName(path));
            copy.m_strInputDocument = saved;
            if (copy.m_nNumPagesPerInsert < 1)
                copy.m_nNumPagesPerInsert = blockSize;
            take(path, copy);
        }
    }
    // The inputs tried and those left out, also those the merge leaves out.
    auto tally = [&] {
        for (const CTriedInput& input : tried) {
            CString reason = input.reason;
            if (input.working >= 0 && working[input.working].m_bSkipped)
                reason = working[input.working].m_strSkippedReason;
            m_LeftOutInputs.AddInput(input.path, reason);
        }
    };
    if (working.IsEmpty()) {
        tally();
        messages.Report("No input documents are available for merging. Please verify input parameters and "
                        "document access permissions.");
        // Inputs that were there and could not be used are told as left out;
        // a job that names none at all was given nothing to merge.
        m_bRefusedInput = tried.empty();
        return false;
    }

    const host::ASErrorCode errorBeforeMerge = host::Core::CurrentErrorCode();
    const bool merged = document.MergeDocuments(m_nMergeMode, 0, working, m_bPadToEvenPages, m_bDuplicatePages,
                                                m_nBookmarksFitType, &opened, &checkedPageCounts);
    // The merge raised the cancel: the cancel stopped it.
    const host::ASErrorCode errorAfterMerge = host::Core::CurrentErrorCode();
    const bool cancelled = !merged && errorAfterMerge != errorBeforeMerge && IsCanceledByUser(errorAfterMerge);
    opened.clear();
    tally();
    // The PDF files made from other inputs have given their pages.
    converted.DeleteAll();
    CDocumentProperties::ApplyToDocument(document, m_Properties);
    // Bookmarks left open are a matter of display only.
    (void)host::RunInFrame([&] {
        host::PDBookmark root = document.GetRootBookmark();
        if (IsBookmarkNotNull(root))
            OpenAllBookmarks(root, false);
    });
    document.DeletePages(0, 0);
    const int pageCount = document.GetNumPages();
    m_arrErrors.Append(document.GetErrors());

    if (!merged || pageCount < 1) {
        // A cancelled merge says so (among its errors), whatever it holds.
        m_bCancelled = cancelled;
        if (merged)
            messages.Show("An error occurred during document merging. Some input parameters may be invalid. "
                          "Please verify input page numbers.");
        else if (pageCount < 1 && !cancelled)
            messages.Show("Output document does not contain any pages.");
        else
            messages.ShowMergeErrors(document.GetErrors());
        if (pageCount < 1 && m_arrErrors.IsEmpty())
            m_arrErrors.Add("Output document does not contain any pages.");
        return false;
    }

    // The page index is read now and written only with the document: a
    // document that is not written leaves no index of it.
    std::string pageIndex;
    const bool indexRead = !m_bCreateDocumentIndexFile || !saves || MakePageIndex(document, pageIndex);
    // A result that cannot carry its security is not written without it.
    if (m_Security.IsSecurityRequired() && !ApplyStandardSecurity(document, m_Security)) {
        CString reason;
        GetHostErrorText(reason);
        CString text = "The security settings cannot be applied to the merged document, so it is not written.";
        if (!reason.IsEmpty())
            text += "\n" + reason;
        messages.Report(text);
        return false;
    }

    bool saved = false;
    bool saveFailed = false;
    if (saves) {
        // A new file of the run under the output's name, or its first free
        // " (n)" form: never another file of the run, never through a link.
        held.Release();
        const CRunFiles::Claim claim = runFiles.ClaimOf(m_strOutputFilePath);
        CString path = m_strOutputFilePath;
        CString reason;
        // The save of a large result takes seconds: the cancel stops it,
        // and nothing of it is written.
        document.m_saveCancel = cancel;
        const unsigned cancelsBefore = CancelsRaised();
        saved = document.SaveToNewFile(
            runFiles, path, CNewFileRule::Numbered(CRunFiles::Numbering::Parenthesized, m_bReplaceOutput), &reason);
        if (!saved && CancelsRaised() != cancelsBefore) {
            m_arrErrors.Add(kCanceledByUserText);
            m_bCancelled = true;
            return false;
        }
        if (saved) {
            m_strWrittenPath = path;
            // Numbered past a file of the run, a link or a folder: said, as
            // a name taken by a file there before the run is not.
            if (path != m_strOutputFilePath && claim != CRunFiles::Claim::Existing) {
                CString text;
                text.Format("Output document %s is %s; the merged document is written as %s instead.",
                            m_strOutputFilePath.GetString(), runFiles.DescribeAt(m_strOutputFilePath, claim).GetString(),
                            path.GetString());
                m_arrErrors.Add(text);
            }
            if (m_bCreateDocumentIndexFile) {
                CString indexPath;
                CString why;
                if (indexRead && WritePageIndexFile(runFiles, path, pageIndex, indexPath, why)) {
                    m_strPageIndexPath = indexPath;
                } else {
                    CString text;
                    text.Format("The page index file of %s cannot be written.", path.GetString());
                    if (!why.IsEmpty())
                        text += " " + why;
                    m_arrErrors.Add(text);
                }
            }
        } else {
            saveFailed = true;
            CString text;
            text.Format("An error occurred while saving output document to:\n %s", m_strOutputFilePath.GetString());
            messages.Show(text);
            if (!reason.IsEmpty())
                text += "\n" + reason;
            m_arrErrors.Add(text);
        }
    }
    if (m_bOpenInViewer) {
        const host::FrameResult shown = host::RunInFrame([&] {
            if (document.HasBookmarks())
                host::PDModel::DocSetPageMode(document.GetPDDoc(), kPageModeUseOutlines);
            host::TextHolder title;
            if (!saved)
                title.Reset(HostTextToASText(NextResultTitle()));
            host::AcroView::OpenDocView(document.GetPDDoc(), title.Get(), nullptr);
            (void)document.Detach();
        });
        if (shown.Failed())
            m_arrErrors.Add(shown.Text());
    }

    messages.ShowMergeErrors(document.GetErrors());
    // Inputs the merge left out (not opened, no page in range) are not counted.
    m_nNumMergedInputs = 0;
    for (INT_PTR i = 0; i < working.GetSize(); ++i)
        if (!working[i].m_bSkipped)
            ++m_nNumMergedInputs;
    m_nNumMergedPages = pageCount;
    return !saveFailed;
}
