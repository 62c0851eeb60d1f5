// Bookmark records for the split by bookmarks and for the page-range dialog
// (CBookmarkInfo, BookmarkInfo.h), and the title convention by which a
// bookmark names its output: a title holding "<Name>" names the output Name;
// "<Name\>" also keeps the bookmark's descendants in that output (a marked
// group).
//
// Walks go without recursion, remember the bookmarks they met and stop at
// kMaxWalkDepth levels (internal/BookmarkWalk.h), so a damaged outline
// cannot make them loop; what they leave out goes into the document's error
// list.
#pragma once

#include "BookmarkInfo.h"

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;

// Appends to the list a record for the bookmark (when it leads to a page)
// and, below the maximum level, for its children: level, sequence and group
// numbers from the two walk counters, the parent-to-child path title made
// safe for file names (never "." or ".." as a part) and the marked flag. A
// bookmark that opens a marked group shares its group number with its
// descendants. False when a host error ended a child walk (records added
// before it stay).
bool BuildBookmarkPathTitles(CAcrobatDoc& doc, LPCSTR parentPath, host::PDBookmark bookmark, CBookmarkInfoList& list,
                             int nLevel, int nMaxLevel, bool bMarked);
// Sets both walk counters of BuildBookmarkPathTitles to 0 (they otherwise
// keep counting across walks).
void ResetBookmarkWalkCounters();

// Puts into the map a record (first page and level) for each bookmark from
// the level low to the level high that leads to a page, the level-0 root
// never; a record already there for a bookmark is replaced. False on a host
// error in a child walk.
bool CollectBookmarksBetweenLevels(CAcrobatDoc& doc, host::PDBookmark bookmark, int nLevel,
                                   CBookmarkMapRecord& record, int nLowLevel, int nHighLevel);
// Each record's last page becomes the page before the next greater first
// page among all records and the limit (its own first page when there is
// none). False for an empty map.
bool FillBookmarkLastPages(CBookmarkMapRecord& record, int nPageLimit);
// The record of the bookmark, copied out; false when it has none.
bool LookupBookmarkInfo(const CBookmarkMapRecord& record, host::PDBookmark bookmark, CBookmarkInfo& info);
