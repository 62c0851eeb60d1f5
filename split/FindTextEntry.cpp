/*
 * Searches page text for a list of patterns and records one hit per match. Each page's text is
 * fetched once and every usable pattern runs over it before the next page, which gives the hits
 * their order. Pages are searched separately, so a match cannot span two of them.
 */
#include "FindTextEntry.h"

#include "NamingDocument.h"
#include "RegularExpression.h"

#include <algorithm>

bool FindTextEntries(IPageTextSource& source, int nFirstPage, int nLastPage, const host::ASFixedRect* area,
                     bool matchCase, bool wholeWords, bool includeAnnotations, const CStringArray& patterns,
                     CFindTextEntryArray& hits)
{
    hits.RemoveAll();
    // Pages beyond the end cannot be read; stopping there keeps a wide
    // request from walking billions of missing pages.
    const int last = std::min(nLastPage, source.GetPageCount() - 1);
    for (int page = std::max(nFirstPage, 0); page <= last; ++page) {
        CString text;
        if (!source.GetPageTextInArea(page, area, includeAnnotations, text) || text.IsEmpty())
            continue;
        for (INT_PTR i = 0; i < patterns.GetSize(); ++i) {
            if (patterns[i].IsEmpty())
                continue;
            CRegularExpression expression;
            if (!expression.CompileQuery(patterns[i], true, matchCase, wholeWords))
                continue;
            CStringArray matches;
            expression.FindAll(text, matches);
            for (const CString& match : matches) {
                CFindTextEntry hit;
                hit.m_nPage = page;
                hit.m_strText = match;
                hit.m_strPattern = patterns[i];
                // Counts skipped patterns too: with an empty pattern at 0 and "Total" at 1, a hit
                // for "Total" carries 1.
                hit.m_nEntryIndex = static_cast<int>(i);
                hits.Add(hit);
            }
        }
    }
    return true;
}
