/*
 * Exercises page ranges from four sides: the fields computed from start, count and option bits,
 * the mapping between pages and positions, the texts that describe ranges and query rules, and the
 * cabinet form of both. Pages are zero-based in the fields and 1-based in parity and descriptions.
 * A range filled by hand needs ComputeActualPages before its computed fields or description are
 * read, while AddRange leaves them ready. Loading from a cabinet does not compute anew: stored
 * values come back as they were written.
 */
#include "RangeOfPages.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first row of fields is the input and the second the expected result. storedOptions is listed
// apart from options because computing may rewrite the option bits.
struct ComputeCase {
    int start, count, options;
    int storedOptions, first, last, actual, step;
};

TEST(RangeOfPagesTest, ComputesActualPagesForParityAndEmptyRanges)
{
    // Even pages of 0+10: page index 1 is 1-based 2, so the range runs 1, 3, 5, 7, 9 and counts (9
    // - 1) / 2 + 1 = 5. Reverse order leaves first, last and step as they are; direction is
    // applied at lookup. An empty range is marked by a first page above the last: 4+1 with even
    // pages gives 6 and 5, and 3+0 gives 4 and 3, numbers that fit 1-based counting.
    const ComputeCase cases[] = {
        // 1-based 1, 3, 5, 7, 9 and 2, 4, ..., 10.
        {0, 10, kRangeOddPages, kRangeOddPages, 0, 8, 5, 2},
        {0, 10, kRangeEvenPages, kRangeEvenPages, 1, 9, 5, 2},
        // Both parity bits mean all pages and are cleared.
        {0, 10, kRangeOddPages | kRangeEvenPages, 0, 0, 9, 10, 1},
        {2, 5, kRangeReverseOrder, kRangeReverseOrder, 2, 6, 5, 1},
        // 1-based page 5 is odd: no even page in the range.
        {4, 1, kRangeEvenPages, kRangeEvenPages, 6, 5, 0, 2},
        {3, 0, 0, 0, 4, 3, 0, 1},
    };
    for (const ComputeCase& c : cases) {
        CRangeOfPages range;
        range.m_nStartPage = c.start;
        range.m_nNumPages = c.count;
        range.m_nOptions = c.options;
        range.ComputeActualPages();
        // Names the row in the failure messages of the five checks that follow, since they share
        // the same source lines for all rows.
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.count << " options " << c.options);
        EXPECT_EQ(range.m_nOptions, c.storedOptions);
        EXPECT_EQ(range.m_nFirstPage, c.first);
        EXPECT_EQ(range.m_nLastPage, c.last);
        EXPECT_EQ(range.m_nNumActualPages, c.actual);
        EXPECT_EQ(range.m_nStep, c.step);
    }
}

