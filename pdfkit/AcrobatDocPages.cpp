// CAcrobatDoc: changing the page sequence.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "CancelStatus.h"

#include "host/Host.h"

#include <algorithm>

namespace {

// Changes a document's page sequence through the host: blank pages, pages from other documents,
// deletion, moves, reversal, duplication and removal of some annotations. Host calls run inside
// RunInFrame, which turns a host error into a failed FrameResult, and an ok flag set inside the
// lambda tells finished work from an early exit. The variants that take a file or a filter end in
// InsertPagesFrom, and reversal is built from MovePage. Page indexes are zero based; as the page
// to insert after, -1 means in front of the first page and the constant below means behind the
// last.
const int kInsertAfterLast = -2;

// The largest p = n + k * step with p <= limit (k may be negative); the
// division rounds towards minus infinity.
int LastWithStep(int n, int step, int limit)
{
    // With n = 5, step = 2 and limit = 2 the distance is -3, which C++ divides to -1 with a
    // remainder. The extra decrement makes it -2 and the result 1; without it the result would be
    // 3, above the limit. The step must be positive.
    int distance = limit - n;
    int quotient = distance / step;
    if (distance % step != 0 && distance < 0)
        --quotient;
    return n + step * quotient;
}

}  // namespace

bool CAcrobatDoc::CreateBlankPage(CAcrobatPage& page, int nAfterPage, const host::ASFixedRect& mediaBox)
{
    if (!HasDocument())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDPage pdPage = host::PDModel::DocCreatePage(m_pdDoc, nAfterPage, &mediaBox);
        // Attached before the null test, so the wrapper owns the new page from here on.
        page.Attach(pdPage, PageOwnership::Adopt);
        ok = !host::IsNull(pdPage);
    });
    return result.Succeeded() && ok;
}

// The new page takes the crop box of the current last page as its media box. An empty document has
// no such page, so a fixed size is used and the page goes in at -1.
bool CAcrobatDoc::AppendBlankPage()
{
    if (!HasDocument())
        return false;
    CAcrobatPage page;
    int count = GetNumPages();
    if (count == 0) {
        host::ASFixedRect box;
        box.left = 0;
        box.top = 0;
        box.right = 612 * host::kFixedOne;
        box.bottom = 828 * host::kFixedOne;
        return CreateBlankPage(page, -1, box);
    }
    if (!AcquirePage(page, count - 1))
        return false;
    host::ASFixedRect cropBox;
    bool read = false;
    const host::FrameResult result = host::RunInFrame([&] {
        read = page.GetCropBox(cropBox);
    });
    // A host error leaves the lambda before read is assigned, and cropBox may then be unset, so a
    // failed frame counts as not read.
    if (result.Failed())
        read = false;
    if (!read)
        return false;
    return CreateBlankPage(page, count - 1, cropBox);
}

