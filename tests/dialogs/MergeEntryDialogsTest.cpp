// The small dialogs of the merge documents dialog, run in-process and
// answered as an answers file does: the input document editor (page range,
// its checks, bookmark title, subset, reverse, pages per interleave round),
// the input folder editor, the output properties and the error report; and
// the list buttons of the merge documents dialog.
#include <string>
#include <vector>

#include "ShellTestFixture.h"

#include "DlgCombineDocumentSettings.h"
#include "DlgCombineDocuments.h"
#include "DlgErrorReport.h"
#include "DlgInputFolderInformation.h"
#include "DlgMergeDocumentProperties.h"
#include "PageSubset.h"
#include "PdfFactory.h"

namespace {

class MergeEntryDialogsTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
        m_pdf = m_dir.File("ten.pdf");
        testsupport::PdfFactory(10).Write(m_pdf);
    }

    void Answer(const std::string& answers)
    {
        std::string error;
        ASSERT_TRUE(Driver().LoadAnswersText("[" + answers + "]", error)) << error << "\n" << answers;
    }

    // The entry after the input document editor ran over it with the
    // answers; the dialog's result in `result`.
    CCombineEntry Edit(const CCombineEntry& entry, const std::string& answers, INT_PTR& result,
                       bool interleave = false)
    {
        Answer(answers);
        CDlgCombineDocumentSettings editor;
        editor.m_Entry = entry;
        editor.m_bInterleaveMode = interleave;
        result = editor.DoModal();
        return editor.m_Entry;
    }

    CCombineEntry Entry(int start, int last) const
    {
        CCombineEntry entry;
        entry.m_strInputDocument = m_pdf.c_str();
        entry.m_nStartPage = start;
        entry.m_nLastPage = last;
        entry.m_nNumPagesPerInsert = 1;
        entry.m_strBookmarkTitle = "ten";
        entry.m_nIndent = 2;
        return entry;
    }

    static std::string Editor(const std::string& steps, const std::string& button = "OK")
    {
        return "{\"kind\": \"dialog\", \"template\": 144, \"steps\": [" + steps + "], \"button\": \"" + button + "\"}";
    }
    static std::string MessageBox(const std::string& text)
    {
        return "{\"kind\": \"messagebox\", \"text\": \"" + text + "\", \"button\": \"OK\"}";
    }

    std::string m_pdf;
};

