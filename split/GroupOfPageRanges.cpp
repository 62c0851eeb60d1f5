/*
 * Plans one output document as an ordered list of source page ranges, with its names and
 * properties. Lookups in both directions, from source page to output position and back, walk the
 * ranges in order and count their computed pages, so those fields must be up to date before a
 * lookup. Merging and sorting reshape the list, and the cabinet methods store and restore it. A
 * free function at the end finds which of several groups takes a page.
 */
#include "GroupOfPageRanges.h"

#include "GroupPageIndex.h"
#include "SettingsCabinet.h"
#include "internal/CabinetValues.h"

#include "host/Host.h"

#include <algorithm>
#include <vector>

namespace AX = host::ASExtra;

void CGroupOfPageRanges::AddRange(int nStartPage, int nNumPages, int nOptions)
{
    CRangeOfPages range;
    if (nStartPage >= 0)
        range.m_nStartPage = nStartPage;
    if (nNumPages > 0)
        range.m_nNumPages = nNumPages;
    range.m_nOptions = nOptions;
    // Has to follow the assignments, since the computed pages derive from start, count and
    // options.
    range.ComputeActualPages();
    m_arrRanges.Add(range);
}

void CGroupOfPageRanges::Reset()
{
    m_arrRanges.RemoveAll();
    m_strFilename.Empty();
    m_strTitle.Empty();
}

// Inverse of GetPageAt. With ranges of 3 and 4 actual pages, a page at place 1 of the second range
// has position 3 + 1 = 4. The sum is kept in 64 bits, and a position that does not fit an int is
// reported as -1.
int CGroupOfPageRanges::GetPositionOfPage(int nPageIndex) const
{
    long long before = 0;
    for (const CRangeOfPages& range : m_arrRanges) {
        int position = range.GetPositionOfPage(nPageIndex);
        if (position >= 0) {
            long long total = before + position;
            return total > INT32_MAX ? -1 : static_cast<int>(total);
        }
        before += range.m_nNumActualPages;
    }
    return -1;
}

// Takes whole ranges off the position until the rest falls inside one. With ranges of 3 and 4
// actual pages, position 4 leaves 1 after the first range, so the second range is asked for its
// place 1.
int CGroupOfPageRanges::GetPageAt(int nPosition) const
{
    if (nPosition < 0)
        return -1;
    long long rest = nPosition;
    for (const CRangeOfPages& range : m_arrRanges) {
        if (rest < range.m_nNumActualPages)
            return range.GetPageAt(static_cast<int>(rest));
        // A negative count is taken as 0, so that it cannot raise the remaining position.
        rest -= std::max(range.m_nNumActualPages, 0);
    }
    return -1;
}

// Summed in 64 bits and clamped: two ranges of 2000000000 pages give INT32_MAX instead of wrapping
// to a negative number.
int CGroupOfPageRanges::GetRequestedPageCount() const
{
    long long count = 0;
    for (const CRangeOfPages& range : m_arrRanges)
        count += range.m_nNumPages;
    return count > INT32_MAX ? INT32_MAX : (count < INT32_MIN ? INT32_MIN : static_cast<int>(count));
}

int CGroupOfPageRanges::GetPageCountWithin(int nDocumentPages) const
{
    long long count = 0;
    for (const CRangeOfPages& range : m_arrRanges)
        count += range.GetNumPagesWithin(nDocumentPages);
    return count > INT32_MAX ? INT32_MAX : static_cast<int>(count);
}

// Looks only at the first and last range in list order. A first page 0 and a last page 4 give
// "From_1_To_5"; the widening keeps the + 1 from overflowing.
CString CGroupOfPageRanges::GetPageRangeText() const
{
    if (m_arrRanges.IsEmpty())
        return "NoPages";
    CString text;
    text.Format("From_%lld_To_%lld", static_cast<long long>(m_arrRanges[0].m_nFirstPage) + 1,
                static_cast<long long>(m_arrRanges[m_arrRanges.GetUpperBound()].m_nLastPage) + 1);
    return text;
}

