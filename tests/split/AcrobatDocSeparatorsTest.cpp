// The split at separator pages on small generated documents.
#include "SplitEngineTestSupport.h"

#include "GroupOfPageRanges.h"
#include "SeparatorGroups.h"
#include "ScopedEnv.h"
#include "TextSearchQuery.h"

#include "pdfhost/PageAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using testsupport::PdfFactory;

using splittest::DescribeGroups;

class AcrobatDocSeparatorsTest : public splittest::EngineTest {
protected:
    std::string Split(CAcrobatDoc& doc, int type, const CTextSearchQuery& rule, double threshold = 0.004)
    {
        CGroupOfPageRangesArray groups;
        if (!doc.BuildRangesFromSeparators(groups, type, threshold, rule))
            return "failed";
        return DescribeGroups(groups);
    }
};

TEST_F(AcrobatDocSeparatorsTest, BlankPagesSeparateAndGoNowhere)
{
    PdfFactory factory(10);
    factory.SetPageText(3, "").SetPageText(4, " ");
    factory.SetPageText(3, " ");
    CAcrobatDoc doc(MakePdf("blank.pdf", factory).c_str());
    EXPECT_EQ(Split(doc, 0, CTextSearchQuery()), "1-3 | 6-10");

    PdfFactory first(4);
    first.SetPageText(0, " ");
    CAcrobatDoc starts(MakePdf("first-blank.pdf", first).c_str());
    EXPECT_EQ(Split(starts, 0, CTextSearchQuery()), "2-4");
}

TEST_F(AcrobatDocSeparatorsTest, MatchingPagesBeginEndOrLeaveTheirOutputs)
{
    PdfFactory factory(10);
    factory.SetPageText(0, "INVOICE 1").SetPageText(4, "INVOICE 2").SetPageText(7, "INVOICE 3");
    CAcrobatDoc doc(MakePdf("invoices.pdf", factory).c_str());
    CTextSearchQuery rule;
    rule.m_strPattern = "INVOICE";
    struct Case {
        bool prevBreak;
        bool exclude;
        const char* expected;
    } cases[] = {
        {false, false, "1-4=INVOICE | 5-7=INVOICE | 8-10=INVOICE"},
        {true, false, "1-1 | 2-5=INVOICE | 6-8=INVOICE | 9-10=INVOICE"},
        {false, true, "2-4=INVOICE | 6-7=INVOICE | 9-10=INVOICE"},
    };
    for (const Case& c : cases) {
        rule.m_bPrevBreakPage = c.prevBreak;
        rule.m_bExcludeSeparatorPages = c.exclude;
        EXPECT_EQ(Split(doc, 2, rule), c.expected) << c.prevBreak << c.exclude;
    }
    rule.m_strPattern = "(unclosed";
    rule.m_bUseRegExp = true;
    EXPECT_EQ(Split(doc, 2, rule), "failed");
}

TEST_F(AcrobatDocSeparatorsTest, ChangedTextSeparatesAndEqualTextCombines)
{
    // Pattern changes: the first match per page, compared ignoring case.
    PdfFactory factory(9);
    const char* texts[] = {"Client X", "Client X", "", "Client x", "Client Y", "Client Y", "Client X", "", ""};
    for (int i = 0; i < 9; ++i)
        factory.SetPageText(i, texts[i][0] != '\0' ? texts[i] : " ");
    CAcrobatDoc doc(MakePdf("clients.pdf", factory).c_str());
    CTextSearchQuery rule;
    rule.m_strPattern = "Client \\w";
    rule.m_bUseRegExp = true;
    EXPECT_EQ(Split(doc, 4, rule), "1-4=Client X | 5-6=Client Y | 7-9=Client X");
    rule.m_bCombineIntoOneDocumentBasedOnText = true;
    EXPECT_EQ(Split(doc, 4, rule), "1-4,7-9=Client X | 5-6=Client Y");

    // Area text changes: only the text inside the area counts.
    CTextSearchQuery area;
    area.m_rectArea = {0, 0, 612 * 65536, 120 * 65536};
    EXPECT_EQ(Split(doc, 3, area), "1-4=Client X | 5-6=Client Y | 7-9=Client X");
    area.m_rectArea = {0, 700 * 65536, 612 * 65536, 792 * 65536};
    EXPECT_EQ(Split(doc, 3, area), "1-9");
}

// Progress of a separator search that asks for each page once the host's
// workers have found the words of the pages between the second and it
// (waiting at most 10 s for that): on a loaded machine workers that start
// late still get ahead of the search instead of the search reading every
// page itself. The workers start once the page after the first is asked for.
uint64_t g_wordsDoneAtStart = 0;

