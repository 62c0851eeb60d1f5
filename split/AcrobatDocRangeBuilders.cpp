// CAcrobatDoc: the split's range builders: every N pages, one output per
// bookmark between two levels, the resolution of page-selection rules, and
// the conversion of links to named destinations that runs before them.
#include "AcrobatDoc.h"

#include <algorithm>
#include <vector>

#include "AcrobatPage.h"
#include "BookmarkRecords.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "GroupOfPageRanges.h"
#include "LinkConversionCounts.h"
#include "LinkOperations.h"
#include "LinkUpdateScope.h"
#include "PageElementKinds.h"
#include "RegularExpression.h"
#include "TextInAreaRequest.h"
#include "WordFinder.h"
#include "internal/RuleText.h"

#include "host/Host.h"

namespace {

using splitengine::kAllPagesOptions;
using splitengine::kSplitWordFinderFlags;
using splitengine::RuleText;

bool CompileQuery(CRegularExpression& expression, const CTextSearchQuery& query)
{
    return expression.CompileQuerySpaceDelimited(query.m_strPattern, query.m_bUseRegExp, query.m_bWholeWords,
                                                 query.m_bMatchCase);
}

// What one page offers the rules tested on it, each taken once.
struct PageFacts {
    CAcrobatPage page;
    bool bHasPage = false;
    // A flag of its own, because empty text is a valid result: testing the text instead would read
    // a page without words again for each rule.
    bool bTextTaken = false;
    CString text;
    // Set only after the kinds were collected, so a failed collection is tried again by the next
    // rule that needs them.
    bool bKindsTaken = false;
    CPageElementKinds kinds;
};

// Tests the page against one enabled, defined rule, appending the page to
// its found pages on a match.
void TestRule(CPageAttributeQuery& rule, int nPageIndex, PageFacts& facts, host::PDWordFinder finder)
{
    int target = rule.m_nTarget;
    // A single-page rule is a set-of-pages rule that stops at its first match: once a page is
    // found, later pages are not tested.
    if (target == kQuerySinglePage) {
        if (!rule.m_arrFoundPages.IsEmpty())
            return;
        target = kQuerySetOfPages;
    }
    switch (target) {
    case kQuerySetOfPages:
    case kQueryPageRange: {
        // The found pages of a page-range rule alternate between start and end, so an even count
        // means a start is wanted next. Starts on pages 2 and 7 with ends on 5 and 9 give 2, 5, 7,
        // 9. One call tests only one of the two queries, so a page taken as a start is not also
        // tested as the end.
        const bool bStart = target == kQuerySetOfPages || rule.m_arrFoundPages.GetSize() % 2 == 0;
        CRegularExpression expression;
        if (!CompileQuery(expression, bStart ? rule.m_FirstPageQuery : rule.m_LastPageQuery))
            return;
        if (!facts.bTextTaken) {
            // Every text rule on this page reads the text taken for the first.
            facts.text = RuleText(facts.page, finder, rule.m_FirstPageQuery, false);
            facts.bTextTaken = true;
        }
        if (expression.IsMatch(facts.text, 0))
            rule.m_arrFoundPages.Add(nPageIndex);
        return;
    }
    case kQueryPagesWithElements: {
        if (!facts.bKindsTaken) {
            if (!facts.bHasPage || !facts.page.CollectElementKinds(facts.kinds))
                return;
            facts.bKindsTaken = true;
        }
        // Every listed kind has to occur on the page at least once; the first one absent rules the
        // page out.
        for (INT_PTR k = 0; k < rule.m_arrAttributes.GetSize(); ++k)
            if (facts.kinds.GetCount(static_cast<int>(rule.m_arrAttributes[k])) < 1)
                return;
        rule.m_arrFoundPages.Add(nPageIndex);
        return;
    }
    default:
        return;
    }
}

// The ranges a resolved rule range stands for, appended to the group.
void AddFoundRanges(const CRangeOfPages& range, CGroupOfPageRanges& group)
{
    const CPageAttributeQuery& rule = *range.m_Query;
    const INT_PTR found = rule.m_arrFoundPages.GetSize();
    switch (rule.m_nTarget) {
    case kQuerySinglePage:
    case kQuerySetOfPages:
    case kQueryPagesWithElements:
        for (INT_PTR k = 0; k < found; ++k)
            group.AddRange(rule.m_arrFoundPages[k], 1, kAllPagesOptions);
        // Each found page is a range of its own, so the pad is decided on their total and put on
        // the last range alone. With three found pages one blank follows the third; a flag on each
        // range would ask for a blank after every page.
        if (range.m_bPadToEvenNumberOfPages && found % 2 != 0 && !group.m_arrRanges.IsEmpty())
            group.m_arrRanges[group.m_arrRanges.GetSize() - 1].m_bPadToEvenNumberOfPages = true;
        return;
    case kQueryPageRange:
        // Takes the found pages in pairs of start and end. A start whose end was never found is
        // dropped: 2, 5, 7 gives only the range from 2 to 5.
        for (INT_PTR k = 0; k + 1 < found; k += 2) {
            const int start = rule.m_arrFoundPages[k];
            const int end = rule.m_arrFoundPages[k + 1];
            // For start 2 and end 5 this is four pages, or three when the end page is excluded.
            const int count = rule.m_bExcludeLastPage ? end - start : end - start + 1;
            if (count <= 0)
                continue;
            group.AddRange(start, count, kAllPagesOptions);
            // AddRange takes no pad setting, so it is put on the range just appended; each found
            // range is padded by itself.
            group.m_arrRanges[group.m_arrRanges.GetSize() - 1].m_bPadToEvenNumberOfPages =
                range.m_bPadToEvenNumberOfPages;
        }
        return;
    default:
        return;
    }
}

// The text under a link's rectangle (page space), for the name of the
// destination the link is given.
bool ReadLinkText(host::PDDoc doc, host::PDWordFinder finder, int nPageIndex, const host::ASFixedRect& rect,
                  CString& text, void*)
{
    CAcrobatDoc wrapper(doc, DocOwnership::Wrap);
    CAcrobatPage page;
    host::ASFixedRect view;
    // The link's rectangle arrives in page space, while the text request below is given the view
    // rectangle.
    if (!wrapper.AcquirePage(page, nPageIndex) || !page.PageToViewRect(rect, view))
        return false;
    CTextInAreaRequest request;
    request.wordFinder = finder;
    request.area = view;
    request.bUseArea = true;
    page.GetTextInArea(request);
    text = request.text;
    return true;
}

bool IsActiveRule(const CRangeOfPages& range)
{
    // An enabled rule that is not defined is never tested, so it finds no pages and its range adds
    // nothing when the groups are resolved.
    return range.m_Query->m_bEnable && range.m_Query->IsDefined();
}

}  // namespace