TEST(RangeOfPagesTest, PositionsAndPagesRunBothWays)
{
    CGroupOfPageRanges group;
    group.AddRange(0, 10, kRangeReverseOrder);
    // Taken anew after each AddRange and dropped before the next one, because a growing CArray may
    // move its elements and leave an older reference dangling.
    const CRangeOfPages& reverse = group.m_arrRanges[0];
    EXPECT_EQ(reverse.GetPositionOfPage(9), 0);
    EXPECT_EQ(reverse.GetPageAt(0), 9);
    EXPECT_EQ(reverse.GetPositionOfPage(0), 9);
    // Ten pages have positions 0 to 9, so 10 is the first one past the end.
    EXPECT_EQ(reverse.GetPageAt(10), -1);
    EXPECT_EQ(reverse.GetPageAt(-1), -1);

    group.AddRange(0, 10, kRangeEvenPages);
    const CRangeOfPages& even = group.m_arrRanges[1];
    // Positions count the pages taken, not the pages spanned: index 5 is (5 - 1) / 2 = 2, and back
    // again position 4 is 1 + 4 * 2 = page 9.
    EXPECT_EQ(even.GetPositionOfPage(1), 0);
    EXPECT_EQ(even.GetPositionOfPage(5), 2);
    EXPECT_EQ(even.GetPositionOfPage(4), -1);  // 1-based 5 is odd
    // Index 11 has the right parity (1-based 12) and is refused because it lies past the last
    // page, 9.
    EXPECT_EQ(even.GetPositionOfPage(11), -1);
    EXPECT_EQ(even.GetPageAt(4), 9);

    group.AddRange(4, 1, kRangeEvenPages);
    const CRangeOfPages& none = group.m_arrRanges[2];
    EXPECT_EQ(none.m_nNumActualPages, 0);
    EXPECT_EQ(none.GetPageAt(0), -1);
    // Runs over indexes on both sides of the inverted bounds 6 and 5, so a lookup that trusted
    // just one bound would show up.
    for (int page = 0; page < 8; ++page)
        EXPECT_EQ(none.GetPositionOfPage(page), -1) << page;

    // A stored range may carry a step of 0: it takes no page.
    CRangeOfPages zeroStep;
    // Count and last page are made plausible and the step is left as a new range has it. The
    // lookups must therefore test the step itself before they divide by it.
    zeroStep.m_nNumActualPages = 3;
    zeroStep.m_nLastPage = 5;
    EXPECT_EQ(zeroStep.GetPositionOfPage(2), -1);
    EXPECT_EQ(zeroStep.GetPageAt(1), -1);
}

TEST(RangeOfPagesTest, AddRangeIgnoresNegativeStartAndEmptyCount)
{
    CGroupOfPageRanges group;
    // A negative start leaves the start at 0 instead of being stored, and with a count of 0 no
    // page is taken.
    group.AddRange(-3, 0, 0);
    const CRangeOfPages& range = group.m_arrRanges[0];
    EXPECT_EQ(range.m_nStartPage, 0);
    EXPECT_EQ(range.m_nNumPages, 0);
    EXPECT_EQ(range.m_nNumActualPages, 0);
    // Defaults of a new range.
    EXPECT_EQ(range.m_nTransparencyLevel, 50);
    EXPECT_TRUE(range.m_bWatermarkBehindText);
    EXPECT_EQ(range.m_nWatermarkFontSize, 45);
    // A range made in memory starts with this target; one read from a cabinet without a target
    // gets 0 instead, as the cabinet test below shows.
    EXPECT_EQ(range.m_Query->m_nTarget, kQuerySetOfPages);
}

TEST(RangeOfPagesTest, DescriptionsNamePagesOrderWatermarkAndRules)
{
    CRangeOfPages range;
    // The subtitle is put in front as it stands, so its colon and blank have to be part of the
    // text.
    range.m_strSubTitle = "Part A: ";
    range.m_nStartPage = 2;
    range.m_nNumPages = 5;
    range.m_nOptions = kRangeReverseOrder | kRangeWatermark;
    range.m_strWatermark = "DRAFT";
    range.ComputeActualPages();
    // Start 2 is shown as 2 + 1 = 3, and the end as 2 + 5 = 7.
    EXPECT_EQ(range.GetDescription(), "Part A: All Pages from 3 to 7 (5 pages), Reverse Order, Watermark: DRAFT");

    CRangeOfPages odd;
    odd.m_nNumPages = 1;
    odd.m_nOptions = kRangeOddPages | kRangeEvenPages;
    odd.ComputeActualPages();
    EXPECT_EQ(odd.GetDescription(), "All Pages from 1 to 1 (1 page)");
    // Assigned afresh because the computation before cleared both parity bits in m_nOptions.
    odd.m_nOptions = kRangeOddPages;
    odd.m_nNumPages = 4;
    odd.ComputeActualPages();
    // "from 1 to 4" comes from start and count, not from the pages taken: the last odd page is 3,
    // and the number in brackets counts just pages 1 and 3.
    EXPECT_EQ(odd.GetDescription(), "Odd Pages from 1 to 4 (2 pages)");
    odd.m_nOptions = kRangeEvenPages | kRangeWatermark;  // watermark without text is not named
    odd.ComputeActualPages();
    EXPECT_EQ(odd.GetDescription(), "Even Pages from 1 to 4 (2 pages)");

    // An enabled rule describes the range alone, subtitle left out.
    range.m_Query.Edit().m_bEnable = true;
    range.m_Query.Edit().m_nTarget = kQueryPageRange;
    range.m_Query.Edit().m_FirstPageQuery.m_strPattern = "Invoice";
    range.m_Query.Edit().m_LastPageQuery.m_strPattern = "Total";
    // Order and watermark are still set in this range, yet neither they nor the page numbers
    // appear once the rule is enabled.
    EXPECT_EQ(range.GetDescription(), "Query Page Range Matching \"Invoice\" And \"Total\"");
}

