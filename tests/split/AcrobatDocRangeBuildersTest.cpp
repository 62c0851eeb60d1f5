// The split's range builders on small generated documents: equal pages,
// bookmark levels (with marked groups) and page-selection rules.
#include "SplitEngineTestSupport.h"

#include "GroupOfPageRanges.h"
#include "LinkConversionCounts.h"
#include "LinkUpdateScope.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PdfFactory;

using splittest::DescribeGroups;

class AcrobatDocRangeBuildersTest : public splittest::EngineTest {};

TEST_F(AcrobatDocRangeBuildersTest, EqualPagesLeaveTheRemainderLast)
{
    // Page indexes given to PdfFactory are zero-based, while DescribeGroups prints one-based
    // pages, so this document reads as pages 1-10.
    CAcrobatDoc doc(MakePdf("ten.pdf", PdfFactory(10)).c_str());
    struct Case {
        int n;
        // With n = 4, ten pages fill two groups of four and leave two pages, 9-10, for the last
        // group. An n at or above the page count gives one group. The largest int is included
        // because adding it to a page index would overflow.
        const char* expected;
    } cases[] = {{4, "1-4 | 5-8 | 9-10"}, {10, "1-10"}, {25, "1-10"}, {1, "1-1 | 2-2 | 3-3 | 4-4 | 5-5 | 6-6 | 7-7 | 8-8 | 9-9 | 10-10"},
                 {2147483647, "1-10"}};
    for (const Case& c : cases) {
        CGroupOfPageRangesArray groups;
        // The array goes in with one default group already in it. The expected strings show no
        // trace of that group as an extra output.
        groups.Add(CGroupOfPageRanges());
        ASSERT_TRUE(doc.BuildEqualPageRanges(groups, c.n, 0)) << c.n;
        EXPECT_EQ(DescribeGroups(groups), c.expected) << c.n;
    }
    CGroupOfPageRangesArray groups;
    // A group size of 0 cannot advance through the pages, so it must be refused. The next call is
    // refused for another reason: its document was never opened.
    EXPECT_FALSE(doc.BuildEqualPageRanges(groups, 0, 0));
    EXPECT_FALSE(CAcrobatDoc().BuildEqualPageRanges(groups, 3, 0));
}

TEST_F(AcrobatDocRangeBuildersTest, BookmarksEndBeforeTheNextOneAndShareTheirPage)
{
    CAcrobatDoc doc(MakePdf("marks.pdf", PdfFactory(10)
                                             .AddBookmark("A", 0)
                                             .AddBookmark("B", 4)
                                             .AddBookmark("C", 4)
                                             .AddBookmark("D", 7))
                        .c_str());
    CGroupOfPageRangesArray groups;
    ASSERT_TRUE(doc.CollectBookmarkInfo(1, 1, groups));
    // A starts on page 1 and stops before B's page 5, giving 1-4. B and C both start on page 5: B
    // keeps that single page, and C starts there too and runs up to the page before D, giving 5-7.
    // Page 5 therefore appears in two outputs.
    EXPECT_EQ(DescribeGroups(groups), "1-4:A | 5-5:B | 5-7:C | 8-10:D");
    EXPECT_EQ(std::string(groups[1].m_strTitle), "B");
    EXPECT_FALSE(doc.CollectBookmarkInfo(-1, 1, groups));
}

TEST_F(AcrobatDocRangeBuildersTest, LowerLevelsBoundTheOutputsAndMarkedGroupsJoin)
{
    // Levels 2..2: pages before the first child belong to no output.
    CAcrobatDoc doc(MakePdf("levels.pdf", PdfFactory(10)
                                              .AddBookmark("Top", 0)
                                              .AddBookmark("One", 2, 1)
                                              .AddBookmark("Two", 5, 1))
                        .c_str());
    CGroupOfPageRangesArray groups;
    ASSERT_TRUE(doc.CollectBookmarkInfo(2, 2, groups));
    // One starts on page 3 and ends before Two's page 6, and Two runs to the end of the document.
    // Each title carries its parent's title in front, joined by a backslash.
    EXPECT_EQ(DescribeGroups(groups), "3-5:Top\\One | 6-10:Top\\Two");

    // "<Name\>" keeps the bookmark's descendants in its output.
    CAcrobatDoc marked(MakePdf("marked.pdf", PdfFactory(10)
                                                 .AddBookmark("Intro", 0)
                                                 .AddBookmark("<Chapter\\>", 1)
                                                 .AddBookmark("Inner", 3, 1)
                                                 .AddBookmark("Next", 6))
                           .c_str());
    // Clearing the array keeps the first document's groups out of the second description.
    groups.RemoveAll();
    ASSERT_TRUE(marked.CollectBookmarkInfo(1, 2, groups));
    // Chapter's own pages are 2-3 and Inner's are 4-6. The marker joins both as two ranges of one
    // group instead of giving Inner its own output, although level 2 was asked for. The angle
    // brackets and the backslash are dropped from the name.
    EXPECT_EQ(DescribeGroups(groups), "1-1:Intro | 2-3,4-6:Chapter | 7-10:Next");
}