bool CAcrobatDoc::BuildEqualPageRanges(CArray<CGroupOfPageRanges>& groups, int nPagesPerOutput, int nOptions)
{
    // Zero pages per output would make the loop below run forever, as nothing would be taken from
    // the pages left. The groups are still untouched on this return.
    if (!HasDocument() || nPagesPerOutput < 1)
        return false;
    groups.RemoveAll();
    const int pageCount = GetNumPages();
    // Counted down from the pages left, so a huge N cannot overflow.
    for (int start = 0, left = pageCount; left > 0;) {
        // The last output takes what remains: 10 pages at 4 per output give ranges of 4, 4 and 2
        // pages, starting at 0, 4 and 8.
        const int count = std::min(nPagesPerOutput, left);
        CGroupOfPageRanges group;
        group.AddRange(start, count, nOptions);
        groups.Add(group);
        start += count;
        left -= count;
    }
    return true;
}

// Appends to the groups without clearing them. A document without bookmarks is a success that adds
// nothing.
bool CAcrobatDoc::CollectBookmarkInfo(int nLowLevel, int nHighLevel, CArray<CGroupOfPageRanges>& groups)
{
    if (nLowLevel < 0 || nHighLevel < 0 || !HasDocument())
        return false;
    if (!HasBookmarks())
        return true;
    ResetBookmarkWalkCounters();
    CBookmarkInfoList list;
    if (!BuildBookmarkPathTitles(*this, "", GetRootBookmark(), list, 0, std::max(nLowLevel, nHighLevel), false))
        return false;
    if (list.GetCount() == 0)
        return true;

    std::vector<CBookmarkInfo> records;
    records.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        records.push_back(list.GetNext(position));
    bool bOutOfOrder = false;
    for (size_t k = 1; k < records.size() && !bOutOfOrder; ++k)
        bOutOfOrder = records[k].m_nFirstPage < records[k - 1].m_nFirstPage;
    // The last pages are worked out from each record's neighbour, which needs ascending first
    // pages. Records sharing a page keep their sequence order.
    if (bOutOfOrder)
        std::stable_sort(records.begin(), records.end(), [](const CBookmarkInfo& a, const CBookmarkInfo& b) {
            if (a.m_nFirstPage != b.m_nFirstPage)
                return a.m_nFirstPage < b.m_nFirstPage;
            return a.m_nSequence < b.m_nSequence;
        });

    // A record ends before the next record's page, or on its own page when
    // the next one shares it; the last one ends on the last page.
    int next = GetNumPages();
    // Walks backwards so that each record sees the first page of the one after it. In a 10-page
    // document, first pages 0, 3, 3, 7 get the last pages 2, 3, 6, 9.
    for (size_t k = records.size(); k-- > 0;) {
        CBookmarkInfo& record = records[k];
        record.m_nLastPage = next == record.m_nFirstPage ? next : next - 1;
        next = record.m_nFirstPage;
    }

    // Marked records join the group of the unmarked record they belong to;
    // index them by group number once.
    std::vector<std::pair<int, size_t>> marked;
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k].m_bMarked)
            marked.emplace_back(records[k].m_nGroupNumber, k);
    // A stable sort by group number alone keeps the members of one group in page order.
    std::stable_sort(marked.begin(), marked.end(),
                     [](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) { return a.first < b.first; });

    for (CBookmarkInfo& record : records) {
        // Levels are filtered only now, after the last pages are set, so a collected bookmark
        // outside the wanted levels still ends the range of the one before it. With the low level
        // above the high one, no record passes.
        if (record.m_bMarked || record.m_nLevel < nLowLevel || record.m_nLevel > nHighLevel)
            continue;
        CGroupOfPageRanges group;
        const int count = record.m_nLastPage - record.m_nFirstPage + 1;
        if (record.m_nFirstPage >= 0 && record.m_nLastPage >= 0 && count >= 1)
            group.AddRange(record.m_nFirstPage, count, kAllPagesOptions);
        else
            record.m_nFirstPage = -1;
        group.m_strFilename = record.m_strPath;
        group.m_strTitle = record.m_strTitle;
        // The comparison looks at the group number only, so the search lands on the first marked
        // record of the group and the zero index plays no part.
        auto it = std::lower_bound(marked.begin(), marked.end(), std::make_pair(record.m_nGroupNumber, size_t(0)),
                                   [](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) {
                                       return a.first < b.first;
                                   });
        for (; it != marked.end() && it->first == record.m_nGroupNumber; ++it) {
            const CBookmarkInfo& member = records[it->second];
            const int memberCount = member.m_nLastPage - member.m_nFirstPage + 1;
            if (member.m_nFirstPage >= 0 && member.m_nLastPage >= 0 && memberCount > 0)
                group.AddRange(member.m_nFirstPage, memberCount, kAllPagesOptions);
        }
        // A bookmark without a usable page still makes an output when marked records of its group
        // supply pages; only a group with no range at all is left out.
        if (!group.m_arrRanges.IsEmpty())
            groups.Add(group);
    }
    return true;
}

