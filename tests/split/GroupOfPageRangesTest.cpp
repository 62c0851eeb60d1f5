/*
 * Checks how a group of page ranges maps positions to pages and back, merges and sorts its ranges,
 * keeps string properties and survives a trip through a cabinet. Pages are 0-based in the ranges
 * and 1-based in the range text. A position counts the pages the ranges really yield, in the order
 * they were added, so the options of each range decide both the count and the direction. The
 * cabinet tests also pin what a group holds after a failed read.
 */
#include "GroupOfPageRanges.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace AX = host::ASExtra;

// The ranges as (first, last) pairs of 0-based pages.
std::vector<std::pair<int, int>> Spans(const CGroupOfPageRanges& group)
{
    std::vector<std::pair<int, int>> spans;
    for (const CRangeOfPages& range : group.m_arrRanges)
        spans.emplace_back(range.m_nFirstPage, range.m_nLastPage);
    return spans;
}

using Spans_t = std::vector<std::pair<int, int>>;

TEST(GroupOfPageRangesTest, PositionsWalkTheRangesInOrder)
{
    CGroupOfPageRanges group;
    group.AddRange(10, 3, 0);                   // 10, 11, 12
    group.AddRange(0, 4, kRangeReverseOrder);   // 3, 2, 1, 0
    // Odd and even refer to 1-based numbers, so 0-based 20 is page 21 and counts as odd. Six
    // requested pages, 20 to 25, yield three.
    group.AddRange(20, 6, kRangeOddPages);      // 20, 22, 24
    EXPECT_EQ(group.GetPositionOfPage(11), 1);
    EXPECT_EQ(group.GetPositionOfPage(3), 3);
    EXPECT_EQ(group.GetPositionOfPage(0), 6);
    // Three pages of the first range and four of the second come before, then 20 is at 7 and 22 at
    // 8.
    EXPECT_EQ(group.GetPositionOfPage(22), 8);
    EXPECT_EQ(group.GetPositionOfPage(21), -1);
    EXPECT_EQ(group.GetPageAt(0), 10);
    EXPECT_EQ(group.GetPageAt(3), 3);
    EXPECT_EQ(group.GetPageAt(9), 24);
    EXPECT_EQ(group.GetPageAt(10), -1);
    EXPECT_EQ(group.GetPageAt(-1), -1);
    // The sum of the counts as given: 3 + 4 + 6.
    EXPECT_EQ(group.GetRequestedPageCount(), 13);  // requested, not actual
    // What a document of so many pages gives of them.
    EXPECT_EQ(group.GetPageCountWithin(100), 10);
    // A document of 23 pages ends at 0-based 22, so only 24 drops out. With 11 pages the first
    // range keeps just page 10, the second all four and the third none, which makes 5.
    EXPECT_EQ(group.GetPageCountWithin(23), 9);
    EXPECT_EQ(group.GetPageCountWithin(11), 5);
    EXPECT_EQ(group.GetPageCountWithin(0), 0);
    // The text takes the first range's first page and the last range's last page, not the smallest
    // page of the group, which would give 1 here.
    EXPECT_EQ(group.GetPageRangeText(), "From_11_To_25");

    CGroupOfPageRanges single;
    EXPECT_EQ(single.GetPageRangeText(), "NoPages");
    single.AddRange(2, 3, 0);
    EXPECT_EQ(single.GetPageRangeText(), "From_3_To_5");
}

