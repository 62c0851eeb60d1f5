// CAcrobatDoc: the split's output producer: each planned output built in a
// new document from the source's pages, decorated as the output settings
// ask, secured and saved under its final path.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "GroupOfPageRanges.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "LanguageTable.h"
#include "NewFiles.h"
#include "PathText.h"
#include "SplitSettings.h"
#include "StandardSecurity.h"
#include "HostCommands.h"
#include "TextStamp.h"
#include "GroupPageIndex.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "internal/SplitErrors.h"

#include "host/Host.h"

#include <algorithm>

namespace {

namespace PD = host::PDModel;

// Page-selection bits of a range's options, as the page insertion takes them.
const int kPageSelectionBits = 7;
// Watermarks: rotation in degrees and colour index (red).
const int kWatermarkRotation = 45;
const int kWatermarkColour = 1;

// "%d" in the language text replaced by the numbers in order; other text,
// "%%" excepted, is kept as it stands (the text comes from a file).
CString FormatNumbers(const char* format, int a, int b, int c)
{
    const int numbers[3] = {a, b, c};
    int next = 0;
    CString text;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'd' && next < 3) {
            CString number;
            number.Format("%d", numbers[next++]);
            text += number;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

// "pages 50 to 60" (1-based) of the range as it was asked for.
CString RequestedPagesText(const CRangeOfPages& range)
{
    CString text;
    text.Format("pages %lld to %lld", static_cast<long long>(range.m_nStartPage) + 1,
                static_cast<long long>(range.m_nStartPage) + range.m_nNumPages);
    return text;
}

}  // namespace

bool CAcrobatDoc::ExtractOutputDocuments(CRunFiles& files, CArray<CGroupOfPageRanges>& groups, const CSplitSettings& settings,
                                         CArray<BOOL, BOOL>* pCreated)
{
    if (pCreated != nullptr) {
        pCreated->SetSize(groups.GetSize());
        for (INT_PTR i = 0; i < groups.GetSize(); ++i)
            (*pCreated)[i] = FALSE;
    }
    CDocumentProgress progress(*this);
    void* cancelClient = nullptr;
    host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);

    // Adjacent ranges are joined before anything else (joining keeps every
    // page at its place), so the page index below stays true for the whole
    // production: links and bookmarks of every output look their pages up
    // in it.
    for (CGroupOfPageRanges& group : groups) {
        group.ComputeActualPages();
        group.MergeAdjacentRanges();
    }
    splitengine::CGroupPageIndexScope pageIndex(groups, GetNumPages());
    const int previousMarks = m_nOutputMarks;
    const int previousRootOpen = m_nOutputRootOpen;
    m_nOutputMarks = -2;
    m_nOutputRootOpen = -1;
    // The input stays as it is while its outputs are made.
    CInfoAndCatalog entries;
    ReadInfoAndCatalog(entries);
    const CInfoAndCatalog* const previousEntries = m_pOutputEntries;
    m_pOutputEntries = &entries;
    m_strOutputFolderSaved.Empty();

    // The outputs of one folder are written through one private folder.
    CNewFileStaging staging;
    CNewFileStaging* const previousStaging = m_pOutputStaging;
    m_pOutputStaging = &staging;
    // The cancel or failure stays the host's current error for the caller.
    const host::FrameResult produced = host::RunInFrame([&] {
        const int count = static_cast<int>(groups.GetSize());
        const CString format = GetLanguageText("IDS_EXTRACTING_PAGES_PROGRESS", "");
        // The pages each output takes from the document, not those asked
        // beyond its end.
        const int documentPages = GetNumPages();
        for (int i = 0; i < count; ++i) {
            const CString text = FormatNumbers(format, groups[i].GetPageCountWithin(documentPages), i + 1, count);
            progress.SetDuration(count);
            progress.SetText(text);
            progress.SetValueAndPump(i);
            if (cancel != nullptr && cancel(cancelClient))
                RaiseCanceledByUser();
            bool bSaved = false;
            if (!ExtractOutputDocument(files, i, groups, settings, text, progress.Monitor(), bSaved)) {
                CString reason;
                GetHostErrorText(reason);
                splitengine::RaiseErrorText(CString(splitengine::kSplitFailedText) + reason);
            }
            if (pCreated != nullptr)
                (*pCreated)[i] = bSaved ? TRUE : FALSE;
            progress.SetValueAndPump(i + 1);
        }
    });
    m_nOutputMarks = previousMarks;
    m_nOutputRootOpen = previousRootOpen;
    m_pOutputEntries = previousEntries;
    m_pOutputStaging = previousStaging;
    m_strOutputFolderSaved.Empty();
    return produced.Succeeded();
}

