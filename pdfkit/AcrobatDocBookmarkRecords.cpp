// CAcrobatDoc: bookmark records between two levels and the output group of
// one bookmark, for choosing page ranges by bookmark.
#include "AcrobatDoc.h"

#include <algorithm>

#include "AcrobatBookmark.h"
#include "BookmarkRecords.h"
#include "GroupOfPageRanges.h"
#include "PathText.h"
#include "host/Host.h"
#include "internal/SafeRelativePath.h"
#include "internal/WalkGuard.h"

namespace {

namespace PD = host::PDModel;

bool AddBookmarkRanges(host::PDBookmark bookmark, const CBookmarkMapRecord& record,
                       CGroupOfPageRanges& group, CWalkGuard& guard, int nDepth)
{
    CBookmarkInfo info;
    if (!LookupBookmarkInfo(record, bookmark, info))
        return false;
    group.AddRange(info.m_nFirstPage, info.m_nLastPage - info.m_nFirstPage + 1, 0);
    CString name = CAcrobatBookmark(bookmark).GetTitle(true);
    MakeValidPathText(name);
    // Folders are kept, but a title must not name a place outside the
    // output folder.
    group.m_strFilename = MakeSafeRelativePath(name, '/');
    for (host::PDBookmark child = PD::BookmarkFirstChild(bookmark);
         IsBookmarkNotNull(child) && guard.Enter(child, nDepth + 1); child = PD::BookmarkNextSibling(child))
        AddBookmarkRanges(child, record, group, guard, nDepth + 1);
    return true;
}

}  // namespace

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
    CWalkGuard guard;
    guard.Enter(bookmark, 0);
    if (!AddBookmarkRanges(bookmark, record, group, guard, 0))
        return false;
    group.SortRangesAndRemoveDuplicates();
    return true;
}