// An entry from the start page to the end opens with last page 0, so OK is
// refused until the range is mended; a range that covers the document opens
// as "all pages".
TEST_F(MergeEntryDialogsTest, DocumentEditorOpensTheRangeAndStoresIt)
{
    // The first round reads the fields as they open and presses OK.
    std::string opened;
    Driver().Push(win32::UiAnswer::Dialog(CDlgCombineDocumentSettings::kTemplateId)
                      .Callback([&opened](win32::UiDialog& ui, int) {
                          CDialog* dialog = CDialog::FromUi(ui);
                          CString first, last;
                          dialog->GetDlgItemText(CDlgCombineDocumentSettings::IDC_FIRST_PAGE, first);
                          dialog->GetDlgItemText(CDlgCombineDocumentSettings::IDC_LAST_PAGE, last);
                          opened = std::string(first) + " " + std::string(last) + " " +
                                   std::to_string(dialog->IsDlgButtonChecked(CDlgCombineDocumentSettings::IDC_ALL_PAGES));
                          dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
                          return true;
                      }));
    INT_PTR result = 0;
    CCombineEntry edited = Edit(Entry(4, -1),
                                MessageBox("Starting page number is greater than last page number.") + ", " +
                                    Editor("{\"set\": 1034, \"value\": \"7\"}, {\"set\": 1010, \"value\": true}, "
                                           "{\"set\": 1189, \"value\": \"Odd Pages Only\"}"),
                                result);
    EXPECT_EQ(opened, "5 0 0");
    EXPECT_TRUE(Contains(Log(), "(Total number of pages: 10)")) << Log();
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(edited.m_nStartPage, 4);
    EXPECT_EQ(edited.m_nLastPage, 6);
    EXPECT_TRUE(edited.m_bReversePageOrder);
    EXPECT_EQ(edited.m_nPageSubset, kPageSubsetOdd);
    EXPECT_EQ(edited.m_strBookmarkTitle, "ten");
    EXPECT_EQ(edited.m_nIndent, 2);

    win32::Transcript::Instance().Clear();
    edited = Edit(Entry(0, 9), Editor(""), result);
    EXPECT_TRUE(Contains(Log(), "  1034 \"Last Page Number:\" edit \"10\"")) << Log();
    EXPECT_TRUE(Contains(Log(), "  1152 \"Process all pages of the document\" check 1")) << Log();
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(edited.m_nStartPage, 0);
    EXPECT_EQ(edited.m_nLastPage, -1);

    // Unchecking the title box drops the title and the indent; only in
    // interleave mode is the number of pages per round taken.
    edited = Edit(Entry(0, -1), Editor("{\"set\": 1190, \"value\": false}, {\"set\": 1262, \"value\": \"3\"}"), result,
                  true);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(edited.m_strBookmarkTitle, "");
    EXPECT_EQ(edited.m_nIndent, 0);
    EXPECT_EQ(edited.m_nNumPagesPerInsert, 3);

    // Outside interleave mode the field is shown, disabled, and not taken
    // even when it holds another number.
    Driver().Push(win32::UiAnswer::Dialog(CDlgCombineDocumentSettings::kTemplateId)
                      .Callback([](win32::UiDialog& ui, int) {
                          CDialog* dialog = CDialog::FromUi(ui);
                          EXPECT_FALSE(dialog->GetDlgItem(CDlgCombineDocumentSettings::IDC_PAGES_TO_INTERLEAVE)
                                           ->IsWindowEnabled());
                          dialog->SetDlgItemText(CDlgCombineDocumentSettings::IDC_PAGES_TO_INTERLEAVE, "5");
                          dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
                          return true;
                      }));
    edited = Edit(Entry(0, -1), "", result);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(edited.m_nNumPagesPerInsert, 1);
}