bool CAcrobatDoc::InsertPagesFrom(CAcrobatDoc& source, int nAfterPage, int nStartPage, int nCount,
                                  host::HostProgressMonitor* /*monitor*/, host::HostCancelProc cancel,
                                  void* cancelClient)
{
    if (!HasDocument() || !source.HasDocument())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        const int sourceCount = source.GetNumPages();
        // A start past the last source page counts as success with nothing inserted, which lets
        // callers ask for ranges longer than the source.
        if (nStartPage >= sourceCount) {
            ok = true;
        } else {
            // Cuts the count to what is left: start 8 and count 5 in a source of 10 pages insert
            // 2. The subtraction cannot overflow as nStartPage + nCount could.
            if (nCount > sourceCount - nStartPage)
                nCount = sourceCount - nStartPage;
            host::PDModel::DocInsertPages(m_pdDoc, nAfterPage, source.m_pdDoc, nStartPage, nCount, 0, nullptr, nullptr,
                                          cancel, cancelClient);
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::InsertPagesFromFile(LPCSTR path, int nAfterPage, int nStartPage, int nCount,
                                      host::HostProgressMonitor* monitor, host::HostCancelProc cancel,
                                      void* cancelClient)
{
    CAcrobatDoc source;
    if (!source.Open(path))
        return false;
    return InsertPagesFrom(source, nAfterPage, nStartPage, nCount, monitor, cancel, cancelClient);
}

bool CAcrobatDoc::InsertDocumentFile(LPCSTR path, int nAfterPage, host::HostProgressMonitor* monitor)
{
    CAcrobatDoc source;
    if (!source.Open(path))
        return false;
    return InsertPagesFrom(source, nAfterPage, 0, source.GetNumPages(), monitor);
}

// Here this document is the source and target receives the pages. Bit 1 of nFlags picks odd page
// numbers, bit 2 even ones, and bit 4 inserts them from last to first.
bool CAcrobatDoc::InsertPagesFiltered(CAcrobatDoc& target, int nFirstPage, int nCount, int nFlags,
                                      host::HostProgressMonitor* monitor)
{
    if (!HasDocument() || !target.HasDocument())
        return false;

    if (target.GetNumPages() == 0) {
        CAcrobatPage sourcePage;
        if (!AcquirePage(sourcePage, nFirstPage))
            return false;
        host::ASFixedRect mediaBox;
        bool read = false;
        const host::FrameResult result = host::RunInFrame([&] {
            read = sourcePage.GetMediaBox(mediaBox);
        });
        if (result.Failed())
            read = false;
        if (!read)
            return false;
        CAcrobatPage blank;
        if (!target.CreateBlankPage(blank, -1, mediaBox))
            return false;
        blank.Detach();
    }

    // No filter and no reversal, so one host call can insert the whole range.
    if (nFlags == 0 || nFlags == 3)
        return target.InsertPagesFrom(*this, kInsertAfterLast, nFirstPage, nCount, monitor);

    // 1-based page numbers of the source. The range is cut at the source's
    // last page, which leaves the same pages: a page past it inserts
    // nothing. So a range asking for far more pages than there are costs
    // what the source's pages cost.
    const long long end = std::min(static_cast<long long>(nFirstPage) + std::max(nCount, 0),
                                   static_cast<long long>(GetNumPages()));
    // From here pages are counted from 1, because odd and even refer to page numbers, not indexes.
    // With nFirstPage = 4, nCount = 10, a source of 9 pages and the even filter, end is 9, n goes
    // from 5 to 6 and last becomes 8, so pages 6 and 8 are inserted.
    int n = nFirstPage + 1;
    int step = 1;
    if ((nFlags & 2) != 0) {
        if (n % 2 != 0)
            ++n;
        step = 2;
    }
    if ((nFlags & 1) != 0) {
        if (n % 2 == 0)
            ++n;
        step = 2;
    }
    // An empty range, or one without a page of the wanted parity, is a success. Past this test
    // last is at least n.
    if (end < n)
        return true;
    const int last = LastWithStep(n, step, static_cast<int>(end));

    // The user's cancel is asked between the pages; it ends the insertion
    // with the pages inserted so far.
    CCancelPoll cancel;
    // Reversed order must start at last, not at end, so that stepping down meets the same pages
    // and stops exactly at n.
    const bool bReversed = (nFlags & 4) != 0;
    for (int p = bReversed ? last : n; bReversed ? p >= n : p <= last; p += bReversed ? -step : step) {
        // The cancel is raised in a frame of its own, which catches it, so the caller gets a plain
        // false.
        if (cancel.IsCancelled()) {
            (void)host::RunInFrame([] { RaiseCanceledByUser(); });
            return false;
        }
        if (!target.InsertPagesFrom(*this, kInsertAfterLast, p - 1, 1, monitor))
            return false;
    }
    return true;
}

bool CAcrobatDoc::DeletePages(int nFirstPage, int nLastPage)
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDModel::DocDeletePages(m_pdDoc, nFirstPage, nLastPage, nullptr, nullptr);
    });
    return result.Succeeded();
}

