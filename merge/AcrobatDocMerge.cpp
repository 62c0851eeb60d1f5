// CAcrobatDoc::MergeDocuments: the core page merge behind every merge job.
#include "AcrobatDoc.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "AcrobatPage.h"
#include "Barcode.h"
#include "CancelStatus.h"
#include "CombineEntry.h"
#include "DocumentProgress.h"
#include "HostText.h"
#include "LinkUpdateScope.h"
#include "PageInterleave.h"
#include "PageSizePreset.h"

#include "host/Host.h"

namespace PD = host::PDModel;

namespace {

// The cover page's size: the "Letter" preset.
const int kCoverPagePreset = 6;
const int kCoverTextSize = 12;
// Pages a merge adds by repeating the pages of inputs that run short; a
// block size that would ask for more is refused rather than followed for
// hours.
const int64_t kMaxRepeatedPages = 100000;

// The text after its lead when it begins with it, else the whole text.
CString WithoutLead(const CString& text, const CString& lead)
{
    return text.Left(lead.GetLength()) == lead ? text.Mid(lead.GetLength()) : text;
}

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Sources report nothing of their own: the merge reports per input.
host::HostProgressMonitor g_silentMonitor{sizeof(host::HostProgressMonitor)};

int BlockSize(const CCombineEntry& input)
{
    return input.m_nNumPagesPerInsert < 1 ? 1 : input.m_nNumPagesPerInsert;
}

bool HasPageRange(const CCombineEntry& input)
{
    return input.m_nStartPage >= 0 && input.m_nStartPage <= input.m_nLastPage;
}

// Why an input's range holds no page, with the pages as they were asked
// (askedLast -1: to the end), not as they were cut to the document.
CString NoPagesReason(const CCombineEntry& input, int askedLast)
{
    CString text;
    if (askedLast < 0)
        text.Format("the pages from %lld hold no page to merge", static_cast<long long>(input.m_nStartPage) + 1);
    else
        text.Format("the pages %lld to %lld hold no page to merge", static_cast<long long>(input.m_nStartPage) + 1,
                    static_cast<long long>(askedLast) + 1);
    if (input.m_nStartPage < 0)
        text += ": pages count from 1";
    else if (input.m_nStartPage >= input.m_nTotalPages)
        text.AppendFormat(": the document has %d page(s)", input.m_nTotalPages);
    return text;
}

// The go-to action of an input's bookmark: the page's view by the fit type,
// left and top from its crop box.
struct CInputTarget {
    CAcrobatDoc* pDocument = nullptr;
    int nPageIndex = 0;
    int nFitType = 0;
    // Every bookmark the path walk creates gets the action, or only the one
    // of the path's last level.
    bool bEveryCreated = true;
};

host::PDAction MakeInputGoTo(const CInputTarget& target)
{
    host::ASFixedRect cropBox;
    CAcrobatPage page;
    if (target.pDocument->AcquirePage(page, target.nPageIndex))
        page.GetCropBox(cropBox);
    host::ASFixedRect view{cropBox.left, cropBox.top, 0, 0};
    const char* fit = "XYZ";
    host::ASFixed zoom = 0;
    switch (target.nFitType) {
    case 1:
        fit = "Fit";
        break;
    case 2:
        fit = "FitH";
        break;
    case 3:
        fit = "FitBH";
        break;
    case 4:
        zoom = host::kFixedOne;
        break;
    default:
        break;
    }
    CAcrobatAction action;
    action.CreateGoTo(target.pDocument->GetPDDoc(), target.nPageIndex, Atom(fit), view, zoom);
    return action.GetAction();
}

void SetActionOnCreatedBookmark(host::PDBookmark bookmark, int nPiece, const CStringArray& pieces, void* client)
{
    const CInputTarget& target = *static_cast<CInputTarget*>(client);
    if (target.bEveryCreated || nPiece == static_cast<int>(pieces.GetSize()) - 1)
        PD::BookmarkSetAction(bookmark, MakeInputGoTo(target));
}

// The bookmark the input's bookmark goes under: the root, then up to Indent
// times its last child while it has children.
host::PDBookmark FindBookmarkParent(CAcrobatDoc& document, const CCombineEntry& input)
{
    host::PDBookmark parent = document.GetRootBookmark();
    for (int level = 0; level < input.m_nIndent && PD::BookmarkHasChildren(parent); ++level)
        parent = PD::BookmarkLastChild(parent);
    return parent;
}

// The input's own bookmark (when it has a title) and its copied bookmarks.
// nTargetPage is the page the input's bookmark goes to; nPageOffset moves
// the pages of the source's bookmarks.
void MakeInputBookmarks(CAcrobatDoc& document, CAcrobatDoc& source, const CCombineEntry& input, int nTargetPage,
                        int nPageOffset, int nFitType)
{
    host::PDBookmark current = FindBookmarkParent(document, input);
    if (!input.m_strBookmarkTitle.IsEmpty()) {
        CInputTarget target;
        target.pDocument = &document;
        target.nPageIndex = nTargetPage;
        target.nFitType = nFitType;
        if (input.m_bHierarchicalFolderBookmarks && !input.m_strSourceFolder.IsEmpty()) {
            target.bEveryCreated = input.m_bPointFolderBookmarkToFirstFile;
            const CString path =
                MakeFolderBookmarkPath(input.m_strSourceFolder, input.m_strInputDocument, input.m_strBookmarkTitle);
            current = EnsureBookmarkPathWithLevel(current, path, &SetActionOnCreatedBookmark, &target);
        } else {
            if (input.m_bUseLastBookmarkParent && PD::BookmarkHasChildren(current))
                current = PD::BookmarkLastChild(current);
            current = PD::BookmarkAddChild(current, input.m_strBookmarkTitle);
            PD::BookmarkSetAction(current, MakeInputGoTo(target));
        }
        PD::BookmarkSetOpen(current, false);
    }
    if (input.m_bTransferBookmarks && source.HasBookmarks()) {
        const INT_PTR known = source.GetErrors().GetSize();
        document.CopyBookmarksFrom(source, current, nPageOffset, input);
        PD::BookmarkSetOpen(current, false);
        // What the copy left out of the input's bookmarks (an outline too
        // deep, a loop) is a problem of the merge.
        const CStringArray& errors = source.GetErrors();
        for (INT_PTR i = known; i < errors.GetSize(); ++i)
            document.AddError("Input document " + input.m_strInputDocument + ": " + errors[i]);
    }
}

// A Letter-size cover page after the page, with the input's text centred on
// it and its barcode. False when the page cannot be made.
bool InsertCoverPage(CAcrobatDoc& document, int nAfterPage, const CCombineEntry& input)
{
    host::ASFixedRect mediaBox;
    GetPageSizeRect(kCoverPagePreset, mediaBox);
    {
        CAcrobatPage page;
        if (!document.CreateBlankPage(page, nAfterPage, mediaBox))
            return false;
    }
    document.DrawCenteredText(false, nAfterPage + 1, input.m_strCoverPageText, kCoverTextSize, 0, 0, 1.0f, false);
    if (input.m_bAddBarcode) {
        // A barcode that cannot be drawn (a text its symbology cannot
        // encode) leaves the cover without it, and says so.
        CAcrobatPage page;
        CString reason = "the page cannot be read";
        if (!document.AcquirePage(page, nAfterPage + 1) || !input.m_Barcode.Draw(page, &reason)) {
            CString text;
            text.Format("The cover page of %s (\"%s\") has no barcode: the text \"%s\" cannot be drawn: %s.",
                        input.m_strInputDocument.GetString(), input.m_strCoverPageText.GetString(),
                        input.m_Barcode.m_strBarcodeText.GetString(), reason.GetString());
            document.AddError(text);
        }
    }
    return true;
}

// One input's turn: its cover page, its pages after the insert-after page
// (which moves onto the cover page when there is one), its links, its
// bookmarks, then the page subset and the order. The number of its pages
// left in the block; 0 when the subset keeps none, and then nothing of the
// input stays. Host errors reach the caller's frame.
int MergeOneInput(CAcrobatDoc& document, CAcrobatDoc& source, const CCombineEntry& input, int& nInsertAfterPage,
                  int nFitType, const CHostCancelCheck& cancel)
{
    const int start = nInsertAfterPage;
    const int pagesAtStart = document.GetNumPages();
    if (input.m_bInsertCoverPage && InsertCoverPage(document, nInsertAfterPage, input)) {
        ++nInsertAfterPage;
        // The cover page is no page of the input: it shows no label.
        if (!document.SetSinglePageLabel(nInsertAfterPage, ""))
            RaiseErrorText("The cover page cannot be labelled.");
    }
    const int first = nInsertAfterPage + 1;
    const int pagesBefore = document.GetNumPages();
    if (!document.InsertPagesFrom(source, nInsertAfterPage, input.m_nStartPage,
                                  input.m_nLastPage - input.m_nStartPage + 1, nullptr, cancel.proc, cancel.client)) {
        cancel.RaiseWhenCancelled();
        CString reason;
        GetHostErrorText(reason);
        CString text;
        text.Format("Cannot insert pages from %s", input.m_strInputDocument.GetString());
        if (!reason.IsEmpty())
            text += ": " + reason;
        RaiseErrorText(text);
    }
    int count = document.GetNumPages() - pagesBefore;
    const int pageOffset = nInsertAfterPage - input.m_nStartPage + 1;

    CLinkUpdateScope scope;
    scope.m_nMode = kLinkScopePageRange;
    scope.m_nFirstPage = input.m_nStartPage;
    scope.m_nLastPage = input.m_nStartPage + count - 1;
    document.CopyLinksFrom(source, scope, pageOffset);

    // The pages the subset keeps; the input's bookmark goes to the one that
    // begins the block once the others are gone and the order is set.
    std::vector<int> dropped;
    int firstKept = -1;
    int lastKept = -1;
    for (int k = 0; k < count; ++k) {
        if (IsPageInSubset(input.m_nStartPage + k, input.m_nPageSubset)) {
            if (firstKept < 0)
                firstKept = k;
            lastKept = k;
        } else {
            dropped.push_back(k);
        }
    }
    if (firstKept < 0) {
        const int added = document.GetNumPages() - pagesAtStart;
        if (added > 0)
            document.DeletePages(start + 1, start + added);
        nInsertAfterPage = start;
        return 0;
    }
    const int target = first + (input.m_bReversePageOrder ? lastKept : firstKept);
    MakeInputBookmarks(document, source, input, target, pageOffset, nFitType);

    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        if (!document.DeletePages(first + *it, first + *it))
            RaiseErrorText("A page outside the page subset cannot be removed.");
    }
    count -= static_cast<int>(dropped.size());
    if (input.m_bReversePageOrder && count > 1 && !document.ReversePageRange(first, first + count - 1))
        RaiseErrorText("The order of the pages cannot be reversed.");
    return count;
}

}  // namespace