TEST_F(MergeEntryDialogsTest, DocumentEditorRefusesBadValuesAndKeepsTheEntry)
{
    struct Case {
        const char* steps;
        const char* message;
    };
    const Case cases[] = {
        {"{\"set\": 1152, \"value\": false}, {\"set\": 1034, \"value\": \"15\"}",
         "Last page number is greater than total number of pages."},
        {"{\"set\": 1152, \"value\": false}, {\"set\": 1033, \"value\": \"0\"}",
         "Starting page number should equal or greater than 1."},
        {"{\"set\": 1152, \"value\": false}, {\"set\": 1033, \"value\": \"6\"}, {\"set\": 1034, \"value\": \"5\"}",
         "Starting page number is greater than last page number."},
        {"{\"set\": 1283, \"value\": \"21\"}", "Bookmark indent is outside of the valid range (0...20)."},
        {"{\"set\": 1283, \"value\": \"-1\"}", "Bookmark indent is outside of the valid range (0...20)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        win32::Transcript::Instance().Clear();
        INT_PTR result = 0;
        CCombineEntry edited =
            Edit(Entry(0, -1), Editor(c.steps) + ", " + MessageBox(c.message) + ", " + Editor("", "Cancel"), result);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(Contains(Log(), "ANSWER messagebox")) << Log();
        EXPECT_EQ(edited.m_nStartPage, 0);
        EXPECT_EQ(edited.m_nLastPage, -1);
        EXPECT_EQ(edited.m_nIndent, 2);
    }
}

// Only a PDF file with pages is edited: another type closes the editor at
// once; a PDF file that does not open, or a file that is gone, says so
// first.
TEST_F(MergeEntryDialogsTest, DocumentEditorClosesOverWhatItCannotOpen)
{
    const std::string picture = m_dir.File("scan.jpg");
    testsupport::WriteFile(picture, "not really a picture");
    const std::string damaged = m_dir.File("damaged.pdf");
    testsupport::WriteFile(damaged, "%PDF-1.4\nnothing else");

    CCombineEntry entry = Entry(0, -1);
    entry.m_strInputDocument = picture.c_str();
    INT_PTR result = 0;
    Edit(entry, "", result);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(Contains(Log(), "OPEN messagebox")) << Log();

    for (const std::string& path : {damaged, m_dir.File("gone.pdf")}) {
        entry.m_strInputDocument = path.c_str();
        Edit(entry, MessageBox("Document " + path + " does not exists or can't be accessed."), result);
        EXPECT_EQ(result, IDCANCEL);
    }
    EXPECT_FALSE(Contains(Log(), "DEFAULT")) << Log();
}

TEST_F(MergeEntryDialogsTest, FolderEditorStoresItsOptions)
{
    CCombineEntry folder;
    folder.m_strInputDocument = m_dir.Path().c_str();
    folder.m_nSortOrder = 1;
    Answer("{\"kind\": \"dialog\", \"template\": 146, \"steps\": ["
           "{\"set\": 1179, \"value\": true}, {\"set\": 1233, \"value\": false}, {\"set\": 1270, \"value\": true},"
           "{\"set\": 1304, \"value\": false}, {\"set\": 1191, \"value\": false}, {\"set\": 1306, \"value\": true},"
           "{\"set\": 1178, \"value\": true}, {\"set\": 1172, \"value\": \"Ascending\"}],"
           " \"button\": \"OK\"}");
    CDlgInputFolderInformation editor;
    editor.m_Entry = folder;
    ASSERT_EQ(editor.DoModal(), IDOK) << Log();
    const CCombineEntry& edited = editor.m_Entry;
    EXPECT_EQ(edited.m_strInputDocument, m_dir.Path().c_str());
    EXPECT_TRUE(edited.m_bIncludeSubfolders);
    EXPECT_FALSE(edited.m_bHierarchicalFolderBookmarks);
    EXPECT_TRUE(edited.m_bUsePDFOnly);
    EXPECT_FALSE(edited.m_bPointFolderBookmarkToFirstFile);
    EXPECT_FALSE(edited.m_bTransferBookmarks);
    EXPECT_TRUE(edited.m_bUseFileExtensionInBookmarks);
    EXPECT_TRUE(edited.m_bSortFilesInFolder);
    EXPECT_EQ(edited.m_nSortOrder, 0);
}

// The sort order and the sub-folder bookmarks follow their check boxes; a
// person cannot change a disabled one.
TEST_F(MergeEntryDialogsTest, FolderEditorDisablesWhatDoesNotApply)
{
    CCombineEntry folder;
    folder.m_strInputDocument = m_dir.Path().c_str();
    Answer("{\"kind\": \"dialog\", \"template\": 146, \"steps\": [{\"set\": 1172, \"value\": \"Descending\"}],"
           " \"button\": \"OK\"}");
    CDlgInputFolderInformation editor;
    editor.m_Entry = folder;
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "is disabled")) << Log();
    EXPECT_EQ(editor.m_Entry.m_nSortOrder, 0);
}

// The zoom list is sorted, so a fit type it does not hold shows its first
// entry ("Actual Size") and OK stores that one.
TEST_F(MergeEntryDialogsTest, PropertiesTakeTextsAndZoom)
{
    Answer("{\"kind\": \"dialog\", \"template\": 152, \"steps\": [{\"set\": 1194, \"value\": \"Annual report\"},"
           " {\"set\": 1036, \"value\": \"one, two\"}], \"button\": \"OK\"}");
    CDlgMergeDocumentProperties editor;
    editor.m_strAuthor = "Jane";
    editor.m_nBookmarksFitType = 7;
    ASSERT_EQ(editor.DoModal(), IDOK);
    EXPECT_TRUE(Contains(Log(), "1235 \"Bookmark zoom:\" combo \"Actual Size\"")) << Log();
    EXPECT_EQ(editor.m_strTitle, "Annual report");
    EXPECT_EQ(editor.m_strAuthor, "Jane");
    EXPECT_EQ(editor.m_strKeywords, "one, two");
    EXPECT_EQ(editor.m_nBookmarksFitType, 4);
}

