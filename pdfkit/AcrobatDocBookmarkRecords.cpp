// CAcrobatDoc: bookmark records between two levels and the output group of
// one bookmark, for choosing page ranges by bookmark.
#include "AcrobatDoc.h"

#include <algorithm>

#include "AcrobatBookmark.h"
#include "BookmarkRecords.h"
#include "GroupOfPageRanges.h"
#include "PathText.h"
#include "host/Host.h"
#include "internal/BookmarkWalk.h"
#include "internal/SafeRelativePath.h"

bool CAcrobatDoc::CollectBookmarkPagesByLevel(CBookmarkMapRecord& record, int nLevelA, int nLevelB)
{
    const int pages = GetNumPages();
    if (pages <= 0)
        return false;
    int low = std::max(nLevelA, 1);
    int high = std::max(nLevelB, 1);
    if (low > high)
        std::swap(low, high);
    if (!CollectBookmarksBetweenLevels(*this, GetRootBookmark(), 0, record, low, high))
        return false;
    return FillBookmarkLastPages(record, pages);
}

bool CAcrobatDoc::BuildOutputSpecFromBookmark(host::PDBookmark bookmark, CBookmarkMapRecord& record,
                                              CGroupOfPageRanges& group)
{
    // The bookmark and every descendant the record holds (a descendant it
    // does not hold is left out with its subtree).
    auto add = [&](host::PDBookmark item) {
        CBookmarkInfo info;
        if (!LookupBookmarkInfo(record, item, info))
            return false;
        group.AddRange(info.m_nFirstPage, info.m_nLastPage - info.m_nFirstPage + 1, 0);
        CString name = CAcrobatBookmark(item).GetTitle(true);
        MakeValidPathText(name);
        // Folders are kept, but a title must not name a place outside the
        // output folder.
        group.m_strFilename = MakeSafeRelativePath(name, '/');
        return true;
    };
    if (!add(bookmark))
        return false;
    CBookmarkWalk walk;
    walk.Below(bookmark, [&](const CBookmarkWalk::Node& node, int) {
        return add(node.bookmark) ? WalkStep::Descend : WalkStep::Skip;
    });
    walk.ReportTo(*this);
    group.SortRangesAndRemoveDuplicates();
    return true;
}
