/*
 * Checks the running of page instruction lists, and the ways a page can be found: by reference
 * text, bookmark, named destination or label. Tests of instructions fill a CDocumentUpdateList
 * with records, pass it to ApplyPageInstructions, then save the document and read back the number
 * printed on each page, so the resulting order shows where a page came from. Page positions are
 * zero-based while printed numbers start at 1. The last test covers the page map helpers by
 * themselves.
 */
#include "AcrobatDoc.h"

#include "DocumentUpdateList.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"


namespace {

class AcrobatDocInstructionsTest : public PdfKitTestBase {
protected:
    void SetUp() override
    {
        PdfKitTestBase::SetUp();
        // The printed numbers 11 and 12 do not occur in the targets that receive these pages,
        // which have at most four, so source and target pages can be told apart.
        m_source = MakePdf("source.pdf", testsupport::PdfFactory().AddPage("Page 11").AddPage("Page 12"));
    }

    // The defaults suit a deletion, which needs no source. An insertion or replacement also passes
    // the source's path, its first page and the number of pages to take.
    static CDocumentUpdateRecord Record(int kind, int destPage, int removeCount, const std::string& source = "",
                                        int sourcePage = 0, int insertCount = 0)
    {
        CDocumentUpdateRecord record;
        record.m_nKind = kind;
        record.m_nDestPage = destPage;
        record.m_nNumPagesToRemove = removeCount;
        record.m_strSourcePath = source.c_str();
        record.m_nSourcePage = sourcePage;
        record.m_nNumPagesToInsert = insertCount;
        return record;
    }

    std::vector<int> PagesOf(CAcrobatDoc& doc)
    {
        // The counter gives each save its own file name, so a test may call this repeatedly
        // without writing over an earlier result.
        std::string out = m_dir.File("out" + std::to_string(++m_saves) + ".pdf");
        EXPECT_TRUE(doc.Save(out.c_str()));
        return testsupport::PdfPageNumbers(out);
    }

    std::string m_source;
    int m_saves = 0;
};

// Positions in a list mean the pages as they were before the run. In the first case pages 11 and
// 12 go in at position 2, which moves page 3 to position 4; the deletion at position 2 must still
// remove page 3, leaving 1, 2, 11, 12, 4. In the cut insert, five pages are asked for but the
// source has two, so later positions may shift only by two. In the last case a count of 0 or a
// source page of -1 means that nothing is inserted.
TEST_F(AcrobatDocInstructionsTest, InstructionsActOnTheInitialPageNumbers)
{
    struct Case {
        const char* name;
        std::vector<CDocumentUpdateRecord> records;
        std::vector<int> pages;
    } cases[] = {
        {"insert two before C, delete C",
         {Record(kUpdateInsertPages, 2, 0, m_source, 0, 2), Record(kUpdateDeletePages, 2, 1)},
         {1, 2, 11, 12, 4}},
        {"two inserts at the same initial page",
         {Record(kUpdateInsertPages, 3, 0, m_source, 0, 1), Record(kUpdateInsertPages, 3, 0, m_source, 1, 1)},
         {1, 2, 3, 11, 12, 4}},
        {"insert before a page already marked for deletion",
         {Record(kUpdateDeletePages, 1, 2), Record(kUpdateInsertPages, 1, 0, m_source, 1, 1)},
         {1, 12, 4}},
        {"replace two pages by two",
         {Record(kUpdateReplacePages, 1, 2, m_source, 0, 2)},
         {1, 11, 12, 4}},
        {"an insert cut at the source's end keeps later instructions in place",
         {Record(kUpdateInsertPages, 1, 0, m_source, 0, 5), Record(kUpdateDeletePages, 2, 1)},
         {1, 11, 12, 2, 4}},
        {"records without pages to insert only delete",
         {Record(kUpdateInsertPages, 0, 0, m_source, 0, 0), Record(kUpdateReplacePages, 3, 1, m_source, -1, 1)},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Applying a list changes the document, so each case opens its own four pages.
        CAcrobatDoc doc;
        ASSERT_TRUE(doc.Open(MakePdf("target.pdf", 4).c_str()));
        CDocumentUpdateList list;
        for (const CDocumentUpdateRecord& record : c.records)
            list.m_arrRecords.Add(record);
        CStringArray errors;
        EXPECT_TRUE(doc.ApplyPageInstructions(list, errors)) << c.name;
        EXPECT_EQ(errors.GetSize(), 0) << c.name;
        EXPECT_EQ(PagesOf(doc), c.pages) << c.name;
    }
}

TEST_F(AcrobatDocInstructionsTest, ReplacedPageHandsOverItsReferences)
{
    testsupport::PdfFactory factory(3);
    factory.AddBookmark("Intro", 0).AddBookmark("Second", 1).AddNamedDestination("Start", 0);
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("target.pdf", factory).c_str()));
    CDocumentUpdateList list;
    // Position 0 is replaced by the source's second page, the one showing 12.
    list.m_arrRecords.Add(Record(kUpdateReplacePages, 0, 1, m_source, 1, 1));
    CStringArray errors;
    ASSERT_TRUE(doc.ApplyPageInstructions(list, errors));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{12, 2, 3}));
    int page = -1;
    // Page 1 is gone, yet its bookmark and named destination must lead to position 0, where page
    // 12 now stands. The lower-case spelling also shows that bookmark titles are matched without
    // regard to case.
    EXPECT_TRUE(doc.FindPageByBookmarkTitle("intro", page));
    EXPECT_EQ(page, 0);
    // The neighbour's bookmark is a control: it must not move.
    EXPECT_TRUE(doc.FindPageByBookmarkTitle("Second", page));
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(doc.FindPageByNamedDestination("Start", page));
    EXPECT_EQ(page, 0);
}