// The rows of the live error report: image, description, file and line.
std::vector<std::string> ReportRows(win32::UiDialog& ui)
{
    std::vector<std::string> rows;
    CDialog* dialog = CDialog::FromUi(ui);
    auto* list = dynamic_cast<CListCtrl*>(dialog->GetDlgItem(CDlgErrorReport::IDC_PROBLEMS));
    if (list == nullptr)
        return rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        list->GetItem(&item);
        rows.push_back(std::to_string(item.iImage) + "|" + std::string(list->GetItemText(i, 0)) + "|" +
                       std::string(list->GetItemText(i, 1)) + "|" + std::string(list->GetItemText(i, 2)));
    }
    return rows;
}

win32::UiAnswer ReadReport(std::vector<std::string>& rows)
{
    return win32::UiAnswer::Dialog(CDlgErrorReport::kTemplateId).Callback([&rows](win32::UiDialog& ui, int) {
        rows = ReportRows(ui);
        CDialog::FromUi(ui)->EndDialog(IDOK);
        return true;
    });
}

// Each problem is a row: its description with a warning or error image,
// the file and the line number.
TEST_F(MergeEntryDialogsTest, ErrorReportListsEachProblemWithItsLine)
{
    std::vector<std::string> rows;
    Driver().Push(ReadReport(rows));
    CDlgErrorReport report;
    report.m_arrProblems.Add(CProblemDescription("File not found", "/in/missing.pdf", 4, true));
    report.m_arrProblems.Add(CProblemDescription("Start page number (12) is invalid.", "/in/a.pdf", 17, false));
    EXPECT_EQ(report.DoModal(), IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"1|File not found|/in/missing.pdf|4",
                                              "0|Start page number (12) is invalid.|/in/a.pdf|17"}));

    Answer("{\"kind\": \"dialog\", \"template\": 148, \"button\": \"OK\"}");
    CDlgErrorReport empty;
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_TRUE(Contains(Log(), "The following errors and warnings have been encountered during the processing."))
        << Log();
    EXPECT_TRUE(Contains(Log(), "1185 \"Errors And Warnings\" listview 0 rows")) << Log();
}

// "Import From Text..." in the merge documents dialog: a document that is
// not there is reported once and left out, page numbers out of the document
// are warned about, each with the line it is on (comment and blank lines
// counted); a list that adds nothing says so.
TEST_F(MergeEntryDialogsTest, MergeListImportReportsProblemsByLine)
{
    const std::string dir = m_dir.Path() + "/";
    const std::string list = m_dir.File("list.txt");
    testsupport::WriteFile(list, "| inputs\r\nPath=" + dir + "\r\nten.pdf,2,3,Intro\r\n\r\nmissing.pdf\r\n"
                                 "ten.pdf,8,2\r\nten.pdf,12,15\r\n");
    std::vector<std::string> rows;
    Answer("{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1154}], \"button\": \"Cancel\"},"
           "{\"kind\": \"open\", \"paths\": [\"" + list + "\"]}");
    Driver().Push(ReadReport(rows));
    MergeCommand job;
    {
        CDlgCombineDocuments dialog(job);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    const std::string ten = dir + "ten.pdf";
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1|File not found or is unusable. Please check file permissions.|" + dir + "missing.pdf|5",
                        "0|Start page number (8) is greater than last page number (2).|" + ten + "|6",
                        "0|Start page number (12) is invalid. Document has only 10 page(s).|" + ten + "|7",
                        "0|Last page number (15) is invalid. Document has only 10 page(s).|" + ten + "|7"}));
    ASSERT_EQ(job.m_arrInputFiles.GetSize(), 3);
    EXPECT_EQ(job.m_arrInputFiles[0].m_strBookmarkTitle, "Intro");
    EXPECT_EQ(job.m_arrInputFiles[1].m_nStartPage, 1);
    EXPECT_EQ(job.m_arrInputFiles[1].m_nLastPage, 7);

    testsupport::WriteFile(list, "| nothing but a comment\r\nmissing.pdf\r\n");
    rows.clear();
    Answer("{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1154}], \"button\": \"Cancel\"},"
           "{\"kind\": \"open\", \"paths\": [\"" + list + "\"]}");
    Driver().Push(ReadReport(rows));
    Answer("{\"kind\": \"note\", \"text\": \"No new documents have been added.\"}");
    CDlgCombineDocuments dialog(job);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(job.m_arrInputFiles.GetSize(), 3);
}