CString MakeFolderBookmarkPath(LPCSTR sourceFolder, LPCSTR inputDocument, LPCSTR title)
{
    const CString folder(sourceFolder != nullptr ? sourceFolder : "");
    const CString input(inputDocument != nullptr ? inputDocument : "");
    CString path;
    if (!folder.IsEmpty() && input.GetLength() > folder.GetLength() && input.Left(folder.GetLength()) == folder) {
        const CString rest = input.Mid(folder.GetLength());
        const int separator = std::max(rest.ReverseFind('/'), rest.ReverseFind('\\'));
        if (separator >= 0)
            path = rest.Left(separator + 1);
    }
    return path + (title != nullptr ? title : "");
}

bool InterleavePageBlocks(CAcrobatDoc& document, int nStart, int nStep, int nFirstPage, int nLastPage, int nBlock)
{
    // Blocks and steps beyond the document's pages move and skip no more
    // than its pages; clamped, the positions cannot overflow.
    const int pageCount = document.GetNumPages();
    nBlock = std::min(std::max(nBlock, 1), std::max(pageCount, 1));
    nStep = std::min(std::max(nStep, 0), pageCount);
    nLastPage = std::min(nLastPage, pageCount - 1);
    int target = nStart + nStep;
    while (target + 1 < nFirstPage && nFirstPage <= nLastPage) {
        for (int moved = 0; moved < nBlock && nFirstPage <= nLastPage && target + 1 < nFirstPage; ++moved) {
            if (!document.MovePage(target, nFirstPage))
                return false;
            ++target;
            ++nFirstPage;
        }
        target += nStep;
    }
    return true;
}

