// An index from source pages to the output groups that take them, for the
// page lookups the split makes once per link and bookmark of every output
// (FindGroupContainingPage). Without it each lookup walks every group, so a
// split into many outputs costs the square of their number.
//
// While a CGroupPageIndexScope lives, FindGroupContainingPage answers for
// that very group array from the index; the array must not change its pages
// meanwhile. Scopes nest; the innermost one counts.
#pragma once

#include <unordered_map>
#include <vector>

#include "GroupOfPageRanges.h"

namespace splitengine {

class CGroupPageIndex {
public:
    // Indexes the pages below nPageCount that the groups take.
    CGroupPageIndex(const CGroupOfPageRangesArray& groups, int nPageCount);

    const CGroupOfPageRangesArray* Groups() const { return m_pGroups; }
    int PageCount() const { return m_nPageCount; }
    // FindGroupContainingPage's answer for a page below the page count.
    bool Find(int nPageIndex, int& nPosition, int& nGroupIndex) const;

private:
    const CGroupOfPageRangesArray* m_pGroups;
    int m_nPageCount;
    // Per page: the last group that takes it and its position there (-1).
    std::vector<int> m_lastGroup;
    std::vector<int> m_lastPosition;
    // (page, group) -> the page's first position in that group.
    std::unordered_map<long long, int> m_positions;
};

class CGroupPageIndexScope {
public:
    CGroupPageIndexScope(const CGroupOfPageRangesArray& groups, int nPageCount);
    ~CGroupPageIndexScope();
    CGroupPageIndexScope(const CGroupPageIndexScope&) = delete;
    CGroupPageIndexScope& operator=(const CGroupPageIndexScope&) = delete;

private:
    CGroupPageIndex m_index;
    const CGroupPageIndex* m_pPrevious;
};

// The index in force for the groups, or null.
const CGroupPageIndex* FindGroupPageIndex(const CGroupOfPageRangesArray& groups);

}  // namespace splitengine
