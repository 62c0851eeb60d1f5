// MergeCommand::Execute: the inputs prepared, merged and the result finished.
#include "MergeCommand.h"

#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "ConversionRequest.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "PathText.h"
#include "StandardSecurity.h"
#include "StringHelpers.h"
#include "UniqueNames.h"

#include "host/Host.h"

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

private:
    CStringArray& m_errors;
    bool m_bShow;
};

// Converts a non-PDF file and saves the result beside it under its name with
// the extension "pdf", made unique in the "_n" form. False when it does not
// convert, holds no page or cannot be saved.
bool ConvertToPdfFile(LPCSTR path, CString& savedPath, int& nPages)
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
    MakeNameUniqueOnDisk(savedPath);
    return converted.Save(savedPath);
}

}  // namespace

bool MergeCommand::Execute(bool showMessages)
{
    m_nNumMergedInputs = 0;
    m_nNumMergedPages = 0;
    m_arrErrors.RemoveAll();
    CRunMessages messages(m_arrErrors, showMessages);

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
        return false;
    }

    CStringArray extensions;
    CollectConvertibleExtensions(extensions);
    const int blockSize = m_nNumPagesToInterleave < 1 ? 1 : m_nNumPagesToInterleave;
    CArray<CCombineEntry> working;
    CStringArray converted;
    for (INT_PTR i = 0; i < m_arrInputFiles.GetSize(); ++i) {
        CCombineEntry& input = m_arrInputFiles[i];
        const CString path = input.m_strInputDocument;
        if (path.IsEmpty()) {
            messages.Report("Input document name is empty.");
            return false;
        }
        if (FolderExists(path)) {
            CStringArray files;
            ListFilesInFolder(path, input.m_bUsePDFOnly ? "PDF" : "*", files, input.m_bIncludeSubfolders);
            if (input.m_bSortFilesInFolder)
                SortStringArray(files, input.m_nSortOrder);
            for (INT_PTR f = 0; f < files.GetSize(); ++f) {
                const CString& file = files[f];
                if (FolderExists(file) || !IsUsableInput(file, extensions))
                    continue;
                CCombineEntry copy = input;
                copy.m_strInputDocument = file;
                if (!IsPdfFile(file)) {
                    CString saved;
                    int pages = 0;
                    if (!ConvertToPdfFile(file, saved, pages))
                        continue;
                    converted.Add(saved);
                    copy.m_strInputDocument = saved;
                }
                copy.m_strBookmarkTitle =
                    input.m_bUseFileExtensionInBookmarks ? GetFileName(file) : GetFileNameWithoutExtension(GetFileName(file));
                copy.m_strSourceFolder = path;
                if (copy.m_nNumPagesPerInsert < 1)
                    copy.m_nNumPagesPerInsert = blockSize;
                working.Add(copy);
            }
        } else if (IsPdfFile(path)) {
            if (!IsUsableInput(path, extensions)) {
                messages.ReportPath("Input document %s is missing or has restricted access rights.", path);
                continue;
            }
            if (input.m_nNumPagesPerInsert < 1)
                input.m_nNumPagesPerInsert = blockSize;
            working.Add(input);
        } else {
            CString saved;
            int pages = 0;
            if (!ConvertToPdfFile(path, saved, pages)) {
                messages.ReportPath("Input document %s did not properly convert into PDF format.", path);
                continue;
            }
            converted.Add(saved);
            input.m_nTotalPages = pages;
            input.m_strBookmarkTitle = GetFileNameWithoutExtension(GetFileName(path));
            input.m_strInputDocument = saved;
            if (input.m_nNumPagesPerInsert < 1)
                input.m_nNumPagesPerInsert = blockSize;
            working.Add(input);
        }
    }
    if (working.IsEmpty()) {
        messages.Report("No input documents are available for merging. Please verify input parameters and "
                        "document access permissions.");
        return false;
    }

    const bool merged = document.MergeDocuments(m_nMergeMode, 0, working, m_bPadToEvenPages, m_bDuplicatePages,
                                                m_nBookmarksFitType);
    if (m_bDeleteConvertedPDF) {
        for (INT_PTR i = 0; i < converted.GetSize(); ++i)
            DeleteFileQuietly(converted[i]);
    }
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
        if (merged)
            messages.Show("An error occurred during document merging. Some input parameters may be invalid. "
                          "Please verify input page numbers.");
        else if (pageCount < 1)
            messages.Show("Output document does not contain any pages.");
        if (pageCount < 1 && m_arrErrors.IsEmpty())
            m_arrErrors.Add("Output document does not contain any pages.");
        return false;
    }

    if (m_bCreateDocumentIndexFile && !WritePageIndexFile(document)) {
        CString text;
        text.Format("The page index file of %s cannot be written.", m_strOutputFilePath.GetString());
        m_arrErrors.Add(text);
    }
    if (m_Security.IsSecurityRequired() && !ApplyStandardSecurity(document, m_Security))
        m_arrErrors.Add("The security settings cannot be applied to the merged document.");

    bool saved = false;
    bool saveFailed = false;
    if (m_bSaveToFile && !m_strOutputFilePath.IsEmpty()) {
        const host::ASErrorCode errorBefore = host::Core::CurrentErrorCode();
        saved = document.Save(m_strOutputFilePath);
        if (!saved) {
            saveFailed = true;
            // The host's reason, when the save raised one.
            CString reason;
            const host::ASErrorCode error = host::Core::CurrentErrorCode();
            if (error != errorBefore && host::IsErrorCode(error))
                GetHostErrorText(reason);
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

    const INT_PTR mergeErrors = document.GetErrors().GetSize();
    if (messages.IsShown() && mergeErrors > 0) {
        CString text = "The following errors occured while merging documents:\n";
        for (INT_PTR i = 0; i < mergeErrors && i < kErrorsShown; ++i)
            text += document.GetErrors()[i] + "\n";
        messages.Show(text);
    }
    m_nNumMergedInputs = static_cast<int>(working.GetSize());
    m_nNumMergedPages = pageCount;
    return !saveFailed;
}
