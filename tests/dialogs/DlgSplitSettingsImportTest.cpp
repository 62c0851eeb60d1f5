// The page-range list import of the split settings dialog.
#include "DlgSplitSettings.h"

#include <string>
#include <vector>

#include "SplitImportFixture.h"

#include "DlgSelectInputTextFile.h"

using win32::UiAnswer;
using D = CDlgSplitSettings;

namespace {

// One output document as the import leaves it in the output-group list.
struct Expected {
    std::string name;  // empty: an automatic name
    std::vector<std::pair<int, int>> ranges;  // start page (0-based), count
    std::string title;
};

class DlgSplitSettingsImportTest : public SplitImportFixture {
protected:
    static void ExpectGroups(const CGroupOfPageRangesArray& groups, const std::vector<Expected>& expected,
                             const std::string& list)
    {
        ASSERT_EQ(groups.GetSize(), static_cast<INT_PTR>(expected.size())) << list;
        for (size_t g = 0; g < expected.size(); ++g) {
            const CGroupOfPageRanges& group = groups[static_cast<INT_PTR>(g)];
            EXPECT_EQ(std::string(group.m_strFilename.GetString()), expected[g].name) << list;
            ASSERT_EQ(group.m_arrRanges.GetSize(), static_cast<INT_PTR>(expected[g].ranges.size())) << list;
            for (size_t r = 0; r < expected[g].ranges.size(); ++r) {
                EXPECT_EQ(group.m_arrRanges[static_cast<INT_PTR>(r)].m_nStartPage, expected[g].ranges[r].first) << list;
                EXPECT_EQ(group.m_arrRanges[static_cast<INT_PTR>(r)].m_nNumPages, expected[g].ranges[r].second)
                    << list;
            }
            CString title;
            group.GetDocInfoTitle(title);
            EXPECT_EQ(std::string(title.GetString()), expected[g].title) << list;
            EXPECT_EQ(group.GetOverwriteDocInfo(), !expected[g].title.empty()) << list;
        }
    }

};

}  // namespace

TEST_F(DlgSplitSettingsImportTest, ListsBecomeOutputDocuments)
{
    struct Case {
        std::string list;
        std::vector<Expected> groups;
    };
    const std::vector<Case> cases = {
        // Range lines alone: one document with an automatic name.
        {"1-2\n\n  4  \r\n6-7, 9\n", {{"", {{0, 2}, {3, 1}, {5, 2}, {8, 1}}, ""}}},
        // Properties reach the documents that follow, not the one before.
        {"Document=First\n1-3\nTitle=Later\nDocument=Second\t(ignored)\n4\nDocument=Third\n5\n",
         {{"First", {{0, 3}}, ""}, {"Second", {{3, 1}}, "Later"}, {"Third", {{4, 1}}, "Later"}}},
        // "Document=" without a name is a range line that does not parse.
        {"Document=\n2\n", {{"", {{1, 1}}, ""}}},
        // Comments and "|" lines are ignored; "//" after the pages is part
        // of a range line, which then does not parse.
        {"// 1-2\n|3\n4 // note\n5\n", {{"", {{4, 1}}, ""}}},
        // A line whose items do not all parse is skipped whole.
        {"Document=A\n1, 0, 3\n2\n", {{"A", {{1, 1}}, ""}}},
        // Pages past the document's end are kept.
        {"Document=Past\n9-12\n", {{"Past", {{8, 4}}, ""}}},
    };
    for (const Case& c : cases)
        ExpectGroups(ImportAndConfirm(c.list), c.groups, c.list);
}

TEST_F(DlgSplitSettingsImportTest, AnOverlongLineIsReadWhole)
{
    // 700 items, about 2,800 characters: no item is cut in two.
    std::string line;
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < 700; ++i) {
        int page = 1000 + i;
        line += (i == 0 ? "" : ", ") + std::to_string(page);
        ranges.push_back({page - 1, 1});
    }
    ASSERT_GT(line.size(), 2047u);
    ExpectGroups(ImportAndConfirm("Document=Long\n" + line + "\n"), {{"Long", ranges, ""}}, "long line");
}

TEST_F(DlgSplitSettingsImportTest, ImportingTwiceAddsTwice)
{
    ExpectGroups(ImportAndConfirm("Document=Same\n1\n", 2), {{"Same", {{0, 1}}, ""}, {"Same", {{0, 1}}, ""}},
                 "twice");
}

TEST_F(DlgSplitSettingsImportTest, MatchSwitchesLastUntilSetAgain)
{
    ImportAndConfirm("DefaultMatchCase=YES\nDefaultMatchWholeWords=yes\n");
    EXPECT_TRUE(GetPageRangeListDefaultMatchCase());
    EXPECT_TRUE(GetPageRangeListDefaultMatchWholeWords());
    // Range lists parsed later, outside the import, take them.
    CGroupOfPageRanges group;
    CStringArray errors;
    ASSERT_TRUE(group.ParseRangeList("'Invoice'", ",", errors));
    ASSERT_EQ(group.m_arrRanges.GetSize(), 1);
    EXPECT_TRUE(group.m_arrRanges[0].m_Query->m_FirstPageQuery.m_bMatchCase);
    ImportAndConfirm("DefaultMatchCase=no\n");
    EXPECT_FALSE(GetPageRangeListDefaultMatchCase());
    EXPECT_TRUE(GetPageRangeListDefaultMatchWholeWords());
}

TEST_F(DlgSplitSettingsImportTest, TheButtonChoosesTheFileAndShowsItsPreview)
{
    std::string list = m_dir.File("chapters.txt");
    testsupport::WriteFile(list, "Document=Intro\r\n  1-2  \r\n");
    std::string input = WritePdf(4);
    CAcrobatDoc document(input.c_str());
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 4;
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_PAGE_RANGES, true).Click(D::IDC_IMPORT).NoButton());
    // OK without a file is refused; Browse fills the file and its preview.
    Driver().Push(UiAnswer::Dialog(CDlgSelectInputTextFile::kTemplateId).Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("Please select an input text file for import."));
    Driver().Push(UiAnswer::Dialog(CDlgSelectInputTextFile::kTemplateId)
                      .Click(CDlgSelectInputTextFile::IDC_BROWSE_FILE)
                      .Button(IDOK));
    Driver().Push(UiAnswer::Open({list}));
    // A file that cannot be opened changes nothing.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_TOOL_IMPORT).NoButton());
    Driver().Push(UiAnswer::Dialog(CDlgSelectInputTextFile::kTemplateId)
                      .Set(CDlgSelectInputTextFile::IDC_INPUT_FILE, m_dir.File("missing.txt"))
                      .Button(IDOK));
    Driver().Push(UiAnswer::Note("Error opening input file."));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(Contains(Log(), "  1402 \"Document preview:\" edit \"Document=Intro\\r\\n1-2\\r\\n\"\n")) << Log();
    ExpectGroups(GetSplitOutputGroups(), {{"Intro", {{0, 2}}, ""}}, "button");
}

TEST_F(DlgSplitSettingsImportTest, ALineOfManyItemsImportsWholeAndInOrder)
{
    // Each item a node of the tree, walked again when the list is confirmed.
    // bench/range-list measures two million.
    const int count = 60000;
    ExpectLongList(ImportAndConfirm(LongList(count)), count, true);
}