// Each new page takes the label of the page it replaces, an empty one too,
// not the page number it has in its source.
TEST_F(AcrobatDocInstructionsTest, ReplacingPageTakesTheLabelOfThePageItReplaces)
{
    testsupport::PdfFactory factory(3);
    // Each page starts a label range of its own, so a label taken from the wrong page would show.
    // The third has neither a style nor a text, and its label is empty.
    factory.AddPageLabel(0, "", "A").AddPageLabel(1, "", "B-label").AddPageLabel(2, "");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("target.pdf", factory).c_str()));
    CDocumentUpdateList list;
    // Pages 11 and 12 take positions 1 and 2, so they must read "B-label" and an empty label.
    list.m_arrRecords.Add(Record(kUpdateReplacePages, 1, 2, m_source, 0, 2));
    CStringArray errors;
    ASSERT_TRUE(doc.ApplyPageInstructions(list, errors));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{1, 11, 12}));
    std::vector<std::string> labels;
    for (int i = 0; i < doc.GetNumPages(); ++i) {
        CString label;
        doc.GetPageLabel(i, label);
        labels.push_back(label.GetString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "B-label", ""}));
}

// In both cases a deletion comes first in the list and a failing insertion second. All four pages
// must still be there afterwards, so a deletion may not be carried out before the insertions have
// succeeded. Position 4 is one past the last page and is refused; the other case names a file that
// does not exist.
TEST_F(AcrobatDocInstructionsTest, FailuresStopTheRunAndDeleteNothing)
{
    struct Case {
        std::vector<CDocumentUpdateRecord> records;
        std::string message;
    } cases[] = {
        {{Record(kUpdateDeletePages, 0, 1), Record(kUpdateInsertPages, 4, 0, m_source, 0, 1)},
         "Invalid insertion page number 4 (from " + m_source + ")"},
        {{Record(kUpdateDeletePages, 0, 1), Record(kUpdateInsertPages, 1, 0, m_dir.File("missing.pdf"), 0, 1)},
         "An error occuring while inserting pages from " + m_dir.File("missing.pdf")},
    };
    for (const Case& c : cases) {
        CAcrobatDoc doc;
        ASSERT_TRUE(doc.Open(MakePdf("target.pdf", 4).c_str()));
        CDocumentUpdateList list;
        // A message left from an earlier run must be dropped, which is why exactly one is expected
        // in the list below.
        list.m_arrErrors.Add("stale");
        for (const CDocumentUpdateRecord& record : c.records)
            list.m_arrRecords.Add(record);
        CStringArray errors;
        EXPECT_FALSE(doc.ApplyPageInstructions(list, errors));
        ASSERT_EQ(errors.GetSize(), 1);
        // The message is given twice, in the caller's array and in the list itself, and is
        // compared in full, so rewording it in the code means changing it here.
        EXPECT_EQ(std::string(errors[0]), c.message);
        ASSERT_EQ(list.m_arrErrors.GetSize(), 1);
        EXPECT_EQ(std::string(list.m_arrErrors[0]), c.message);
        EXPECT_EQ(PagesOf(doc), (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST_F(AcrobatDocInstructionsTest, HostErrorsReachTheErrorLists)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("target.pdf", 2).c_str()));
    CDocumentUpdateList list;
    list.m_arrRecords.Add(Record(kUpdateDeletePages, 0, 1));
    foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
    // The host's deletion is replaced by one that raises an error with a registered text. That
    // text must arrive unchanged in the error array. The plus sign turns the lambda into a plain
    // function pointer.
    pdModel.Set(host::PDModel::DocDeletePages,
                +[](host::PDDoc, int32_t, int32_t, host::HostProgressMonitor*, void*) {
                    host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "the page tree is damaged"));
                });
    CStringArray errors;
    EXPECT_FALSE(doc.ApplyPageInstructions(list, errors));
    ASSERT_EQ(errors.GetSize(), 1);
    EXPECT_STREQ(errors[0], "the page tree is damaged");

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.ApplyPageInstructions(list, errors));
}