bool CAcrobatDoc::ExtractOutputDocument(CRunFiles& files, int nIndex, CArray<CGroupOfPageRanges>& groups, const CSplitSettings& settings,
                                        LPCSTR, host::HostProgressMonitor* monitor, bool& bSaved)
{
    using splitengine::CErrorWatch;
    bSaved = false;
    if (nIndex < 0 || nIndex >= groups.GetSize())
        return splitengine::SetErrorText("There is no such output document.");
    const CGroupOfPageRanges group = groups[nIndex];
    const COutputSettings& options = settings.m_OutputSettings;
    if (group.m_strFilename.IsEmpty())
        return splitengine::SetErrorText("The output document has no file name.");
    if (group.m_arrRanges.IsEmpty())
        return splitengine::SetErrorText("The output document has no pages to take.");

    CErrorWatch watch;
    CAcrobatDoc output;
    output.CreateNew();
    if (!output.HasDocument())
        return watch.Fail("A new document cannot be created.");
    // Naming conventions (marked bookmark groups, password mapping) read the
    // output's file name.
    output.SetPath(group.m_strFilename);

    // A range that holds no page of the document (its pages lie beyond the
    // last one) adds nothing: it is named in the error list, and the output
    // is made of its other ranges, or not made without any.
    const int sourcePages = GetNumPages();
    CString outside;
    for (const CRangeOfPages& range : group.m_arrRanges) {
        const int before = output.GetNumPages();
        if (range.m_nNumPages <= 0) {
            // Nothing asked of the document; a pad still applies below.
        } else if (range.m_nStartPage >= sourcePages ||
                   static_cast<long long>(range.m_nStartPage) + range.m_nNumPages <= 0) {
            outside += (outside.IsEmpty() ? "" : ", ") + RequestedPagesText(range);
            continue;
        } else {
            // Pages before the first are none of the document's either.
            const int first = std::max(range.m_nStartPage, 0);
            const int count = static_cast<int>(static_cast<long long>(range.m_nStartPage) + range.m_nNumPages - first);
            const unsigned cancelsBefore = CancelsRaised();
            if (!InsertPagesFiltered(output, first, count, range.m_nOptions & kPageSelectionBits, monitor)) {
                // The user's cancel between pages ends the production cancelled.
                if (CancelsRaised() != cancelsBefore)
                    RaiseCanceledByUser();
                CString reason = RequestedPagesText(range) + " of the input document cannot be copied.";
                reason.SetAt(0, 'P');
                return watch.Fail(reason);
            }
        }
        if ((range.m_nOptions & kRangeWatermark) != 0 && !range.m_strWatermark.IsEmpty()) {
            const float opacity = static_cast<float>(100 - range.m_nTransparencyLevel) / 100.0f;
            const int after = output.GetNumPages();
            for (int page = before; page < after; ++page)
                output.DrawCenteredText(false, page, range.m_strWatermark.GetString(), range.m_nWatermarkFontSize,
                                        kWatermarkRotation, kWatermarkColour, opacity, range.m_bWatermarkBehindText);
        }
        if (range.m_bPadToEvenNumberOfPages && range.m_nNumActualPages % 2 != 0)
            output.AppendBlankPage();
    }

    if (!outside.IsEmpty()) {
        CString text;
        if (output.GetNumPages() <= 0)
            text.Format("Output document %d (%s) is not made: its %s lie outside the document, which has %d "
                        "page(s).",
                        nIndex + 1, group.m_strFilename.GetString(), outside.GetString(), sourcePages);
        else
            text.Format("Output document %d (%s) leaves out its %s: they lie outside the document, which has %d "
                        "page(s).",
                        nIndex + 1, group.m_strFilename.GetString(), outside.GetString(), sourcePages);
        AddError(text);
    }

    // Links are re-targeted while the placeholder page is still in front.
    if (options.m_bUpdateLinks)
        RemapAllLinks(output, nIndex, groups);

    if (!output.HasDocument() || output.GetNumPages() <= 0)
        return true;
    watch.Reset();
    if (!output.DeletePages(0, 0)) {
        const CString reason = watch.Reason("The first page of the output cannot be removed.");
        AddError(reason);
        return splitengine::SetErrorText(reason);
    }

    // Bookmarks are copied before a cover page goes in front, so they keep
    // leading to the pages they lead to in the input document.
    if (output.GetNumPages() > 0) {
        if (options.m_bTransferBookmarks)
            output.CopyBookmarksForPages(*this, nIndex, groups, true, false);
        else
            output.CopyBookmarksForPagesEx(*this, nIndex, groups);
    }

    if (options.m_bCreateCoverPage && output.GetNumPages() > 0) {
        host::ASFixedRect mediaBox;
        bool bRead = false;
        {
            CAcrobatPage first;
            // A first page whose box cannot be read gets no cover.
            if (output.AcquirePage(first, 0))
                host::RunInFrame([&] { bRead = first.GetMediaBox(mediaBox); });
        }
        bool bMade = false;
        if (bRead) {
            CAcrobatPage cover;
            bMade = output.CreateBlankPage(cover, -1, mediaBox);
        }
        // A title that cannot be drawn leaves the cover blank.
        if (bMade && !group.m_strTitle.IsEmpty())
            host::RunInFrame([&] {
                CTextStamp stamp;
                stamp.SetDefaults(10);
                stamp.m_firstOpacity = 1.0;
                stamp.m_secondOpacity = 1.0;
                stamp.m_nRenderMode = 0;
                stamp.m_nRotation = 0;
                host::TextHolder title(HostTextToASText(group.m_strTitle));
                stamp.SetText(title.Get());
                title.Release();
                stamp.DrawOnPages(output.GetPDDoc(), 0, false);
            });
    }

    int pageCount = output.GetNumPages();
    if (pageCount <= 0)
        return true;

    if (m_pOutputEntries != nullptr)
        output.CopyInfoAndCatalogFrom(*this, *m_pOutputEntries);
    else
        output.CopyInfoAndCatalogFrom(*this);
    if (group.GetCopyDocInfo()) {
        POSITION position = group.m_mapProperties.GetStartPosition();
        while (position != nullptr) {
            CString key, value;
            group.m_mapProperties.GetNextAssoc(position, key, value);
            output.SetInfo(key, value);
        }
    }
    if (group.GetOverwriteDocInfo()) {
        const char* const keys[4][2] = {{"Title", GROUP_PROP_TITLE},
                                        {"Author", GROUP_PROP_AUTHOR},
                                        {"Subject", GROUP_PROP_SUBJECT},
                                        {"Keywords", GROUP_PROP_KEYWORDS}};
        for (const auto& key : keys) {
            CString value;
            group.LookupProperty(key[1], value);
            output.SetInfo(key[0], value);
        }
    }
    // An output whose page mode cannot be set keeps the new document's.
    host::RunInFrame([&] { PD::DocSetPageMode(output.GetPDDoc(), PD::DocPageMode(GetPDDoc())); });

    // A label that cannot be removed stays; the others still go.
    if (options.m_bRemovePageLabels)
        for (int page = 0; page < pageCount; ++page)
            host::RunInFrame([&] { PD::DocRemovePageLabel(output.GetPDDoc(), page); });

    if (options.m_bDeletFirstPage && pageCount > 1) {
        output.DeletePages(0, 0);
        pageCount = output.GetNumPages();
    }
    if (options.m_bDeleteLastPage) {
        if (pageCount > 1 && !output.DeletePages(pageCount - 1, pageCount - 1))
            AddError("An error occured while trying to delete pages from the document.");
        pageCount = output.GetNumPages();
    }
    if (options.m_bInsertCoverDocument) {
        CString message;
        if (!FileExists(options.m_strCoverDocumentPath))
            message.Format("Cannot insert a cover document. File %s does not exist.",
                           options.m_strCoverDocumentPath.GetString());
        else if (!output.InsertDocumentFile(options.m_strCoverDocumentPath, -1, monitor))
            message.Format("Cannot insert document: %s.", options.m_strCoverDocumentPath.GetString());
        if (!message.IsEmpty())
            AddError(message);
        pageCount = output.GetNumPages();
    }
    if (options.m_bAppendDocument) {
        CString message;
        if (!FileExists(options.m_strAppendDocumentPath))
            message.Format("Cannot append a document. File %s does not exist.",
                           options.m_strAppendDocumentPath.GetString());
        else if (!output.InsertDocumentFile(options.m_strAppendDocumentPath, pageCount - 1, monitor))
            message.Format("Cannot append document %s.", options.m_strAppendDocumentPath.GetString());
        if (!message.IsEmpty())
            AddError(message);
        pageCount = output.GetNumPages();
    }
    if (options.m_bPadToEvenNumberOfPages && pageCount % 2 != 0)
        output.AppendBlankPage();
    // The output is still written; its script's failure is among the errors.
    CString scriptFailure;
    if (options.m_bExecuteCode && !options.m_strJavaScriptCode.IsEmpty() &&
        RunJavaScriptOnDocument(output, options.m_strJavaScriptCode, &scriptFailure) != host::kCommandDone) {
        CString message;
        message.Format("The JavaScript code of the output settings failed on the output document %s: %s",
                       group.m_strFilename.GetString(), scriptFailure.GetString());
        AddError(message);
    }
    if (options.m_bDeleteNonLocalBookmarks)
        output.RemoveInvalidBookmarks();

    watch.Reset();
    const CSecuritySettings& security = settings.m_SecuritySettings;
    if (!ApplyStandardSecurity(output, security)) {
        const CString reason = watch.Reason(DescribeSecurityConflict(security));
        AddError(reason);
        return splitengine::SetErrorText(reason);
    }
    if (options.m_bLinearize)
        output.m_nSaveFlags |= host::kSaveFullLinearized;

    watch.Reset();
    // Written as a new file, never through a link: with overwriting a file
    // or a link at the name is replaced (the link itself, never its
    // target); without, a name taken meanwhile gets the next number. The
    // folders below the output folder are real folders, never links.
    const CNewFileRule rule = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore,
                                                     settings.m_FilenameSettings.m_bOverwriteExistingFiles);
    const CString folder = GetFolderWithBackslash(group.m_strFilename);
    CString saved = group.m_strFilename;
    CString failure;
    output.m_pNewFileStaging = m_pOutputStaging;
    // A large output takes seconds to write: the user's cancel stops it.
    output.m_saveCancel = CHostCancelCheck::FromHost();
    const unsigned cancelsBefore = CancelsRaised();
    bool bWritten = m_strOutputFolderSaved == folder ||
                    EnsureRealFoldersBelow(settings.m_FilenameSettings.m_strOutPutFolder, folder, failure);
    if (bWritten && options.m_bPreserveFileVersion) {
        int16_t major = 0;
        int16_t minor = 0;
        GetPDFVersion(major, minor);
        bWritten = output.SaveToNewFileKeepingVersion(files, saved, rule, major, minor, &failure);
    } else if (bWritten) {
        bWritten = output.SaveToNewFile(files, saved, rule, &failure);
    }
    m_strOutputFolderSaved = bWritten ? folder : CString();
    // A save the user cancelled left nothing: the production ends cancelled.
    if (!bWritten && CancelsRaised() != cancelsBefore)
        RaiseCanceledByUser();
    if (!bWritten) {
        CString fallback;
        fallback.Format("The output document cannot be saved as %s.", group.m_strFilename.GetString());
        if (!failure.IsEmpty())
            fallback += " " + failure;
        const CString reason = watch.Reason(fallback);
        AddError(reason);
        return splitengine::SetErrorText(reason);
    }
    groups[nIndex].m_strFilename = saved;
    bSaved = true;
    return true;
}
