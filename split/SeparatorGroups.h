// The output groups of a split at separator pages (the separator search
// itself is CAcrobatDoc::FindSeparatorPages and BuildRangesFromSeparators).
#pragma once

#include "GroupOfPageRanges.h"

#include "mfc/String.h"

// Adds pages first .. last (0-based) as an output: with bCombine and a text,
// to the first group whose "SearchText" property equals the text ignoring
// case; otherwise as a new group with "SearchText" set to the text (also an
// empty one). False, with nothing added, unless first <= last < nPageCount.
bool AddSeparatorGroup(CGroupOfPageRangesArray& groups, int nFirstPage, int nLastPage, int nPageCount, LPCSTR text,
                       bool bCombine);
