// CFindTextEntry and the page-text search of the naming code: every match of
// a list of patterns in the text of a run of pages.
#pragma once

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class IPageTextSource;

// One hit of the page-text search.
struct CFindTextEntry {
    int m_nPage = -1;  // 0-based
    CString m_strText;  // the matched text
    CString m_strPattern;  // the pattern that matched
    int m_nEntryIndex = -1;  // that pattern's index in the list
};

typedef CArray<CFindTextEntry> CFindTextEntryArray;

// Searches the pages from the first to the last (0-based, inclusive; pages
// past the document's end are not visited) for every pattern, each compiled
// as a regular expression with the case and whole-word flags: every
// non-empty match is a hit, pages in order and patterns in list order within
// a page. The area (or none) and the annotation flag go to the text source.
// Empty patterns, patterns that do not compile, and pages whose text cannot
// be read or is empty give no hits. Empties the hits first; true.
//
// CAcrobatDoc::FindTextEntries is this search over the document's pages.
bool FindTextEntries(IPageTextSource& source, int nFirstPage, int nLastPage, const host::ASFixedRect* area,
                     bool matchCase, bool wholeWords, bool includeAnnotations, const CStringArray& patterns,
                     CFindTextEntryArray& hits);
