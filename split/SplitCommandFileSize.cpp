// CSplitCommand::BuildRangesByFileSize: the split by file size over the
// page-size estimate.
#include "SplitCommand.h"

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "PageSizeEstimate.h"

namespace {

const int kAllPagesOptions = 3;

void AddOutput(CGroupOfPageRangesArray& groups, int nStartPage, int nCount)
{
    CGroupOfPageRanges group;
    group.AddRange(nStartPage, nCount, kAllPagesOptions);
    groups.Add(group);
}

}  // namespace

bool CSplitCommand::BuildRangesByFileSize(CAcrobatDoc& document, CGroupOfPageRangesArray& groups,
                                          int64_t nMaxSize) const
{
    if (!document.HasDocument())
        return false;
    const int pageCount = document.GetNumPages();
    CPageSizeEstimator estimator(document);
    const int64_t base = estimator.OutputBaseSize(&m_Settings);
    int64_t estimate = base;
    groups.RemoveAll();
    // One seen set for the whole walk, emptied at each cut: every object is
    // measured at most once per output.
    CEstimateSeenSet seen;
    int start = 0;
    int count = 0;
    const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
    for (int i = 0; i < pageCount; ++i) {
        cancel.RaiseWhenCancelled();
        const int64_t size = estimator.PageSize(i, seen, &m_Settings);
        if (estimate + size >= nMaxSize && count >= 1) {
            AddOutput(groups, start, count);
            start = i;
            count = 1;
            // The page opens the next output, which carries everything it
            // shares with the pages before it again.
            seen.clear();
            estimate = base + estimator.PageSize(i, seen, &m_Settings);
        } else {
            estimate += size;
            ++count;
        }
    }
    if (count > 0)
        AddOutput(groups, start, count);
    return true;
}
