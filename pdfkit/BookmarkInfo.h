// CBookmarkInfo: where one bookmark's section of a document starts and ends,
// how deep the bookmark lies and how its title reads as a file or folder
// name. Built by the bookmark walks of the toolkit for the split by
// bookmarks (a list) and for the page-range dialog (a map keyed by
// bookmark, CBookmarkMapRecord).
//
// A plain record copied member by member. Page numbers are 0-based.
#pragma once

#include "HostReferenceKey.h"

#include "mfc/Array.h"
#include "mfc/List.h"
#include "mfc/Map.h"
#include "mfc/String.h"

class CBookmarkInfo {
public:
    // First and last page -1, level and sequence 0, texts empty, not marked,
    // group number 0.
    CBookmarkInfo();
    virtual ~CBookmarkInfo();
    CBookmarkInfo(const CBookmarkInfo& other);
    CBookmarkInfo& operator=(const CBookmarkInfo& other);

    // Target page of the bookmark.
    int m_nFirstPage;
    // Last page of the bookmark's section.
    int m_nLastPage;
    // Depth of the bookmark (top level 1).
    int m_nLevel;
    // Visiting order in the list walk.
    int m_nSequence;
    // Parent-to-child path title made safe for file names, parts joined by
    // a backslash.
    CString m_strPath;
    // The title, control characters blanked, trimmed.
    CString m_strTitle;
    // Non-zero inside a marked group (a title of the form <Name\>).
    unsigned char m_bMarked;
    // Number of the output the bookmark belongs to in the list walk.
    int m_nGroupNumber;
};

typedef CList<CBookmarkInfo, CBookmarkInfo&> CBookmarkInfoList;
typedef CMap<OPAQUE_64_BITS, OPAQUE_64_BITS, CBookmarkInfo, CBookmarkInfo> CBookmarkInfoMap;

// The bookmark records of the page-range dialog: its page list (which the
// toolkit leaves alone) and the records keyed by bookmark.
class CBookmarkMapRecord {
public:
    CBookmarkMapRecord() { m_mapBookmarks.InitHashTable(10); }

    CArray<int> m_arrPages;
    CBookmarkInfoMap m_mapBookmarks;
};