TEST(RangeOfPagesTest, RuleDescriptionsAndDefinitionByTarget)
{
    // A new rule already targets a set of pages, so one pattern is enough to define it.
    CPageAttributeQuery query;
    query.m_FirstPageQuery.m_strPattern = "Summary";
    EXPECT_EQ(query.GetDescription(), "Query Set of Pages Matching \"Summary\"");
    EXPECT_TRUE(query.IsDefined());
    query.m_nTarget = kQuerySinglePage;
    EXPECT_EQ(query.GetDescription(), "Query Single Page Matching \"Summary\"");
    query.m_nTarget = kQueryPageRange;
    EXPECT_FALSE(query.IsDefined());  // no last pattern
    // For this target the patterns do not count: "Summary" is still set, and the rule becomes
    // defined only when element kinds are added.
    query.m_nTarget = kQueryPagesWithElements;
    EXPECT_FALSE(query.IsDefined());
    query.m_arrAttributes.Add(3);
    query.m_arrAttributes.Add(38);
    EXPECT_TRUE(query.IsDefined());
    // Turns a kind's code into the name shown. Without such a function the description falls back
    // to the bare codes, and in both forms the kinds keep the order they were added in and a blank
    // ends the text.
    auto names = [](DWORD code) -> CString { return code == 3 ? "Image" : "Web Link"; };
    EXPECT_EQ(query.GetDescription(names), "Query Set of Pages Containing: Image, Web Link ");
    EXPECT_EQ(query.GetDescription(), "Query Set of Pages Containing: 3, 38 ");
    query.m_nTarget = 7;
    query.m_FirstPageQuery.m_strPattern.Empty();
    // The two element kinds are still in the array, but for target 7 without a first pattern they
    // do not define the rule.
    EXPECT_FALSE(query.IsDefined());
}

class RangeOfPagesCabinetTest : public splittest::HostTest {};

TEST_F(RangeOfPagesCabinetTest, RangeRoundTripKeepsStoredComputedFields)
{
    CRangeOfPages range = splittest::FilledRange();
    // Computed fields that no longer match start and count stay as written.
    range.m_nStartPage = 40;
    ASSERT_TRUE(range.SaveToCab(m_cab));
    CRangeOfPages back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, range));
    // Had loading recomputed the fields, the first page would follow from the new start of 40.
    EXPECT_EQ(back.m_nFirstPage, 5);
    // Reads the stored value directly, through "Query" and then "FirstPageQuery", to pin the
    // nesting and the key. 20.25 is exact in 16.16 fixed numbers (1327104 / 65536), so nothing is
    // lost by the conversion.
    EXPECT_DOUBLE_EQ(host::ASExtra::CabGetDouble(host::ASExtra::CabGetCab(host::ASExtra::CabGetCab(m_cab, "Query"),
                                                                         "FirstPageQuery"),
                                                 "AreaTop", 0),
                     20.25);
}

