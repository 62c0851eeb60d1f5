// The page-range list import of the split settings dialog.
#include "DlgSplitSettings.h"

#include <string>
#include <vector>

#include "SplitDialogTestFixture.h"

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

class DlgSplitSettingsImportTest : public SplitDialogTestFixture {
protected:
    // Imports the list into a dialog over a 10-page document and confirms it
    // (twice when asked); the output groups it stored.
    const CGroupOfPageRangesArray& ImportAndConfirm(const std::string& list, int times = 1)
    {
        std::string path = m_dir.File("list.txt");
        testsupport::WriteFile(path, list);
        if (m_input.empty())
            m_input = WritePdf(10);
        // Each list starts from an empty tree.
        GetSplitOutputGroups().RemoveAll();
        CAcrobatDoc document(m_input.c_str());
        CDlgSplitSettings dialog(nullptr);
        dialog.m_pDocument = &document;
        dialog.m_nPageCount = 10;
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            auto* live = static_cast<CDlgSplitSettings*>(CDialog::FromUi(ui));
            live->CheckRadioButton(D::IDC_EQUAL_PAGES, D::IDC_SEPARATOR, D::IDC_PAGE_RANGES);
            live->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_PAGE_RANGES, BN_CLICKED));
            for (int i = 0; i < times; ++i)
                EXPECT_TRUE(live->ImportPageRangesFromFile(path.c_str()));
            // OK when the tree allows it; the groups are stored then.
            live->SendMessage(WM_COMMAND, MAKEWPARAM(IsWindowEnabled(GetDlgItem(live->m_hWnd, IDOK)) ? IDOK : IDCANCEL,
                                                     BN_CLICKED));
            return true;
        }));
        dialog.DoModal();
        return GetSplitOutputGroups();
    }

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

    std::string m_input;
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
    EXPECT_TRUE(group.m_arrRanges[0].m_Query.m_FirstPageQuery.m_bMatchCase);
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

TEST_F(DlgSplitSettingsImportTest, ALineOfTwoMillionItemsImportsWhole)
{
    // Each item a node of the tree, walked again when the list is confirmed:
    // work that grew with the square of the items took minutes here.
    const int count = 2000000;
    std::string line;
    line.reserve(static_cast<size_t>(count) * 5);
    for (int i = 0; i < count; ++i) {
        line += i % 3 == 2 ? std::to_string(i % 10 + 1) + "-1" : std::to_string(i % 10 + 1);
        line += ", ";
    }
    const CGroupOfPageRangesArray& groups = ImportAndConfirm("Document=Many\n" + line + "\n");
    ASSERT_EQ(groups.GetSize(), 1);
    const CGroupOfPageRanges& group = groups[0];
    EXPECT_EQ(std::string(group.m_strFilename.GetString()), "Many");
    ASSERT_EQ(group.m_arrRanges.GetSize(), count);
    // The order of the line, the backward items as such.
    for (int i : {0, 1, 2, count / 2, count - 2, count - 1}) {
        const CRangeOfPages& range = group.m_arrRanges[i];
        const int page = i % 10 + 1;
        EXPECT_EQ(range.m_nStartPage, i % 3 == 2 ? 0 : page - 1) << i;
        EXPECT_EQ(range.m_nNumPages, i % 3 == 2 ? page : 1) << i;
        EXPECT_EQ((range.m_nOptions & kRangeReverseOrder) != 0, i % 3 == 2 && page > 1) << i;
    }
}