bool CAcrobatDoc::MergeDocuments(int nMode, int nInsertAfterPage, CArray<CCombineEntry>& inputs, bool bPadToEven,
                                 bool bDuplicatePages, int nFitType,
                                 std::vector<std::unique_ptr<CAcrobatDoc>>* pOpened,
                                 const std::vector<int>* pCheckedPageCounts)
{
    m_arrErrors.RemoveAll();
    if (!HasDocument())
        return false;
    const int count = static_cast<int>(inputs.GetSize());
    const bool interleave = nMode == 1;
    CDocumentProgress progress(*this);
    progress.SetDuration(count);
    progress.SetText("Preparing documents...");
    progress.SetValueAndPump(0);

    // Pass 1: open every input, test it and normalise its range.
    std::vector<std::unique_ptr<CAcrobatDoc>> slots(count);
    // Each input's last page as it was asked, for the reason a range holds
    // no page.
    std::vector<int> askedLast(count);
    int largestBlockCount = 0;
    for (int i = 0; i < count; ++i) {
        CCombineEntry& input = inputs[i];
        progress.SetValueAndPump(i + 1);
        input.m_bSkipped = false;
        input.m_strSkippedReason.Empty();
        std::unique_ptr<CAcrobatDoc> source;
        if (pOpened != nullptr && i < static_cast<int>(pOpened->size()))
            source = std::move((*pOpened)[i]);
        if (source && !source->HasDocument())
            source.reset();
        // What the caller read of a document it closed stands for opening
        // it here; its turn opens it.
        int checkedPages = -1;
        if (!source && pCheckedPageCounts != nullptr && i < static_cast<int>(pCheckedPageCounts->size()))
            checkedPages = (*pCheckedPageCounts)[i];
        if (checkedPages >= 0) {
            input.m_nTotalPages = checkedPages;
        } else {
            if (!source)
                source = std::make_unique<CAcrobatDoc>();
            if (!source->HasDocument() && !source->Open(input.m_strInputDocument)) {
                input.m_bSkipped = true;
                CString text;
                text.Format("Cannot open %s", input.m_strInputDocument.GetString());
                input.m_strSkippedReason = "it does not open";
                AddError(text);
                continue;
            }
            if (source->RequestPagePermission(kPageExtraction) != 0) {
                input.m_bSkipped = true;
                CString text;
                text.Format("Security settings does not allow page extraction for %s",
                            input.m_strInputDocument.GetString());
                input.m_strSkippedReason = "its security does not permit extracting its pages";
                AddError(text);
                continue;
            }
            input.m_nTotalPages = source->GetNumPages();
            input.m_bHasPageLabels = source->HasPageLabels();
        }
        input.m_nCurrentPage = input.m_nStartPage < 0 ? 0 : input.m_nStartPage;
        askedLast[i] = input.m_nLastPage;
        if (input.m_nLastPage < 0)
            input.m_nLastPage = input.m_nTotalPages - 1;
        if (input.m_nNumPagesPerInsert < 0)
            input.m_nNumPagesPerInsert = input.m_nTotalPages;
        if (input.m_nLastPage > input.m_nTotalPages - 1)
            input.m_nLastPage = input.m_nTotalPages - 1;
        if (!HasPageRange(input))
            continue;
        int rangeCount = input.m_nLastPage - input.m_nStartPage + 1;
        if (input.m_nPageSubset != kPageSubsetAll)
            rangeCount = std::max(rangeCount / 2, 1);
        largestBlockCount = std::max(largestBlockCount, rangeCount / BlockSize(input));
        if (source && i < kMaxMergeInputsKeptOpen && IsWorthKeepingOpenForMerge(input.m_strInputDocument)) {
            source->SetProgressMonitor(&g_silentMonitor, nullptr);
            slots[i] = std::move(source);
        }
    }

    // Pass 2: each input's pages go after the insert-after page, as one
    // block. Inputs that add no page take no part in the arrangement.
    // Cancel is asked between inputs and, while pages are copied, repeated
    // or moved, between pages.
    std::vector<int> blocks;  // indexes of the inputs that made a block
    bool inputFailed = false;
    // Each page shows the label it has in its input, a page of an input
    // without labels its page number there, once an input has labels or a
    // cover page comes in: the document gets labels before the first input
    // so that the host labels the pages of every input. Without either the
    // document gets none and its pages show their positions.
    bool labelled = false;
    for (int i = 0; i < count; ++i)
        labelled = labelled || (!inputs[i].m_bSkipped && (inputs[i].m_bHasPageLabels || inputs[i].m_bInsertCoverPage));
    const host::FrameResult merged = host::RunInFrame([&] {
        progress.SetText("Merging documents...");
        if (labelled && !StartPageLabels())
            RaiseErrorText("The page labels of the merged document cannot be set.");
        const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
        int insertAfter = nInsertAfterPage;
        int64_t repeatedPages = 0;
        for (int i = 0; i < count; ++i) {
            CCombineEntry& input = inputs[i];
            if (input.m_bSkipped)
                continue;
            progress.SetValueAndPump(i + 1);
            cancel.RaiseWhenCancelled();
            if (!HasPageRange(input)) {
                input.m_bSkipped = true;
                input.m_strSkippedReason = NoPagesReason(input, askedLast[i]);
                AddError(input.m_strInputDocument + ": " + input.m_strSkippedReason);
                continue;
            }
            // The input is closed when its turn ends, so what the merge
            // holds does not grow with the number of inputs.
            std::unique_ptr<CAcrobatDoc> source = std::move(slots[i]);
            if (!source) {
                source = std::make_unique<CAcrobatDoc>();
                if (!source->Open(input.m_strInputDocument)) {
                    input.m_bSkipped = true;
                    CString text;
                    text.Format("Cannot open %s", input.m_strInputDocument.GetString());
                    input.m_strSkippedReason = "it does not open";
                    AddError(text);
                    continue;
                }
                source->SetProgressMonitor(&g_silentMonitor, nullptr);
                // Opened again: it must be the file the merge began with,
                // and its pages those its range was set by.
                if (input.m_inputState.known && CFileState::Of(input.m_strInputDocument) != input.m_inputState) {
                    inputFailed = true;
                    input.m_bSkipped = true;
                    input.m_strSkippedReason = "the file changed since the merge began";
                    AddError("Cannot insert pages from " + input.m_strInputDocument + ": " +
                             input.m_strSkippedReason);
                    continue;
                }
                const int pagesNow = source->GetNumPages();
                if (pagesNow != input.m_nTotalPages) {
                    inputFailed = true;
                    input.m_bSkipped = true;
                    CString text;
                    text.Format("Cannot insert pages from %s: it has %d page(s) now, %d when the merge began",
                                input.m_strInputDocument.GetString(), pagesNow, input.m_nTotalPages);
                    input.m_strSkippedReason.Format("it has %d page(s) now, %d when the merge began", pagesNow, input.m_nTotalPages);
                    AddError(text);
                    continue;
                }
            }

            // The input's own work; an error there drops what it added and
            // goes on with the next input.
            const int pagesBefore = GetNumPages();
            int blockAfter = insertAfter;
            int pages = 0;
            const host::FrameResult turn = host::RunInFrame(
                [&] { pages = MergeOneInput(*this, *source, input, blockAfter, nFitType, cancel); });
            if (turn.Failed() && IsCanceledByUser(turn.Code())) {
                const int added = GetNumPages() - pagesBefore;
                if (added > 0)
                    DeletePages(insertAfter + 1, insertAfter + added);
                RaiseCanceledByUser();
            }
            if (turn.Failed()) {
                inputFailed = true;
                input.m_bSkipped = true;
                input.m_strSkippedReason = WithoutLead(turn.Text(), "Cannot insert pages from " + input.m_strInputDocument + ": ");
                AddError(turn.Text());
                const int added = GetNumPages() - pagesBefore;
                if (added > 0)
                    DeletePages(insertAfter + 1, insertAfter + added);
                continue;
            }
            if (pages == 0)
                continue;

            if (bPadToEven && pages % 2 != 0) {
                CAcrobatPage last;
                host::ASFixedRect mediaBox;
                if (!source->AcquirePage(last, input.m_nLastPage) || !last.GetMediaBox(mediaBox))
                    RaiseErrorText("The size of the last page of an input cannot be read.");
                CAcrobatPage blank;
                if (!CreateBlankPage(blank, blockAfter + pages, mediaBox))
                    RaiseErrorText("A blank page cannot be added.");
                ++pages;
                // Nor is the blank page: it shows no label either.
                if (HasPageLabels() && !SetSinglePageLabel(blockAfter + pages, ""))
                    RaiseErrorText("A blank page cannot be labelled.");
            }
            const int block = BlockSize(input);
            if (interleave && (bDuplicatePages || block > pages)) {
                const int64_t extra = static_cast<int64_t>(block) * largestBlockCount - pages;
                if (extra > kMaxRepeatedPages - repeatedPages) {
                    CString text;
                    text.Format("%s: filling %d block(s) of %d page(s) would add %lld repeated pages; a merge "
                                "repeats at most %lld pages. Choose a smaller number of pages to interleave.",
                                input.m_strInputDocument.GetString(), largestBlockCount, block,
                                static_cast<long long>(extra), static_cast<long long>(kMaxRepeatedPages));
                    RaiseErrorText(text);
                }
                for (int64_t j = 0; j < extra; ++j) {
                    cancel.RaiseWhenCancelled();
                    CString reason;
                    if (!DuplicatePage(blockAfter + pages + static_cast<int>(j),
                                       blockAfter + 1 + static_cast<int>(j % pages), reason)) {
                        CString text;
                        text.Format("A page of %s cannot be duplicated: %s", input.m_strInputDocument.GetString(),
                                    reason.GetString());
                        RaiseErrorText(text);
                    }
                }
                if (extra > 0) {
                    pages += static_cast<int>(extra);
                    repeatedPages += extra;
                }
            }
            insertAfter = blockAfter + pages;
            input.m_nStopPage = insertAfter;
            blocks.push_back(i);
        }

        // Pass 3: the blocks are taken turn by turn, a block of each input.
        if (interleave && !blocks.empty()) {
            progress.SetText("Arranging pages...");
            // The blocks of the earlier inputs, summed without overflow; a
            // step beyond the document skips all of it.
            int64_t step = BlockSize(inputs[blocks[0]]);
            for (size_t k = 1; k < blocks.size(); ++k) {
                const CCombineEntry& previous = inputs[blocks[k - 1]];
                const CCombineEntry& input = inputs[blocks[k]];
                progress.SetValueAndPump(blocks[k] + 1);
                cancel.RaiseWhenCancelled();
                const int clampedStep = static_cast<int>(std::min<int64_t>(step, GetNumPages()));
                if (!InterleavePageBlocks(*this, nInsertAfterPage, clampedStep, previous.m_nStopPage + 1,
                                          input.m_nStopPage, BlockSize(input)))
                    RaiseErrorText("The pages of the inputs cannot be interleaved.");
                step += BlockSize(input);
            }
        }
    });
    if (merged.Failed())
        AddError(merged.Text());
    slots.clear();
    return merged.Succeeded() && !inputFailed;
}