TEST_F(RangeOfPagesCabinetTest, ReadersTakeDefaultsAndRequireTheirSubCabinets)
{
    namespace AX = host::ASExtra;
    CRangeOfPages range;
    EXPECT_FALSE(range.LoadFromCab(m_cab));  // no "Query"

    // The handle stays tied to the stored sub-cabinet, so what is added through it below is seen
    // by the next load from m_cab.
    host::ASCab query = NewSub("Query");
    EXPECT_FALSE(range.LoadFromCab(m_cab));  // the rule lacks its text rules
    NewSub("FirstPageQuery", query);
    NewSub("LastPageQuery", query);
    ASSERT_TRUE(range.LoadFromCab(m_cab));
    EXPECT_EQ(range.m_nWatermarkFontSize, 45);
    EXPECT_EQ(range.m_nTransparencyLevel, 50);
    EXPECT_TRUE(range.m_bWatermarkBehindText);
    EXPECT_EQ(range.m_Query->m_nTarget, 0);  // a stored rule without target is a single page

    // 100 is the highest number of kinds a reader accepts; the same data with 101 is refused
    // below. Keys in the array are zero-based indexes, so "99" is the last one, and kinds without
    // a key read as 0.
    AX::CabPutInt(query, "NumAttributes", 100);
    EXPECT_FALSE(range.LoadFromCab(m_cab));  // kinds without their array
    host::ASCab kinds = NewSub("PageAttributeArray", query);
    AX::CabPutInt(kinds, "99", 47);
    ASSERT_TRUE(range.LoadFromCab(m_cab));
    ASSERT_EQ(range.m_Query->m_arrAttributes.GetSize(), 100);
    EXPECT_EQ(range.m_Query->m_arrAttributes[0], 0u);
    EXPECT_EQ(range.m_Query->m_arrAttributes[99], 47u);
    AX::CabPutInt(query, "NumAttributes", 101);
    EXPECT_FALSE(range.LoadFromCab(m_cab));
}

TEST_F(RangeOfPagesCabinetTest, TextRuleWritesItsKeysAndReadsAbsentOnesAsDefaults)
{
    namespace AX = host::ASExtra;
    // The filled rule has its switches on, so a key that was not written would read back as the
    // false given as default.
    CTextSearchQuery query = splittest::FilledQuery("Invoice");
    AX::CabPutInt(m_cab, "Stale", 1);
    ASSERT_TRUE(query.SaveToCab(m_cab));
    EXPECT_FALSE(AX::CabKnown(m_cab, "Stale"));  // the writer empties the cabinet
    // The keys are spelled out here because stored settings depend on them: a rename made in both
    // writer and reader would still pass a round trip.
    for (const char* key : {"CombineIntoOneDocumentBasedOnText", "ExcludeSeparatorPages", "PrevBreakPage",
                             "UseRegExp", "MatchCase", "WholeWords", "UseAreaFilter"})
        EXPECT_TRUE(AX::CabGetBool(m_cab, key, false)) << key;
    EXPECT_EQ(AX::CabGetDouble(m_cab, "AreaLeft", 0), 10.5);
    EXPECT_EQ(AX::CabGetDouble(m_cab, "AreaBottom", 0), 400.75);

    // Filled beforehand so that the absent keys have something to overwrite: the pattern must
    // become empty and the switch false, not stay as they were.
    CTextSearchQuery back = splittest::FilledQuery("old");
    AX::CabRemove(m_cab, "Pattern");
    AX::CabRemove(m_cab, "MatchCase");
    AX::CabPutDouble(m_cab, "AreaRight", 1e300);  // beyond 16.16: the limit
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_strPattern, "");
    EXPECT_FALSE(back.m_bMatchCase);
    // Converting an out-of-range double to an integer is undefined in C++, so the reader has to
    // limit the value before the conversion.
    EXPECT_EQ(back.m_rectArea.right, INT32_MAX);
}

}  // namespace