namespace {

// Compares the text and the look of two watermarks. It matters only when the watermark option is
// on, so ranges without that option can join whatever these fields hold.
bool SameWatermark(const CRangeOfPages& a, const CRangeOfPages& b)
{
    return a.m_strWatermark == b.m_strWatermark && a.m_nTransparencyLevel == b.m_nTransparencyLevel &&
           a.m_nWatermarkFontSize == b.m_nWatermarkFontSize && a.m_bWatermarkBehindText == b.m_bWatermarkBehindText;
}

}  // namespace

void CGroupOfPageRanges::MergeAdjacentRanges()
{
    // The index advances only when nothing was joined. After a join the grown range stays at i - 1
    // and is compared with its new neighbour, so a run of several ranges collapses into one.
    for (INT_PTR i = 1; i < m_arrRanges.GetSize();) {
        CRangeOfPages& p = m_arrRanges[i - 1];
        const CRangeOfPages& c = m_arrRanges[i];
        bool joins = c.m_nOptions == p.m_nOptions && !p.m_bPadToEvenNumberOfPages && !c.m_bPadToEvenNumberOfPages;
        if (joins && (c.m_nOptions & kRangeWatermark))
            joins = SameWatermark(p, c);
        // A reversed output runs from the end of the pages backwards: the
        // next range continues it when it holds the pages just before.
        const bool reversed = (c.m_nOptions & kRangeReverseOrder) != 0;
        const long long pEnd = static_cast<long long>(p.m_nStartPage) + p.m_nNumPages;
        const long long cEnd = static_cast<long long>(c.m_nStartPage) + c.m_nNumPages;
        // Forward, start 0 with 5 pages and start 5 with 3 pages meet at 5 and become start 0 with
        // 8 pages. Reversed, start 5 with 3 pages followed by start 0 with 5 pages also meet at 5,
        // and the joined range starts at the later one's 0.
        if (joins)
            joins = reversed ? cEnd == p.m_nStartPage : pEnd == c.m_nStartPage;
        const long long count = static_cast<long long>(p.m_nNumPages) + c.m_nNumPages;
        if (!joins || count > INT32_MAX) {
            ++i;
            continue;
        }
        // Read before p is cleared, since the forward case takes the start from p itself.
        const int start = reversed ? c.m_nStartPage : p.m_nStartPage;
        const int options = c.m_nOptions;
        p.Clear();
        if (start >= 0)
            p.m_nStartPage = start;
        if (count > 0)
            p.m_nNumPages = static_cast<int>(count);
        p.m_nOptions = options;
        p.ComputeActualPages();
        // The reference c is no longer valid after this, so nothing may use it past this point.
        m_arrRanges.RemoveAt(i);
    }
}

// Call this after changing a range's start, count or options directly; the position lookups rely
// on the computed fields.
void CGroupOfPageRanges::ComputeActualPages()
{
    for (CRangeOfPages& range : m_arrRanges)
        range.ComputeActualPages();
}

void CGroupOfPageRanges::SortRangesAndRemoveDuplicates()
{
    std::vector<CRangeOfPages> ranges(m_arrRanges.begin(), m_arrRanges.end());
    std::stable_sort(ranges.begin(), ranges.end(), [](const CRangeOfPages& a, const CRangeOfPages& b) {
        if (a.m_nFirstPage != b.m_nFirstPage)
            return a.m_nFirstPage < b.m_nFirstPage;
        return a.m_nLastPage < b.m_nLastPage;
    });
    m_arrRanges.RemoveAll();
    // Equal first pages are neighbours after the sort, with the largest last page at the end, so
    // dropping each range whose successor starts alike keeps the longest. Pages 1-3, 4-6 and 1-5
    // become 1-5 and 4-6. Overlaps with different first pages stay.
    for (size_t k = 0; k < ranges.size(); ++k) {
        if (k + 1 < ranges.size() && ranges[k + 1].m_nFirstPage == ranges[k].m_nFirstPage)
            continue;
        m_arrRanges.Add(ranges[k]);
    }
}

