/*
 * Runs FindTextEntries on a fake document whose page and area texts the test sets, then checks the
 * hits returned and the requests the document recorded. Arguments run from first and last page
 * (0-based, inclusive) through an optional area to the flags for case, whole words and annotation
 * texts. The caller's hit array is refilled by each call, so one array serves several searches.
 */
#include "FindTextEntry.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

CStringArray Patterns(std::initializer_list<const char*> list)
{
    CStringArray patterns;
    for (const char* p : list)
        patterns.Add(p);
    return patterns;
}

TEST(FindTextEntryTest, EveryMatchOfEveryPatternInPageOrder)
{
    splittest::FakeDocument document;
    document.m_nPageCount = 3;
    document.m_pageTexts = {{0, "Page 12 of 30"}, {2, "Invoice 7, Invoice 8"}};  // page 1 unreadable
    CFindTextEntryArray hits;
    ASSERT_TRUE(FindTextEntries(document, 0, INT_MAX, nullptr, false, false, true,
                                Patterns({"(", "\\d+", "", "invoice"}), hits));
    // Page 0 gives 12 and 30; page 2 gives both numbers, then both words, as hits on a page are
    // grouped by pattern. "(" is no valid expression and "" is empty: they add nothing and stop
    // nothing.
    ASSERT_EQ(hits.GetSize(), 6);
    EXPECT_EQ(hits[0].m_nPage, 0);
    EXPECT_EQ(hits[0].m_strText, "12");
    // The index counts skipped patterns too, so "\\d+" is 1 and "invoice" is 3.
    EXPECT_EQ(hits[0].m_nEntryIndex, 1);
    EXPECT_EQ(hits[1].m_strText, "30");
    EXPECT_EQ(hits[1].m_strPattern, "\\d+");
    EXPECT_EQ(hits[2].m_nPage, 2);
    EXPECT_EQ(hits[2].m_strText, "7");
    EXPECT_EQ(hits[4].m_strText, "Invoice");
    EXPECT_EQ(hits[4].m_nEntryIndex, 3);
    // Pages 0..2 only, each read once, with annotation texts.
    EXPECT_EQ(document.m_requestedPages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(document.m_requestedAnnotations, (std::vector<bool>{true, true, true}));
}

TEST(FindTextEntryTest, CaseWholeWordsAndAreaGoToTheSearch)
{
    splittest::FakeDocument document;
    document.m_nPageCount = 1;
    document.m_pageTexts = {{0, "Invoices and invoice"}};
    document.m_areaTexts = {{0, "INVOICE in the corner"}};
    CFindTextEntryArray hits;
    FindTextEntries(document, 0, 0, nullptr, true, false, false, Patterns({"invoice"}), hits);
    ASSERT_EQ(hits.GetSize(), 1);
    EXPECT_EQ(hits[0].m_strText, "invoice");
    FindTextEntries(document, 0, 0, nullptr, false, true, false, Patterns({"invoice"}), hits);
    ASSERT_EQ(hits.GetSize(), 1);  // "Invoices" is not the whole word
    // Coordinates are 16.16 fixed point, hence the shifts.
    host::ASFixedRect area{0, 0, 100 << 16, 50 << 16};
    FindTextEntries(document, 0, 0, &area, false, false, false, Patterns({"invoice"}), hits);
    ASSERT_EQ(hits.GetSize(), 1);
    EXPECT_EQ(hits[0].m_strText, "INVOICE");
    EXPECT_EQ(document.m_requestedWithArea.back(), true);

    // First page after last page is an empty search: it succeeds and must still clear the leftover
    // entries.
    hits.SetSize(3);
    EXPECT_TRUE(FindTextEntries(document, 2, 1, nullptr, false, false, false, Patterns({"x"}), hits));
    EXPECT_TRUE(hits.IsEmpty());
}

}  // namespace