bool CAcrobatDoc::MovePage(int nAfterPage, int nPageIndex)
{
    if (!HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDModel::DocMovePage(m_pdDoc, nAfterPage, nPageIndex);
    });
    return result.Succeeded();
}

// Both ends belong to the range. For A B C D with 0 and 3, page 3 moves behind -1, 0 and 1 in
// turn: D A B C, D C A B, D C B A. A range of one page needs no move and succeeds.
bool CAcrobatDoc::ReversePageRange(int nFirstPage, int nLastPage)
{
    if (!HasDocument())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        if (nFirstPage >= 0 && nLastPage < GetNumPages()) {
            // The last page of the range moves in front of the range, then
            // behind each page moved before it.
            for (int i = 0; i < nLastPage - nFirstPage; ++i)
                MovePage(nFirstPage + i - 1, nLastPage);
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::DuplicatePage(int nAfterPage, int nSourcePage, CString& reason)
{
    reason.Empty();
    if (!HasDocument()) {
        reason = "no document is open";
        return false;
    }
    // The host is called directly in this one frame, so a host error ends
    // the copy with the host's own reason.
    bool ok = false;
    // An early return in the lambda leaves ok false while the frame itself succeeds, so the reason
    // set there stays; only a host error replaces it.
    const host::FrameResult result = host::RunInFrame([&] {
        CAcrobatPage source;
        source.Attach(host::PDModel::DocAcquirePage(m_pdDoc, nSourcePage), PageOwnership::Adopt);
        if (!source.HasPage()) {
            reason.Format("page %d cannot be read", nSourcePage + 1);
            return;
        }
        host::ASFixedRect mediaBox;
        source.GetMediaBox(mediaBox);
        CAcrobatPage copy;
        copy.Attach(host::PDModel::DocCreatePage(m_pdDoc, nAfterPage, &mediaBox), PageOwnership::Adopt);
        if (!copy.HasPage()) {
            reason = "the host made no page for the copy";
            return;
        }
        copy.SetRotation(source.GetRotation());
        if (source.HasTransition())
            copy.SetTransition(source.GetTransition());
        copy.SetPageProperty(source.GetPageProperty());
        if (!copy.CopyContentFrom(source, mediaBox, true)) {
            reason.Format("the content of page %d cannot be read", nSourcePage + 1);
            return;
        }
        ok = true;
    });
    if (result.Failed())
        reason = result.Text();
    if (!ok)
        return false;
    // The copy is already in the document, so indexes from its position on have grown by one. With
    // nAfterPage = 1 and nSourcePage = 4 the copy is at 2 and the source now at 5; a source at 1
    // stays at 1.
    const int at = nAfterPage == kInsertAfterLast ? GetNumPages() - 1 : nAfterPage + 1;
    if (!CopyPageLabel(at, nSourcePage >= at ? nSourcePage + 1 : nSourcePage)) {
        reason.Format("the page label of page %d cannot be copied", nSourcePage + 1);
        return false;
    }
    return true;
}

bool CAcrobatDoc::RemoveLinkAndAttachmentAnnots()
{
    // Without a document there is nothing to remove, which counts as success.
    if (!HasDocument())
        return true;
    const host::FrameResult result = host::RunInFrame([&] {
        const host::ASAtom link = host::Core::AtomFromText("Link");
        const host::ASAtom attachment = host::Core::AtomFromText("FileAttachment");
        const int count = GetNumPages();
        for (int i = 0; i < count; ++i) {
            CAcrobatPage page;
            if (!AcquirePage(page, i))
                continue;
            // Runs backwards because a removal shifts the later annotations down; those have been
            // visited already, so none is skipped.
            for (int index = page.GetNumAnnots() - 1; index >= 0; --index) {
                host::PDAnnot annot = page.GetAnnot(index);
                if (!host::PDModel::AnnotIsValid(annot))
                    continue;
                host::ASAtom subtype = host::PDModel::AnnotSubtype(annot);
                if (subtype == link || subtype == attachment)
                    page.RemoveAnnot(index);
            }
        }
    });
    return result.Succeeded();
}