// Positive numbers count from 1, negative ones from the end: in 12 pages "-2" is position 10, and
// "-40" stops at 0. Digits before other text count, so "12abc" is position 11. A number outside
// the document is not found but still comes back, 0 as 0 and 13 as 13, while other failures give
// -1. Labels are roman on the first three pages and decimal from position 3, so "L:4" is 3 + 3 =
// 6.
TEST_F(AcrobatDocInstructionsTest, PageReferencesWrittenByPeople)
{
    testsupport::PdfFactory factory(12);
    factory.AddNamedDestination("Chapter1", 4)
        .AddBookmark("Front", 0)
        .AddBookmark("Intro", 2, 1)
        .AddPageLabel(0, "r")
        .AddPageLabel(3, "D");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("refs.pdf", factory).c_str()));
    struct Case {
        const char* reference;
        bool found;
        int page;
    } cases[] = {
        {"LAST", true, 11},  {"last", true, 11},      {"3", true, 2},       {"-2", true, 10},
        {"-40", true, 0},    {"12abc", true, 11},     {"0", false, 0},      {"13", false, 13},
        {"x1", false, -1},   {"", false, -1},         {"D:Chapter1", true, 4}, {"d:chapter1", false, -1},
        {"b:intro", true, 2}, {"B:Missing", false, -1}, {"l:iii", true, 2},    {"L:4", true, 6},
        {"l:xx", false, -1},
    };
    for (const Case& c : cases) {
        // None of the cases expects 99, so the check on the page also proves that the call sets
        // it, even when nothing is found.
        int page = 99;
        EXPECT_EQ(doc.ResolvePageReference(c.reference, page), c.found) << c.reference;
        EXPECT_EQ(page, c.page) << c.reference;
    }
    CAcrobatDoc empty;
    int page = 5;
    EXPECT_FALSE(empty.ResolvePageReference("1", page));
    EXPECT_EQ(page, -1);
}

TEST_F(AcrobatDocInstructionsTest, PageLabelsSetFromAPage)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("labels.pdf", 4).c_str()));
    CString label;
    EXPECT_TRUE(doc.SetPageLabel(2, "Annex"));
    EXPECT_TRUE(doc.GetPageLabel(2, label));
    EXPECT_STREQ(label, "Annex");
    // Position 3 was given no label itself: the range begun at position 2 runs on to the end. A
    // search for the shared label must return the first page that has it.
    EXPECT_TRUE(doc.GetPageLabel(3, label));
    EXPECT_STREQ(label, "Annex");
    int page = -1;
    EXPECT_TRUE(doc.FindPageByLabel("Annex", page));
    EXPECT_EQ(page, 2);

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.SetPageLabel(0, "x"));
}

// The map's index is the present position and its value the initial page, with -1 for pages that
// were added. A gap of two at position 1 turns 0, 1, 2, 3 into 0, -1, -1, 1, 2, 3, so initial page
// 1 is found at 3. A gap can only be opened at an existing entry: position 6, the size of the map,
// is refused, and so is -1.
TEST(PageMapTest, FindAndGap)
{
    CArray<int> map;
    for (int i = 0; i < 4; ++i)
        map.Add(i);
    EXPECT_EQ(FindInPageMap(map, 2), 2);
    EXPECT_EQ(FindInPageMap(map, 4), -1);
    EXPECT_TRUE(InsertPageMapGap(map, 1, 2));
    ASSERT_EQ(map.GetSize(), 6);
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[2], -1);
    EXPECT_EQ(FindInPageMap(map, 1), 3);
    EXPECT_FALSE(InsertPageMapGap(map, 6, 1));
    EXPECT_FALSE(InsertPageMapGap(map, -1, 1));
}

}  // namespace
