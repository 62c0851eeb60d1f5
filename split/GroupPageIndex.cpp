/*
 * Walks the ranges of the output groups once and records, for each existing page, which groups
 * take it and at which position, so that a later lookup costs a hash probe instead of a walk. A
 * scope builds the index and publishes it through the file's one pointer; FindGroupPageIndex hands
 * it out only for the same array object, and Find then answers from it. Destroying a scope puts
 * the previous pointer back, so scopes must end in reverse order of creation.
 */
#include "GroupPageIndex.h"

#include <algorithm>

namespace splitengine {

namespace {

const CGroupPageIndex* g_pCurrent = nullptr;

// The page fills the upper 32 bits and the group the lower: page 2, group 3 gives 8589934595. The
// unsigned cast keeps a negative group from spreading its sign into the page half.
long long Key(int nPageIndex, int nGroupIndex)
{
    return (static_cast<long long>(nPageIndex) << 32) | static_cast<unsigned int>(nGroupIndex);
}

}  // namespace

CGroupPageIndex::CGroupPageIndex(const CGroupOfPageRangesArray& groups, int nPageCount)
    : m_pGroups(&groups), m_nPageCount(std::max(nPageCount, 0)),
      m_lastGroup(static_cast<size_t>(m_nPageCount), -1), m_lastPosition(static_cast<size_t>(m_nPageCount), -1)
{
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        long long before = 0;
        for (const CRangeOfPages& range : groups[g].m_arrRanges) {
            const int count = range.m_nNumActualPages;
            const int step = range.m_nStep;
            if (count > 0 && step > 0) {
                const bool reversed = (range.m_nOptions & kRangeReverseOrder) != 0;
                // Only the positions whose pages exist are visited.
                long long first = 0;
                long long last = count - 1;
                if (reversed) {
                    // Skips the missing pages at the high end, rounding up: last page 12, step 2
                    // and 10 pages give first = 2, which is page 8.
                    if (range.m_nLastPage >= m_nPageCount)
                        first = (static_cast<long long>(range.m_nLastPage) - (m_nPageCount - 1) + step - 1) / step;
                } else {
                    last = std::min<long long>(last, (static_cast<long long>(m_nPageCount) - 1 - range.m_nFirstPage) / step);
                }
                for (long long k = first; k <= last; ++k) {
                    const long long page = reversed ? range.m_nLastPage - k * step : range.m_nFirstPage + k * step;
                    // Still needed: the division above truncates toward zero, so a first page just
                    // past the end can give last = 0, and a reversed range may run below page 0.
                    if (page < 0 || page >= m_nPageCount)
                        continue;
                    const int position = static_cast<int>(std::min<long long>(before + k, INT32_MAX));
                    const int pageIndex = static_cast<int>(page);
                    // A page taken twice by one group keeps its first position, since emplace
                    // leaves an existing entry alone.
                    if (m_positions.emplace(Key(pageIndex, static_cast<int>(g)), position).second ||
                        m_lastGroup[page] != static_cast<int>(g)) {
                        m_lastGroup[page] = static_cast<int>(g);
                        m_lastPosition[page] = m_positions[Key(pageIndex, static_cast<int>(g))];
                    }
                }
            }
            before += count;
        }
    }
}

// Prefers the group passed in nGroupIndex and falls back to the last group that takes the page.
// Without one it returns false with nGroupIndex at -1 and nPosition untouched. The page must lie
// within the page count, as the vectors are indexed unchecked.
bool CGroupPageIndex::Find(int nPageIndex, int& nPosition, int& nGroupIndex) const
{
    auto own = m_positions.find(Key(nPageIndex, nGroupIndex));
    if (own != m_positions.end()) {
        nPosition = own->second;
        return true;
    }
    const int group = m_lastGroup[static_cast<size_t>(nPageIndex)];
    if (group >= 0)
        nPosition = m_lastPosition[static_cast<size_t>(nPageIndex)];
    nGroupIndex = group;
    return group >= 0;
}

CGroupPageIndexScope::CGroupPageIndexScope(const CGroupOfPageRangesArray& groups, int nPageCount)
    : m_index(groups, nPageCount), m_pPrevious(g_pCurrent)
{
    g_pCurrent = &m_index;
}

CGroupPageIndexScope::~CGroupPageIndexScope()
{
    g_pCurrent = m_pPrevious;
}

const CGroupPageIndex* FindGroupPageIndex(const CGroupOfPageRangesArray& groups)
{
    return g_pCurrent != nullptr && g_pCurrent->Groups() == &groups ? g_pCurrent : nullptr;
}

}  // namespace splitengine
