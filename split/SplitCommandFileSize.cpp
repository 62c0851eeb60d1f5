// CSplitCommand::BuildRangesByFileSize: the split by file size over the
// page-size estimate.
#include "SplitCommand.h"

#include "AcrobatDoc.h"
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
    int64_t estimate = EstimateDocumentBaseSize(document) + kOutputBaseCost;
    groups.RemoveAll();
    // One seen set for the whole walk, emptied at each cut: every object is
    // measured at most once per output.
    CEstimateSeenSet seen;
    int start = 0;
    int count = 0;
    for (int i = 0; i < pageCount; ++i) {
        const int64_t size = EstimatePageSize(document, i, seen);
        estimate += size;
        if (estimate >= nMaxSize && count >= 1) {
            AddOutput(groups, start, count);
            start = i;
            estimate = size + kOutputBaseCost;
            count = 1;
            seen.clear();
        } else {
            ++count;
        }
    }
    if (count > 0)
        AddOutput(groups, start, count);
    return true;
}