TEST_F(AcrobatDocRangeBuildersTest, SearchRulesBecomeThePagesTheyFind)
{
    PdfFactory factory(10);
    factory.SetPageText(2, "Invoice 17").SetPageText(5, "Invoice 18").SetPageText(3, "Start here");
    factory.SetPageText(6, "Stop here").SetPageText(8, "Invoice 19");
    CAcrobatDoc doc(MakePdf("rules.pdf", factory).c_str());

    // Builds a group holding one range whose pages are still unknown: the enabled query decides
    // them when the rules are run. The last pattern matters just for kQueryPageRange, so the other
    // cases pass an empty one.
    auto ruleGroup = [](int target, const char* first, const char* last, bool pad, bool excludeLast) {
        CGroupOfPageRanges group;
        CRangeOfPages range;
        range.m_Query.Edit().m_bEnable = true;
        range.m_Query.Edit().m_nTarget = target;
        range.m_Query.Edit().m_FirstPageQuery.m_strPattern = first;
        range.m_Query.Edit().m_LastPageQuery.m_strPattern = last;
        range.m_Query.Edit().m_bExcludeLastPage = excludeLast;
        range.m_bPadToEvenNumberOfPages = pad;
        group.m_arrRanges.Add(range);
        return group;
    };
    CGroupOfPageRangesArray groups;
    groups.Add(ruleGroup(kQuerySinglePage, "Invoice", "", false, false));
    groups.Add(ruleGroup(kQuerySetOfPages, "Invoice", "", true, false));
    groups.Add(ruleGroup(kQueryPageRange, "Start", "Stop", false, false));
    groups.Add(ruleGroup(kQueryPageRange, "Start", "Stop", false, true));
    groups.Add(ruleGroup(kQuerySetOfPages, "Nowhere", "", false, false));
    CGroupOfPageRanges plain;
    plain.AddRange(0, 2, 0);
    groups.Add(plain);
    // Six groups go in and five come out, because the group searching for "Nowhere" finds no page
    // and disappears. The plain group has no enabled query and keeps its pages 1-2.
    ASSERT_TRUE(doc.BuildRangesFromSearchRules(groups, 0, -1));
    // "Invoice" is on pages 3, 6 and 9. The single-page rule takes the first of them, and the set
    // rule takes all three and keeps its padding flag. Start on page 4 and Stop on page 7 give
    // 4-7, or 4-6 when the last page is excluded.
    EXPECT_EQ(DescribeGroups(groups), "3-3 | 3-3,6-6,9-9+pad | 4-7 | 4-6 | 1-2");
}

TEST_F(AcrobatDocRangeBuildersTest, PageRangeRulesPairStartsWithLaterEnds)
{
    // A page matching both the start and the end text begins a range only.
    PdfFactory factory(8);
    factory.SetPageText(2, "Section").SetPageText(5, "Section");
    CAcrobatDoc doc(MakePdf("pairs.pdf", factory).c_str());
    CGroupOfPageRanges group;
    CRangeOfPages range;
    range.m_Query.Edit().m_bEnable = true;
    range.m_Query.Edit().m_nTarget = kQueryPageRange;
    range.m_Query.Edit().m_FirstPageQuery.m_strPattern = "Section";
    range.m_Query.Edit().m_LastPageQuery.m_strPattern = "Section";
    group.m_arrRanges.Add(range);
    CGroupOfPageRangesArray groups;
    groups.Add(group);
    ASSERT_TRUE(doc.BuildRangesFromSearchRules(groups, 0, -1));
    // Pages 3 and 6 match both patterns. Page 3 opens the range but cannot close it too, so page 6
    // closes it. The result is one range, not 3-3 and 6-6.
    EXPECT_EQ(DescribeGroups(groups), "3-6");
    CGroupOfPageRangesArray none;
    EXPECT_FALSE(doc.BuildRangesFromSearchRules(none, 0, -1));
}

TEST_F(AcrobatDocRangeBuildersTest, LinksGetNamedDestinationsCalledAfterTheirText)
{
    PdfFactory factory(3);
    // The link on the first page leads to page index 2. Its rectangle has to cover the text "Go",
    // since the new destination takes its name from there.
    factory.SetPageText(0, "Go").AddLink(0, 2, 50, 700, 300, 760);
    CAcrobatDoc doc(MakePdf("links.pdf", factory).c_str());
    CLinkConversionCounts counts;
    ASSERT_TRUE(doc.ConvertLinksToNamedDestinations(CLinkUpdateScope(), counts));
    EXPECT_EQ(counts.nGoToLinks, 1);
    EXPECT_EQ(counts.nConverted, 1);
    // Starting at -1 means that the 2 checked below can come only from the lookup.
    int page = -1;
    EXPECT_TRUE(doc.FindPageByNamedDestination("Go", page));
    EXPECT_EQ(page, 2);
}

}  // namespace