void WaitForWordWorkers(int32_t page, void*)
{
    const uint64_t wanted = page >= 2 ? static_cast<uint64_t>(page - 1) : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pdfhost::CurrentWordsAheadCounts().done - g_wordsDoneAtStart < wanted &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(AcrobatDocSeparatorsTest, TextSeparatorsFoundOnWorkersGiveTheGroupsOfOneThread)
{
    // The host finds the words of the pages after the one read on its
    // workers; the groups are those it finds reading each page itself.
    // Enough pages that workers started on a busy machine still take some.
    PdfFactory factory(240);
    for (int i = 0; i < 240; ++i)
        factory.SetPageText(i, i % 7 == 2 ? "INVOICE " + std::to_string(i / 7) + " Client " + std::string(1, 'A' + i / 11)
                                          : "Client " + std::string(1, 'A' + i / 11) + " page " + std::to_string(i));
    const std::string path = MakePdf("clients.pdf", factory);
    CTextSearchQuery invoice;
    invoice.m_strPattern = "INVOICE";
    CTextSearchQuery client;
    client.m_strPattern = "Client \\w";
    client.m_bUseRegExp = true;
    for (const auto& [type, rule] : {std::make_pair(2, invoice), std::make_pair(4, client)}) {
        std::string oneThread;
        const uint64_t before = pdfhost::CurrentWordsAheadCounts().used;
        {
            ScopedEnv none("MORVANTIS_DRAW_THREADS", std::string("0"));
            CAcrobatDoc doc(path.c_str());
            oneThread = Split(doc, type, rule);
        }
        EXPECT_EQ(pdfhost::CurrentWordsAheadCounts().used, before) << "type " << type;
        CAcrobatDoc doc(path.c_str());
        host::HostProgressMonitor monitor{};
        monitor.setCurrentValue = &WaitForWordWorkers;
        doc.SetProgressMonitor(&monitor, nullptr);
        g_wordsDoneAtStart = pdfhost::CurrentWordsAheadCounts().done;
        EXPECT_EQ(Split(doc, type, rule), oneThread) << "type " << type;
        EXPECT_GT(pdfhost::CurrentWordsAheadCounts().used, before + 20) << "type " << type;
    }
}

TEST_F(AcrobatDocSeparatorsTest, PageSizeChangesCountTheDisplayedSize)
{
    PdfFactory factory(5);
    factory.SetMediaBox(2, 792, 612).SetRotation(3, 90).SetMediaBox(4, 400, 400);
    CAcrobatDoc doc(MakePdf("sizes.pdf", factory).c_str());
    CTextSearchQuery rule;
    // 40 mm: 113.39 points. Page 4 (rotated) shows 792 x 612 like page 3.
    EXPECT_EQ(Split(doc, 5, rule, 0.004), "1-2=Size 5 by 6 | 3-4=Size 6 by 5 | 5-5=Size 3 by 3");
    // A tolerance of 0 or less is refused rather than divided by.
    EXPECT_EQ(Split(doc, 5, rule, 0.0), "failed");
    EXPECT_EQ(Split(doc, 5, rule, -0.001), "failed");
    // A blank-image tolerance of 0 finds no page blank: one output.
    EXPECT_EQ(Split(doc, 1, rule, 0.0), "1-5");
    EXPECT_EQ(Split(doc, 7, rule), "failed");
}

TEST_F(AcrobatDocSeparatorsTest, StampsAnywhereOnThePageSeparate)
{
    PdfFactory factory(6);
    factory.AddAnnotation(2, "/Subtype /Stamp /Rect [500 20 600 80] /Subj (Approved) /Name /Approved");
    factory.AddAnnotation(4, "/Subtype /Text /Rect [10 10 20 20] /Contents (note)");
    CAcrobatDoc doc(MakePdf("stamps.pdf", factory).c_str());
    CTextSearchQuery rule;
    rule.m_rectArea = {0, 0, 10 * 65536, 10 * 65536};
    rule.m_bUseAreaFilter = true;
    EXPECT_EQ(Split(doc, 6, rule), "1-2 | 3-6=Approved");
}

TEST_F(AcrobatDocSeparatorsTest, SeparatorGroupsSkipEmptySpans)
{
    CGroupOfPageRangesArray groups;
    EXPECT_FALSE(AddSeparatorGroup(groups, 3, 2, 10, "x", false));
    EXPECT_FALSE(AddSeparatorGroup(groups, 0, 10, 10, "x", false));
    EXPECT_TRUE(AddSeparatorGroup(groups, 0, 2, 9, "X", true));
    EXPECT_TRUE(AddSeparatorGroup(groups, 3, 5, 9, "Y", true));
    EXPECT_TRUE(AddSeparatorGroup(groups, 6, 8, 9, "x", true));
    EXPECT_EQ(DescribeGroups(groups), "1-3,7-9=X | 4-6=Y");
}

}  // namespace