// The list buttons of the merge documents dialog: "Duplicate Entry" puts a
// copy of the selected entry in its place and moves it down, "Move Up..."
// and "Move Down..." move the selected entry one place and are disabled at
// the ends; an empty list disables OK and "Export To Text...", and
// "Save..." then asks for a document and offers no file to write.
TEST_F(MergeEntryDialogsTest, MergeListDuplicatesAndMovesEntriesAndAnEmptyListSavesNothing)
{
    using C = CDlgCombineDocuments;
    MergeCommand job;
    for (const char* name : {"a", "b", "c"}) {
        CCombineEntry entry = Entry(0, -1);
        entry.m_strInputDocument = m_dir.File(std::string(name) + ".pdf").c_str();
        entry.m_strBookmarkTitle = name;
        job.AddInputDocument(entry);
    }
    auto order = [&job] {
        std::string titles;
        for (INT_PTR i = 0; i < job.m_arrInputFiles.GetSize(); ++i)
            titles += job.m_arrInputFiles[i].m_strBookmarkTitle.GetString();
        return titles;
    };
    std::vector<std::string> seen;
    Driver().Push(win32::UiAnswer::Dialog(C::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        CDialog* dialog = CDialog::FromUi(ui);
        CListCtrl* list = dynamic_cast<CListCtrl*>(dialog->GetDlgItem(C::IDC_INPUTS));
        auto click = [dialog](int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); };
        auto enabled = [dialog](int id) { return dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        // The order, the selected row, and which of Move Up, Move Down,
        // Duplicate, OK and Export are enabled.
        auto state = [&] {
            std::string text = order() + " " + std::to_string(list->GetNextItem(-1, LVNI_SELECTED)) + " ";
            const int buttons[] = {C::IDC_MOVE_UP, C::IDC_MOVE_DOWN, C::IDC_DUPLICATE_ENTRY, IDOK, C::IDC_EXPORT};
            for (int id : buttons)
                text += enabled(id) ? "1" : "0";
            seen.push_back(text);
        };
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        click(C::IDC_DUPLICATE_ENTRY);
        state();
        EXPECT_EQ(std::string(list->GetItemText(1, 0)), "2 : a.pdf");
        list->SetItemState(-1, 0, LVIS_SELECTED);
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        click(C::IDC_MOVE_DOWN);
        state();
        click(C::IDC_MOVE_DOWN);
        state();
        click(C::IDC_MOVE_UP);
        state();
        for (int i = 0; i < 4; ++i)
            click(C::IDC_REMOVE);
        state();
        click(C::IDC_SAVE_SETTINGS);
        click(IDCANCEL);
        return true;
    }));
    Answer("{\"kind\": \"messagebox\", \"text\": \"You need to select at least one document for merging.\","
           " \"button\": \"OK\"}");
    {
        C dialog(job);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"aabc 0 01111", "abac 2 11111", "abca 3 10111", "abac 2 11111",
                                              " -1 00000"}));
    EXPECT_EQ(Driver().PendingCount(), 0u);
    EXPECT_FALSE(Contains(Log(), "MergeSettings")) << Log();
    EXPECT_EQ(job.m_arrInputFiles.GetSize(), 0);
}

}  // namespace
