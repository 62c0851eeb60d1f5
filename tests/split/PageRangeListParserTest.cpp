/*
 * Feeds page range lists, as a user would type them, to ParseRangeList and compares the ranges and
 * messages it leaves. Items are split at the given separator and become either a computed range of
 * 0-based pages or a text rule, which has no pages until the split runs. Parsing stops at the
 * first bad item, but the ranges before it stay in the group. Text rules also take two
 * process-wide defaults, so tests that change those must put them back.
 */
#include "GroupOfPageRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kItemMessage = "One of the pages (or page ranges) is not correctly specified. Please check item number";
const char* const kEmptyMessage = "Empty page range description string.";
const char* const kCharacterMessage = "Invalid character encountered in the page range description.";

// A range as the parser leaves it, or a text rule.
struct Expected {
    int start, count, options;
    // When set, the item must be a text rule, and start, count and options are not compared.
    const char* pattern = nullptr;
    bool regex = false;
};

// One list with the outcome expected of it; a failing list may still leave ranges.
struct ListCase {
    const char* list;
    bool parses;
    std::vector<Expected> ranges;
    std::vector<std::string> messages;  // prefixes, in order
};

class PageRangeListParserTest : public ::testing::Test {
protected:
    // The defaults outlive a test, so without this the values set by one would leak into the next.
    void TearDown() override { SetPageRangeListDefaults(false, false); }

    static void Check(const ListCase& c)
    {
        // Puts the list into each failure message, since all table rows share the same checks.
        SCOPED_TRACE(c.list);
        CGroupOfPageRanges group;
        CStringArray errors;
        EXPECT_EQ(group.ParseRangeList(c.list, ",", errors), c.parses);
        // A fatal failure leaves only Check, so the remaining rows still run; it also guards the
        // indexing below.
        ASSERT_EQ(group.m_arrRanges.GetSize(), static_cast<INT_PTR>(c.ranges.size()));
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            const CRangeOfPages& range = group.m_arrRanges[static_cast<INT_PTR>(i)];
            const Expected& e = c.ranges[i];
            SCOPED_TRACE(i);
            if (e.pattern != nullptr) {
                EXPECT_TRUE(range.m_Query->m_bEnable);
                EXPECT_EQ(range.m_Query->m_nTarget, kQuerySetOfPages);
                EXPECT_EQ(range.m_Query->m_FirstPageQuery.m_strPattern, e.pattern);
                EXPECT_EQ(range.m_Query->m_FirstPageQuery.m_bUseRegExp, e.regex);
                EXPECT_EQ(range.m_nNumActualPages, 0);  // resolved when the split runs
                continue;
            }
            EXPECT_FALSE(range.m_Query->m_bEnable);
            EXPECT_EQ(range.m_nStartPage, e.start);
            EXPECT_EQ(range.m_nNumPages, e.count);
            EXPECT_EQ(range.m_nOptions, e.options);
        }
        ASSERT_EQ(errors.GetSize(), static_cast<INT_PTR>(c.messages.size()));
        // rfind from position 0 finds the text only at the very start, which makes this a prefix
        // test. Rows can thus leave out the item number and text that follow.
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(std::string(errors[static_cast<INT_PTR>(i)]).rfind(c.messages[i], 0), 0u) << errors[i];
    }
};