// A null value is stored as an empty text, so the key still counts as present for LookupProperty.
void CGroupOfPageRanges::SetProperty(LPCSTR key, LPCSTR value)
{
    m_mapProperties.SetAt(key, value != nullptr ? value : "");
}

bool CGroupOfPageRanges::LookupProperty(LPCSTR key, CString& value) const
{
    return m_mapProperties.Lookup(key, value) != FALSE;
}

bool CGroupOfPageRanges::IsPropertySet(LPCSTR key) const
{
    CString value;
    return LookupProperty(key, value) && value == "yes";
}

bool CGroupOfPageRanges::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    PutCabText("Filename", cab, m_strFilename);
    PutCabText("Title", cab, m_strTitle);
    AX::CabPutInt(cab, "NumRanges", static_cast<int32_t>(m_arrRanges.GetSize()));
    for (INT_PTR i = 0; i < m_arrRanges.GetSize(); ++i) {
        host::ASCab sub = AX::CabNew();
        // Stops with the full "NumRanges" already written but fewer sub-cabinets, and without the
        // properties. LoadFromCab refuses such a cabinet at the first missing range.
        if (host::IsNull(sub))
            return false;
        m_arrRanges[i].SaveToCab(sub);
        AX::CabPutCab(cab, NumberedKey("Range", static_cast<int>(i)), sub);
    }
    WriteStringMapToCab("Properties", cab, m_mapProperties);
    return true;
}

// Ranges must be complete, unlike the lists in CFilenameSettings, because a skipped one would
// silently drop pages from the output. A negative count reads as no ranges. After a failure the
// property map still holds what it held before the call, as Reset does not touch it.
bool CGroupOfPageRanges::LoadFromCab(host::ASCab cab, CString* pFailedKey)
{
    Reset();
    if (AX::CabKnown(cab, "Filename"))
        m_strFilename = GetCabString("Filename", cab, "");
    m_strTitle = GetCabString("Title", cab, "");
    int count = AX::CabGetInt(cab, "NumRanges", 0);
    if (count > kMaxStoredRanges)
        return splitcab::FailedKey(pFailedKey, "NumRanges");
    for (int i = 0; i < count; ++i) {
        const CString key = NumberedKey("Range", i);
        host::ASCab sub = AX::CabGetCab(cab, key);
        if (host::IsNull(sub))
            return splitcab::FailedKey(pFailedKey, key);
        CRangeOfPages range;
        CString inner;
        // The inner key is passed on with the range's own key, so the report can point inside the
        // sub-cabinet.
        if (!range.LoadFromCab(sub, &inner))
            return splitcab::FailedKey(pFailedKey, key, inner);
        m_arrRanges.Add(range);
    }
    ReadStringMapFromCab("Properties", cab, m_mapProperties);
    return true;
}

bool FindGroupContainingPage(const CGroupOfPageRangesArray& groups, int nPageIndex, int& nPosition,
                             int& nGroupIndex)
{
    // A page index kept for these groups answers directly for the pages it covers; other pages,
    // and groups without an index, take the walk below.
    if (const splitengine::CGroupPageIndex* index = splitengine::FindGroupPageIndex(groups))
        if (nPageIndex >= 0 && nPageIndex < index->PageCount())
            return index->Find(nPageIndex, nPosition, nGroupIndex);
    // If groups 1 and 3 both take the page, an entry value of 1 returns at group 1, while an entry
    // value of 0 runs to the end and gives 3. The position is overwritten at each group that takes
    // the page, so it belongs to the group reported; when none does, it stays unchanged.
    int found = -1;
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        int position = groups[i].GetPositionOfPage(nPageIndex);
        if (position < 0)
            continue;
        nPosition = position;
        if (i == nGroupIndex)
            return true;
        found = static_cast<int>(i);
    }
    nGroupIndex = found;
    return found >= 0;
}