TEST(GroupOfPageRangesTest, CurrentGroupWinsElseTheLastThatTakesThePage)
{
    CGroupOfPageRangesArray groups;
    groups.SetSize(2);
    groups[0].AddRange(0, 10, 0);
    groups[1].AddRange(5, 10, 0);
    // The index goes in as the current group and comes out as the group found; the position is
    // relative to that group.
    int position = -1, index = 0;
    EXPECT_TRUE(FindGroupContainingPage(groups, 7, position, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(position, 7);
    // With no current group the later one wins: page 7 is third in 5 to 14, so its position is 2.
    index = -1;
    EXPECT_TRUE(FindGroupContainingPage(groups, 7, position, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(position, 2);
    // Group 1 starts at page 5 and cannot take page 2, so the search falls back to group 0.
    index = 1;
    EXPECT_TRUE(FindGroupContainingPage(groups, 2, position, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(FindGroupContainingPage(groups, 40, position, index));
    EXPECT_EQ(index, -1);
}

TEST(GroupOfPageRangesTest, MergesOnlyRangesThatContinueEachOther)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> ranges;  // start, count, options
        Spans_t expected;
    };
    // Spans show the pages a range yields, not those requested: 5 to 9 with the odd option gives 6
    // and 8, hence {6, 8}. Two odd ranges over 0 to 3 and 4 to 7 give 0, 2 and 4, 6, which
    // continue each other and become {0, 6}.
    const Case cases[] = {
        {"adjacent", {{0, 5, 0}, {5, 5, 0}}, {{0, 9}}},
        {"three in a row", {{0, 2, 0}, {2, 2, 0}, {4, 2, 0}}, {{0, 5}}},
        {"gap", {{0, 5, 0}, {6, 4, 0}}, {{0, 4}, {6, 9}}},
        {"different options", {{0, 5, 0}, {5, 5, kRangeOddPages}}, {{0, 4}, {6, 8}}},
        {"odd pages", {{0, 4, kRangeOddPages}, {4, 4, kRangeOddPages}}, {{0, 6}}},
        // Reversed ranges keep their page order: 9..5 then 4..0 is 9..0.
        {"reversed, descending", {{5, 5, kRangeReverseOrder}, {0, 5, kRangeReverseOrder}}, {{0, 9}}},
        {"reversed, ascending", {{0, 5, kRangeReverseOrder}, {5, 5, kRangeReverseOrder}}, {{0, 4}, {5, 9}}},
    };
    for (const Case& c : cases) {
        CGroupOfPageRanges group;
        for (const std::vector<int>& r : c.ranges)
            group.AddRange(r[0], r[1], r[2]);
        // Merging may change how the ranges are stored but not which page sits at which position.
        // Ten positions cover the longest case; past the end of a shorter one both sides read -1.
        std::vector<int> before;
        for (int k = 0; k < 10; ++k)
            before.push_back(group.GetPageAt(k));
        group.MergeAdjacentRanges();
        EXPECT_EQ(Spans(group), c.expected) << c.name;
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(group.GetPageAt(k), before[k]) << c.name << " position " << k;
    }
}

TEST(GroupOfPageRangesTest, MergingKeepsWatermarksAndPadding)
{
    CGroupOfPageRanges group;
    group.AddRange(0, 5, kRangeWatermark);
    group.AddRange(5, 5, kRangeWatermark);
    group.m_arrRanges[0].m_strWatermark = "DRAFT";
    group.m_arrRanges[1].m_strWatermark = "FINAL";
    // The ranges are adjacent and have equal options, so only the watermark text keeps them apart.
    group.MergeAdjacentRanges();
    EXPECT_EQ(group.m_arrRanges.GetSize(), 2);
    group.m_arrRanges[1].m_strWatermark = "DRAFT";
    // Now the texts agree but the font size differs, which is enough to block the merge.
    group.m_arrRanges[1].m_nWatermarkFontSize = 20;
    group.MergeAdjacentRanges();
    EXPECT_EQ(group.m_arrRanges.GetSize(), 2);
    group.m_arrRanges[1].m_nWatermarkFontSize = 45;
    group.MergeAdjacentRanges();
    ASSERT_EQ(group.m_arrRanges.GetSize(), 1);
    EXPECT_EQ(group.m_arrRanges[0].m_strWatermark, "DRAFT");
    // The merged range must carry the new count, 5 + 5, or later positions would be off.
    EXPECT_EQ(group.m_arrRanges[0].m_nNumActualPages, 10);

    // Pages found by a rule, the last one padded: padding after page 4 stays
    // where it is planned.
    CGroupOfPageRanges found;
    // Odd and even together accept each page, so these single pages form a run that could merge
    // whole.
    for (int page : {2, 3, 4})
        found.AddRange(page, 1, kRangeOddPages | kRangeEvenPages);
    found.m_arrRanges[2].m_bPadToEvenNumberOfPages = true;
    found.MergeAdjacentRanges();
    // Pages 2 and 3 merge; page 4 stays alone because its padding flag differs from theirs.
    EXPECT_EQ(Spans(found), (Spans_t{{2, 3}, {4, 4}}));
    EXPECT_TRUE(found.m_arrRanges[1].m_bPadToEvenNumberOfPages);
}

TEST(GroupOfPageRangesTest, SortKeepsTheLongestRangeOfEachFirstPage)
{
    CGroupOfPageRanges group;
    // The short range comes first on purpose: the longer one must win by length, not by order of
    // adding.
    group.AddRange(5, 1, 0);
    group.AddRange(5, 5, 0);
    group.AddRange(0, 4, 0);
    group.SortRangesAndRemoveDuplicates();
    EXPECT_EQ(Spans(group), (Spans_t{{0, 3}, {5, 9}}));
}

TEST(GroupOfPageRangesTest, PropertyFlagsCountOnlyAnExactYes)
{
    CGroupOfPageRanges group;
    EXPECT_FALSE(group.IsEmailEnabled());
    group.SetEmailEnabled(true);
    group.SetOverwriteDocInfo(false);
    // The comparison is case-sensitive: "Yes" reads as false, while "yes" below reads as true.
    group.SetProperty(GROUP_PROP_EMAIL_GUI, "Yes");
    group.SetProperty(GROUP_PROP_COPY, "yes");
    EXPECT_TRUE(group.IsEmailEnabled());
    EXPECT_FALSE(group.GetOverwriteDocInfo());
    EXPECT_FALSE(group.GetEmailShowDialog());
    EXPECT_TRUE(group.GetCopyDocInfo());
    CString text;
    // Switching a flag off stores "no" instead of removing the property, so a lookup still finds
    // it.
    EXPECT_TRUE(group.LookupProperty(GROUP_PROP_OVERWRITE, text));
    EXPECT_EQ(text, "no");
    EXPECT_FALSE(group.GetEmailTo(text));
    group.SetEmailTo("a@example.org");
    // Setting a property again replaces its value; it does not append a second recipient.
    group.SetEmailTo("b@example.org");
    ASSERT_TRUE(group.GetEmailTo(text));
    EXPECT_EQ(text, "b@example.org");

    // Reset keeps the properties.
    group.m_strFilename = "x";
    group.AddRange(0, 1, 0);
    group.Reset();
    EXPECT_TRUE(group.m_arrRanges.IsEmpty());
    EXPECT_EQ(group.GetFileName(), "");
    EXPECT_TRUE(group.IsEmailEnabled());
}

// Supplies the cabinet m_cab that the tests below write, damage and read.
class GroupOfPageRangesCabinetTest : public splittest::HostTest {};

TEST_F(GroupOfPageRangesCabinetTest, GroupRoundTripKeepsRangesNamesAndProperties)
{
    CGroupOfPageRanges group = splittest::FilledGroup();
    group.m_arrRanges[1].m_nNumPages = 99;  // stale computed fields survive
    ASSERT_TRUE(group.SaveToCab(m_cab));
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumRanges", 0), 2);
    EXPECT_FALSE(host::IsNull(AX::CabGetCab(m_cab, "Range1")));
    CGroupOfPageRanges back;
    // A property held before the read must be gone afterwards, since loading replaces the map and
    // does not add to it.
    back.SetProperty("stale", "x");
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, group));
    // Computed counts come back as stored; they are not worked out again from the changed page
    // count.
    EXPECT_EQ(back.m_arrRanges[1].m_nNumActualPages, 3);
}

TEST_F(GroupOfPageRangesCabinetTest, GroupReadStopsAtTheFirstBadRange)
{
    CGroupOfPageRanges group = splittest::FilledGroup();
    group.AddRange(7, 2, 0);
    ASSERT_TRUE(group.SaveToCab(m_cab));
    // Range0 and Range2 stay readable. The read must not skip the gap, so one range is left and
    // Range2 is never reached.
    AX::CabRemove(m_cab, "Range1");
    CGroupOfPageRanges back;
    back.SetProperty("kept", "yes");
    EXPECT_FALSE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_arrRanges.GetSize(), 1);
    // The file name is there although the read failed, so it is taken before the ranges.
    EXPECT_EQ(back.m_strFilename, group.m_strFilename);
    EXPECT_TRUE(back.IsPropertySet("kept"));  // properties not read

    // A rule with too many kinds fails the range and the group.
    ASSERT_TRUE(group.SaveToCab(m_cab));
    // The first range fails this time, so the range left by the previous read must be gone as
    // well.
    AX::CabPutInt(AX::CabGetCab(AX::CabGetCab(m_cab, "Range0"), "Query"), "NumAttributes", 101);
    EXPECT_FALSE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(back.m_arrRanges.IsEmpty());

    AX::CabMakeEmpty(m_cab);
    // The count itself is refused, before a missing range could matter.
    AX::CabPutInt(m_cab, "NumRanges", 10001);
    EXPECT_FALSE(back.LoadFromCab(m_cab));
    // Zero ranges is a valid group, unlike a count that is too large.
    AX::CabPutInt(m_cab, "NumRanges", 0);
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_mapProperties.GetCount(), 0);  // an absent map reads empty
}

}  // namespace