// Works in three steps: old finds are cleared, one pass over the pages tests all active rules, and
// the groups are rebuilt with the found pages in place of the rules. Without an enabled rule the
// groups stay as they are.
bool CAcrobatDoc::BuildRangesFromSearchRules(CArray<CGroupOfPageRanges>& groups, int nFirstPage, int nLastPage)
{
    if (!HasDocument() || groups.IsEmpty())
        return false;
    bool bAnyRule = false;
    for (INT_PTR g = 0; g < groups.GetSize() && !bAnyRule; ++g)
        for (INT_PTR r = 0; r < groups[g].m_arrRanges.GetSize() && !bAnyRule; ++r)
            bAnyRule = groups[g].m_arrRanges[r].m_Query->m_bEnable;
    if (!bAnyRule)
        return true;

    const int pageCount = GetNumPages();
    const int first = std::max(nFirstPage, 0);
    if (pageCount < first)
        return true;
    // A negative last page means the end of the document, and a larger one is cut back to it: with
    // 10 pages, both -1 and 50 give 9.
    const int last = std::min(nLastPage < 0 ? pageCount - 1 : nLastPage, pageCount - 1);

    // Finds left from an earlier run would stop a single-page rule at once and could make a
    // page-range rule begin by looking for an end.
    for (CGroupOfPageRanges& group : groups)
        for (CRangeOfPages& range : group.m_arrRanges)
            if (!range.m_Query->m_arrFoundPages.IsEmpty())
                range.m_Query.Edit().m_arrFoundPages.RemoveAll();

    {
        // Errors raised inside reach the caller's frame; the finder and the
        // progress operation end on the way out.
        CDocumentProgress progress(*this);
        progress.SetDuration(pageCount);
        progress.SetTextFromLanguage("IDS_SEARCHING_PAGES_");
        CWordFinder finder(GetPDDoc(), kSplitWordFinderFlags);
        const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
        for (int i = first; i <= last; ++i) {
            progress.SetValue(i);
            // A cancel leaves by raising an error. The groups keep their ranges then, since they
            // are replaced only after the whole scan.
            cancel.RaiseWhenCancelled();
            // Built anew for each page and shared by all rules tested on it, so text and element
            // kinds never carry over to the next page.
            PageFacts facts;
            facts.bHasPage = AcquirePage(facts.page, i);
            for (CGroupOfPageRanges& group : groups)
                for (CRangeOfPages& range : group.m_arrRanges)
                    if (IsActiveRule(range))
                        TestRule(range.m_Query.Edit(), i, facts, finder.Get());
        }
    }

    CArray<CGroupOfPageRanges> resolved;
    for (const CGroupOfPageRanges& group : groups) {
        // The copy keeps the group's name, title and other settings; only its ranges are built
        // again, in their old order.
        CGroupOfPageRanges copy = group;
        copy.m_arrRanges.RemoveAll();
        for (const CRangeOfPages& range : group.m_arrRanges) {
            if (!range.m_Query->m_bEnable)
                copy.m_arrRanges.Add(range);
            else
                AddFoundRanges(range, copy);
        }
        // A group whose rules found nothing is dropped, so later groups move up and the result can
        // even be empty while the method returns true.
        if (!copy.m_arrRanges.IsEmpty())
            resolved.Add(copy);
    }
    groups.RemoveAll();
    groups.Append(resolved);
    return true;
}

bool CAcrobatDoc::ConvertLinksToNamedDestinations(const CLinkUpdateScope& scope, CLinkConversionCounts& counts)
{
    // Cleared before any check, so a failed call does not leave the caller with counts from an
    // earlier one.
    counts = CLinkConversionCounts();
    if (!HasDocument())
        return false;
    CWordFinder finder(GetPDDoc(), kSplitWordFinderFlags);
    CLinkConversionContext context;
    context.wordFinder = finder.Get();
    context.doc = GetPDDoc();
    context.readText = &ReadLinkText;
    context.pErrors = &GetErrors();
    // Starts as false because an error raised during the visit ends the frame before the
    // assignment.
    bool ok = false;
    const host::FrameResult result = host::RunInFrame(
        [&] { ok = VisitLinkAnnotations(scope, &ConvertLinkToNamedDestination, nullptr, &context); });
    // Copied whether or not the visit succeeded, so after a failure the caller still learns what
    // the context had counted until then.
    counts.nGoToLinks = context.nGoToLinks;
    counts.nConverted = context.nConverted;
    counts.nAlreadyNamed = context.nAlreadyNamed;
    return result.Succeeded() && ok;
}