TEST_F(PageRangeListParserTest, TableOfListsAndTheirRanges)
{
    // "10-8" starts at its lower page: start 7, count 3, reversed. A single page drops its odd or
    // even letter, and an open "5-" is page 5 alone. One trailing separator is harmless, but an
    // empty item between two is an error: "1-3,,5" keeps the first range, reports item 2 and never
    // reaches 5. Item numbers count from 1, and the text in brackets keeps its blanks. An empty
    // list fails without a message, and "Regex=" must be spelled with a capital.
    const ListCase cases[] = {
        {"1-5, 7, 10-8", true, {{0, 5, 0}, {6, 1, 0}, {7, 3, kRangeReverseOrder}}, {}},
        {"2-10e", true, {{1, 9, kRangeEvenPages}}, {}},
        {"1-9D", true, {{0, 9, kRangeOddPages}}, {}},
        {"9 - 1 d", true, {{0, 9, kRangeOddPages | kRangeReverseOrder}}, {}},
        {"5E", true, {{4, 1, 0}}, {}},
        {"5-", true, {{4, 1, 0}}, {}},
        // Page numbers are digits: a sign is refused, never wrapped, and so
        // is a number beyond the int range.
        {"-5", false, {}, {kItemMessage}},
        {"1--5", false, {}, {kItemMessage}},
        {"99999999999", false, {}, {kItemMessage}},
        {"1,2,", true, {{0, 1, 0}, {1, 1, 0}}, {}},
        {"\"Invoice, page\"", true, {{0, 0, 0, "Invoice, page"}}, {}},
        {"'Summary', 3", true, {{0, 0, 0, "Summary"}, {2, 1, 0}}, {}},
        {"Regex=^Chapter \\d+", true, {{0, 0, 0, "^Chapter \\d+", true}}, {}},
        {"0", false, {}, {kItemMessage}},
        {"3-0", false, {}, {kItemMessage}},
        {"'Summary", false, {}, {kItemMessage}},
        {"''", false, {}, {kItemMessage}},
        {"Regex=", false, {}, {kItemMessage}},
        {"regex=abc", false, {}, {kCharacterMessage, kItemMessage}},
        {"1-3,,5", false, {{0, 3, 0}}, {kEmptyMessage, std::string(kItemMessage) + " 2 ()."}},
        {"   ", false, {}, {kEmptyMessage, std::string(kItemMessage) + " 1 (   )."}},
        {"", false, {}, {}},
        {"4, x7", false, {{3, 1, 0}}, {kCharacterMessage, std::string(kItemMessage) + " 2 ( x7)."}},
    };
    for (const ListCase& c : cases)
        Check(c);
}

TEST_F(PageRangeListParserTest, TextItemsTakeTheProcessWideDefaults)
{
    CGroupOfPageRanges group;
    CStringArray errors;
    ASSERT_TRUE(group.ParseRangeList("\"Total\"", ",", errors));
    EXPECT_FALSE(group.m_arrRanges[0].m_Query->m_FirstPageQuery.m_bMatchCase);
    EXPECT_FALSE(group.m_arrRanges[0].m_Query->m_FirstPageQuery.m_bWholeWords);

    SetPageRangeListDefaults(true, true);
    // Parsing appends to the group, so with the earlier "Total" there are three ranges. The
    // separator is a parameter, here a semicolon.
    ASSERT_TRUE(group.ParseRangeList("Regex=T.tal;'Sum'", ";", errors));
    ASSERT_EQ(group.m_arrRanges.GetSize(), 3);
    // Starts at 1 because the first rule was parsed under the old defaults.
    for (INT_PTR i = 1; i < 3; ++i) {
        const CTextSearchQuery& query = group.m_arrRanges[i].m_Query->m_FirstPageQuery;
        EXPECT_TRUE(query.m_bMatchCase);
        EXPECT_TRUE(query.m_bWholeWords);
        EXPECT_FALSE(query.m_bUseAreaFilter);
    }
    EXPECT_TRUE(GetPageRangeListDefaultMatchCase());
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(group.m_arrRanges[2].m_Query->m_FirstPageQuery.m_strPattern, "Sum");
}

TEST_F(PageRangeListParserTest, ComputedPagesFollowTheOptions)
{
    CGroupOfPageRanges group;
    CStringArray errors;
    ASSERT_TRUE(group.ParseRangeList("2-10e;1-9D", ";", errors));
    // Each list item yields five pages, so the second range begins at position 5. Adding 1 turns
    // 0-based pages into the numbers typed in the list.
    std::vector<int> even, odd;
    for (int k = 0; k < 5; ++k) {
        even.push_back(group.GetPageAt(k) + 1);
        odd.push_back(group.GetPageAt(5 + k) + 1);
    }
    EXPECT_EQ(even, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5, 7, 9}));
}

}  // namespace
