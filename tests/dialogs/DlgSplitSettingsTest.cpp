/*
 * Drives the split settings dialog through scripted rounds and checks its controls, its stored
 * settings and the transcript of what was shown. A test usually loads a command or imports a page
 * range list, queues its answers, calls DoModal and then reads the result back with
 * FillSplitCommand or from the shared output groups. An answer that ends in NoButton leaves the
 * dialog open for the next one, so one modal run can span several answers. The answers have to be
 * queued before DoModal and in the order the dialog will ask for them. The transcript gathers text
 * across runs, so a test that repeats a check clears it first.
 */
#include "DlgSplitSettings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SplitDialogTestFixture.h"

#include "DialogPictures.h"
#include "FileNamePart.h"
#include "FixedGeometry.h"

#include "mfc/TreeCtrl.h"
#include "win32/PngFile.h"

using win32::UiAnswer;
using win32::UiValue;
using D = CDlgSplitSettings;

namespace {

// Adds a way to fill the tree from list text and a way to read the tree back, so that tests can
// state both sides as plain strings.
class DlgSplitSettingsTest : public SplitDialogTestFixture {
protected:
    // A round of the live dialog that switches to page ranges and imports
    // the list text, as "Import From Text File..." does once the file is
    // chosen; the dialog stays open for the next answer.
    UiAnswer Import(const std::string& list)
    {
        // The counter gives each list its own file: list1.txt, then list2.txt. Two imports queued
        // in one test would otherwise share a file, and the later text would overwrite the earlier
        // one before either is read.
        std::string path = m_dir.File("list" + std::to_string(++m_lists) + ".txt");
        testsupport::WriteFile(path, list);
        // The path is captured by value, because the callback runs inside DoModal, long after this
        // function has returned.
        return UiAnswer::Dialog(D::kTemplateId).Callback([path](win32::UiDialog& ui, int) {
            auto* dialog = static_cast<CDlgSplitSettings*>(CDialog::FromUi(ui));
            // CheckRadioButton changes the marks but sends no click notification. The WM_COMMAND
            // below supplies it, so that the dialog's own handler switches the mode as it would
            // for a user.
            dialog->CheckRadioButton(D::IDC_EQUAL_PAGES, D::IDC_SEPARATOR, D::IDC_PAGE_RANGES);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_PAGE_RANGES, BN_CLICKED));
            EXPECT_TRUE(dialog->ImportPageRangesFromFile(path.c_str()));
            return true;
        });
    }

    // The tree's items, depth first, as "text" for documents and
    // "  text" for ranges.
    static std::vector<std::string> TreeItems(HWND dialog)
    {
        // The cast is not checked at run time; it holds as long as the control behind IDC_TREE is
        // a CTreeCtrl object.
        auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(GetDlgItem(dialog, D::IDC_TREE)));
        std::vector<std::string> items;
        // Goes two levels deep, which is all the tree holds: documents at the root and their
        // ranges below. A document First with pages 1-2 gives "First" and then "  All Pages from 1
        // to 2 (2 pages)".
        for (HTREEITEM doc = tree->GetRootItem(); doc != nullptr; doc = tree->GetNextSiblingItem(doc)) {
            items.push_back(tree->GetItemText(doc).GetString());
            for (HTREEITEM r = tree->GetChildItem(doc); r != nullptr; r = tree->GetNextSiblingItem(r))
                items.push_back(std::string("  ") + tree->GetItemText(r).GetString());
        }
        return items;
    }

    // The test framework builds a new fixture object for every test, so the numbering starts again
    // at 1 each time.
    int m_lists = 0;
};

}  // namespace

TEST_F(DlgSplitSettingsTest, FreshStartAndTheRegistryProfile)
{
    // Nothing stored: page ranges, base name "Doc", the documents folder.
    CDlgSplitSettings first(nullptr);
    // The lambda runs while the window is live, since the controls are gone once DoModal returns.
    // A run that ends with Inspect closes as IDCANCEL.
    Driver().Push(Inspect([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, D::IDC_PAGE_RANGES), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Text(dialog, D::IDC_BASE_FILENAME), "Doc");
        EXPECT_EQ(Text(dialog, D::IDC_OUTPUT_FOLDER), m_dir.File("documents"));
        char title[128] = {};
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "Split Document Settings Ver. 4.7");
    }));
    EXPECT_EQ(first.DoModal(), IDCANCEL);

    // Cancel keeps what was changed in the run; a stored protection flag
    // does not check the box when no cabinet is loaded.
    AfxGetApp()->WriteProfileInt(SPLIT_SETTINGS_SECTION, "bPaswordProtect", 1);
    CDlgSplitSettings second(nullptr);
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Check(D::IDC_EQUAL_PAGES, true)
                      .Set(D::IDC_PAGES_EACH, "7")
                      .Check(D::IDC_LINEARIZE, true)
                      .Set(D::IDC_BASE_FILENAME, "Part")
                      .Button(IDCANCEL));
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "  1051 \"Secure output documents\" check 0\n")) << Log();
    EXPECT_STREQ(Profile("NumEqualPages"), "7");
    // Equal pages is stored as mode 0.
    EXPECT_STREQ(Profile("SplitMode"), "0");
    EXPECT_STREQ(Profile("bLinearize"), "1");
    EXPECT_STREQ(Profile("OutputBaseFilename"), "Part");
    // The key held 1 before this run, so the 0 shows that even Cancel writes the state of the box
    // over the stored flag.
    EXPECT_STREQ(Profile("bPaswordProtect"), "0");
    // "InsertFile" is read, never written.
    EXPECT_STREQ(Profile("InsertFile"), "<absent>");

    // Nothing is loaded or typed here, so the values it shows are those the second dialog left
    // behind.
    CDlgSplitSettings third(nullptr);
    Driver().Push(Inspect([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, D::IDC_EQUAL_PAGES), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Text(dialog, D::IDC_PAGES_EACH), "7");
        EXPECT_EQ(IsDlgButtonChecked(dialog, D::IDC_LINEARIZE), static_cast<UINT>(BST_CHECKED));
    }));
    EXPECT_EQ(third.DoModal(), IDCANCEL);
}

TEST_F(DlgSplitSettingsTest, OkIsEnabledByModeAndValues)
{
    std::string plain = WritePdf(5, "plain.pdf");
    std::string marked = m_dir.File("marked.pdf");
    testsupport::PdfFactory(5).AddBookmark("One", 0).AddBookmark("Two", 2).Write(marked);
    // The first three fields go into the command, bookmarks picks the document, and the last three
    // are the expected states of OK, the pages field and the level fields.
    struct Case {
        int mode;
        int pages;
        int firstLevel;
        bool bookmarks;
        bool ok;
        bool pagesField;
        bool levelFields;
    };
    // Neighbouring rows differ in one input to show what decides OK. In separator mode the page
    // number still counts although its field is disabled: 0 disables OK and 3 enables it. In
    // bookmark mode a first level of 0 disables OK, and so does a document without bookmarks. The
    // page range row fails because nothing was imported and the tree is empty.
    const Case cases[] = {
        {kSplitEqualPages, 2, 1, false, true, true, false},
        {kSplitEqualPages, 0, 1, false, false, true, false},
        {kSplitSeparators, 0, 1, false, false, false, false},
        {kSplitSeparators, 3, 1, false, true, false, false},
        {kSplitBookmarks, 1, 1, true, true, false, true},
        {kSplitBookmarks, 1, 0, true, false, false, true},
        {kSplitBookmarks, 1, 1, false, false, false, false},
        {kSplitPageRanges, 1, 1, true, false, false, false},
        // Split by file size shows as the first mode.
        {kSplitFileSize, 2, 1, false, true, true, false},
    };
    for (const Case& c : cases) {
        CAcrobatDoc document(c.bookmarks ? marked.c_str() : plain.c_str());
        CDlgSplitSettings dialog(nullptr);
        dialog.m_pDocument = &document;
        dialog.m_nPageCount = 5;
        CSplitCommand command;
        command.m_nSplitMode = c.mode;
        command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = c.pages;
        command.m_Settings.m_OutputSettings.m_nStartBookmarkLevel = c.firstLevel;
        ASSERT_TRUE(Load(dialog, command));
        // The lambda captures by reference; this holds because DoModal runs it before the
        // iteration ends.
        Driver().Push(Inspect([&](HWND hwnd) {
            EXPECT_EQ(IsEnabled(hwnd, IDOK), c.ok) << c.mode << "/" << c.pages << "/" << c.firstLevel;
            EXPECT_EQ(IsEnabled(hwnd, D::IDC_PAGES_EACH), c.pagesField) << c.mode;
            EXPECT_EQ(IsEnabled(hwnd, D::IDC_FIRST_LEVEL), c.levelFields) << c.mode;
            EXPECT_EQ(IsEnabled(hwnd, D::IDC_SEPARATOR_KIND), c.mode == kSplitSeparators) << c.mode;
            EXPECT_EQ(IsEnabled(hwnd, D::IDC_TREE), c.mode == kSplitPageRanges) << c.mode;
            EXPECT_EQ(IsEnabled(hwnd, D::IDC_IMPORT), c.mode == kSplitPageRanges) << c.mode;
        }));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Cancel keeps the stored mode, even one the radio buttons lack.
        CSplitCommand kept;
        // For the file size row the radio buttons showed equal pages, yet the command has to come
        // back with the file size mode.
        dialog.FillSplitCommand(kept);
        EXPECT_EQ(kept.m_nSplitMode, c.mode);
    }

    // Choosing bookmark levels on a document without bookmarks says why OK
    // stays disabled.
    CAcrobatDoc document(plain.c_str());
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 5;
    // OK is refused while it is disabled, so the run ends as IDCANCEL. The transcript names the
    // button by its number, and IDOK is 1.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_BOOKMARKS, true).Button(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "The document cannot be split by bookmarks because it has none.")) << Log();
    EXPECT_TRUE(Contains(Log(), "control 1 is disabled")) << Log();
}

TEST_F(DlgSplitSettingsTest, ValidationShowsEveryFailedCheckAndKeepsTheDialogOpen)
{
    struct Case {
        int separator;
        bool secure;
        const char* folder;
        std::vector<std::string> messages;
    };
    // Types 2 and 4 need a text pattern and type 3 needs a search area. The last row fails three
    // checks at once, which shows that validation goes on after the first failure instead of
    // stopping there.
    const Case cases[] = {
        {2, false, "/tmp/", {"No text pattern is specified."}},
        {4, false, "/tmp/", {"No text pattern is specified."}},
        {3, false, "/tmp/", {"The search area is empty."}},
        {2, true, "", {"No text pattern is specified.", "No output folder is specified.",
                       "Security is on but no password is provided."}},
    };
    for (const Case& c : cases) {
        CSplitCommand command;
        command.m_nSplitMode = kSplitSeparators;
        command.m_Settings.m_OutputSettings.m_nSeparatorType = c.separator;
        command.m_Settings.m_SecuritySettings.m_bPasswordProtect = c.secure;
        // Starts every row with a usable folder; the scripted Set then types the row's own, so the
        // last row empties the field as a user would.
        command.m_Settings.m_FilenameSettings.m_strOutPutFolder = "/tmp/";
        CDlgSplitSettings dialog(nullptr);
        ASSERT_TRUE(Load(dialog, command));
        // Without this, a message left by an earlier row could satisfy the search in a later one.
        win32::Transcript::Instance().Clear();
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_OUTPUT_FOLDER, c.folder).Button(IDOK));
        // Taken only if the OK above was refused. Had OK closed the dialog, DoModal would have
        // returned IDOK and the check below would fail.
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        std::string log = Log();
        for (const std::string& message : c.messages)
            EXPECT_TRUE(Contains(log, "note \"pdfhost\" \"" + message + "\"")) << log;
        // The dialog stayed open for the second round.
        EXPECT_TRUE(Contains(log, "-> Cancel")) << log;
    }

    // A range outside the document's pages is only a warning.
    std::string input = WritePdf(3);
    CAcrobatDoc document(input.c_str());
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 3;
    win32::Transcript::Instance().Clear();
    // The document has three pages, so the range 2-5 reaches two pages past its end.
    Driver().Push(Import("1\n2-5\n"));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(Contains(Log(), "One or more page ranges lie outside the document's pages.")) << Log();
    // Lines without a Document line share one group, so both ranges land in it, and the one that
    // runs past the end is stored too.
    ASSERT_EQ(GetSplitOutputGroups().GetSize(), 1);
    EXPECT_EQ(GetSplitOutputGroups()[0].m_arrRanges.GetSize(), 2);
}

TEST_F(DlgSplitSettingsTest, RecordsRoundTripAndFieldsTheDialogDoesNotEditSurvive)
{
    CSplitCommand command;
    // No radio button stands for this mode, so it survives only if the dialog keeps the loaded
    // value apart from its controls.
    command.m_nSplitMode = kSplitFileSize;
    COutputSettings& output = command.m_Settings.m_OutputSettings;
    output.m_nMaxAllowedFileSize = 5000000;
    output.m_bCreateCoverPage = true;
    output.m_nHTMLIndexNaming = 1;
    output.m_bLinearize = true;
    output.m_nSeparatorType = 4;
    output.m_TextChangeQuery.m_strPattern = "Invoice \\d+";
    // The coordinates are 16.16 fixed-point numbers, in which 65536 is 1.0, so the four fields are
    // 1, 2, 3 and 4.
    output.m_TextChangeQuery.m_rectArea = host::ASFixedRect{65536, 2 * 65536, 3 * 65536, 4 * 65536};
    output.m_strJavaScriptCode = "app.alert(1)";
    output.m_bExecuteCode = true;
    output.m_nMaxPagesPerDocument = 7;
    output.m_bExtractNPagesPerDocument = true;
    CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
    naming.m_nPageNumber = 12;
    naming.m_strOutPutFolder = "/data/out/";
    naming.m_nTextCase = 2;
    CFileNamePart part;
    part.m_nFileConstructionMode = kPartPageLabel;
    naming.m_arrFileNameParts.Add(part);
    CSecuritySettings& security = command.m_Settings.m_SecuritySettings;
    security.m_bPasswordProtect = true;
    security.m_strPassword = "open sesame";
    security.m_bCanPrint = false;
    CGroupOfPageRanges group;
    // Start pages count from 0: start 2 with three pages is pages 3 to 5, here in reverse order.
    group.AddRange(2, 3, kRangeReverseOrder);
    group.m_strFilename = "Chapter";
    command.m_arrGroups.Add(group);

    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, command));
    // DoModal has not run yet, so this compares loading and filling alone, without any pass
    // through the controls.
    EXPECT_EQ(DialogText(dialog), CommandText(command));

    // A run of the dialog confirmed twice gives the same command twice.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_PAGE_RANGES, true).Button(IDOK));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::string once = DialogText(dialog);
    CSplitCommand confirmed;
    dialog.FillSplitCommand(confirmed);
    // The mode is what the user changed in this run. The checks below show that the file size
    // limit, the cover page, the page number, the password and the range options came through the
    // controls unharmed.
    EXPECT_EQ(confirmed.m_nSplitMode, kSplitPageRanges);
    EXPECT_EQ(confirmed.m_Settings.m_OutputSettings.m_nMaxAllowedFileSize, 5000000);
    EXPECT_TRUE(confirmed.m_Settings.m_OutputSettings.m_bCreateCoverPage);
    EXPECT_EQ(confirmed.m_Settings.m_FilenameSettings.m_nPageNumber, 12);
    EXPECT_EQ(confirmed.m_Settings.m_SecuritySettings.m_strPassword, CString("open sesame"));
    ASSERT_EQ(confirmed.m_arrGroups.GetSize(), 1);
    EXPECT_EQ(confirmed.m_arrGroups[0].m_strFilename, CString("Chapter"));
    EXPECT_EQ(confirmed.m_arrGroups[0].m_arrRanges[0].m_nOptions, kRangeReverseOrder);

    // Starts from the confirmed command in a new dialog. If OK altered a value a little each time,
    // the second text would differ from the first.
    CDlgSplitSettings again(nullptr);
    ASSERT_TRUE(Load(again, confirmed));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(DialogText(again), once);

    // Unchecking protection on OK drops the passwords.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_SECURE, false).Button(IDOK));
    // Runs the same object again, so the password it drops is the one it had kept through the run
    // before.
    ASSERT_EQ(again.DoModal(), IDOK);
    CSplitCommand open;
    again.FillSplitCommand(open);
    EXPECT_FALSE(open.m_Settings.m_SecuritySettings.m_bPasswordProtect);
    EXPECT_TRUE(open.m_Settings.m_SecuritySettings.m_strPassword.IsEmpty());
    // Printing was forbidden in the loaded command; with protection off the restrictions are gone
    // along with the passwords.
    EXPECT_EQ(open.m_Settings.m_SecuritySettings.GetPermissionFlags(), kAllPermissions);
}

TEST_F(DlgSplitSettingsTest, CabinetsThatDoNotReadLeaveTheDialogAsItWas)
{
    CDlgSplitSettings dialog(nullptr);
    // A default-constructed handle stands for no cabinet at all; loading has to refuse it and
    // report failure.
    EXPECT_FALSE(dialog.LoadFromCab(host::ASCab()));
    host::ASCab cab = host::ASExtra::CabNew();
    CSplitCommand command;
    // A marker that differs from the dialog's own name, so any partial copy from a refused cabinet
    // would show at the end.
    command.m_Settings.m_FilenameSettings.m_strBaseFilename = "Other";
    command.SaveToCab(cab);
    host::ASExtra::CabPutInt(cab, "SplitMode", 5);
    EXPECT_FALSE(dialog.LoadFromCab(cab));
    // The mode is made valid again, so the removed Settings entry is the one reason left for the
    // next refusal.
    host::ASExtra::CabPutInt(cab, "SplitMode", 1);
    host::ASExtra::CabRemove(cab, "Settings");
    EXPECT_FALSE(dialog.LoadFromCab(cab));
    host::ASExtra::CabDestroy(cab);
    // Split is what the member holds before any run; the Doc seen on a fresh start appears once
    // the dialog has opened.
    EXPECT_EQ(dialog.m_strBaseFilename, CString("Split"));
    EXPECT_FALSE(dialog.m_bLoadedFromCab);
}

TEST_F(DlgSplitSettingsTest, TreeEditsAndWhatOkStores)
{
    std::string input = WritePdf(10);
    CAcrobatDoc document(input.c_str());
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 10;
    // A document without ranges is dropped; an automatic name is not stored.
    Driver().Push(Import("Document=Empty\nDocument=Named\n1-2\n3\nDocument=Gone\n4\n"));
    // The first selection is a path, document and then range, which reaches the node for page 3
    // under Named. The second names a document node. Both removals ask first, and the two message
    // box answers below are used in that order.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                                 .Select(D::IDC_TREE, UiValue::Texts({"Named", "All Pages from 3 to 3 (1 page)"}))
                                 .Key(D::IDC_TREE, "Delete")
                                 .Select(D::IDC_TREE, "Gone")
                                 .Click(D::IDC_TOOL_REMOVE)
                                 .Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("remove this page range").Button(IDYES));
    // No keeps the document, so Gone has to be among the stored groups.
    Driver().Push(UiAnswer::MessageBox("remove this output document").Button(IDNO));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const CGroupOfPageRangesArray& groups = GetSplitOutputGroups();
    // Three documents were imported. Empty is dropped for want of ranges, and Named and Gone
    // remain.
    ASSERT_EQ(groups.GetSize(), 2);
    EXPECT_EQ(groups[0].m_strFilename, CString("Named"));
    ASSERT_EQ(groups[0].m_arrRanges.GetSize(), 1);
    // Pages 1-2 are stored as start 0 with a count of 2; the range for page 3 went with the Delete
    // key.
    EXPECT_EQ(groups[0].m_arrRanges[0].m_nStartPage, 0);
    EXPECT_EQ(groups[0].m_arrRanges[0].m_nNumPages, 2);
    EXPECT_EQ(groups[1].m_strFilename, CString("Gone"));
    // The path is stored beside the groups and ties them to one document. The next two dialogs
    // depend on it: the same path brings the tree back, and another path leaves it empty.
    EXPECT_EQ(GetSplitOutputGroupsDocumentPath(), CString(input.c_str()));

    // The same document again: the tree comes back; another one: empty.
    CDlgSplitSettings same(nullptr);
    same.m_pDocument = &document;
    same.m_nPageCount = 10;
    Driver().Push(Inspect([&](HWND hwnd) {
        EXPECT_EQ(TreeItems(hwnd), (std::vector<std::string>{"Named", "  All Pages from 1 to 2 (2 pages)", "Gone",
                                                             "  All Pages from 4 to 4 (1 page)"}));
    }));
    EXPECT_EQ(same.DoModal(), IDCANCEL);
    std::string otherPath = WritePdf(4, "other.pdf");
    CAcrobatDoc other(otherPath.c_str());
    CDlgSplitSettings different(nullptr);
    different.m_pDocument = &other;
    different.m_nPageCount = 4;
    Driver().Push(Inspect([&](HWND hwnd) { EXPECT_TRUE(TreeItems(hwnd).empty()); }));
    EXPECT_EQ(different.DoModal(), IDCANCEL);

    // Two documents without ranges: OK passes and stores no output.
    CDlgSplitSettings bare(nullptr);
    // An import without a document attached. The names alone make two tree nodes, which is enough
    // for OK to be accepted.
    Driver().Push(Import("Document=A\nDocument=B\n"));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDOK));
    ASSERT_EQ(bare.DoModal(), IDOK);
    // The groups stored by the earlier OK are gone as well, so OK replaces the list and does not
    // add to it.
    EXPECT_EQ(GetSplitOutputGroups().GetSize(), 0);

    // Remove all asks first.
    CDlgSplitSettings cleared(nullptr);
    Driver().Push(Import("1\n2\n"));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_TOOL_REMOVE_ALL).NoButton());
    Driver().Push(UiAnswer::MessageBox("remove all output documents").Button(IDYES));
    Driver().Push(Inspect([&](HWND hwnd) {
        EXPECT_TRUE(TreeItems(hwnd).empty());
        // The dialog is still in page range mode, where an empty tree disables OK.
        EXPECT_FALSE(IsEnabled(hwnd, IDOK));
    }));
    EXPECT_EQ(cleared.DoModal(), IDCANCEL);
}

TEST_F(DlgSplitSettingsTest, ContextMenusOfDocumentsAndRanges)
{
    CDlgSplitSettings dialog(nullptr);
    Driver().Push(Import("Document=First\n1-2\n5\nDocument=Second\n3\n"));
    // The selection comes before the right click because the menu depends on the node: a range
    // offers its deletion, a document its removal.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                                 .Select(D::IDC_TREE, UiValue::Texts({"First", "All Pages from 5 to 5 (1 page)"}))
                                 .RightClick(D::IDC_TREE)
                                 .NoButton());
    Driver().Push(UiAnswer::Menu("Delete Selected Page Range"));
    Driver().Push(UiAnswer::MessageBox("remove this page range").Button(IDYES));
    Driver().Push(
        UiAnswer::Dialog(D::kTemplateId).Select(D::IDC_TREE, "Second").RightClick(D::IDC_TREE).NoButton());
    Driver().Push(UiAnswer::Menu("Remove Selected Document"));
    Driver().Push(UiAnswer::MessageBox("remove this output document").Button(IDYES));
    Driver().Push(Inspect([&](HWND hwnd) {
        // First loses page 5 but keeps pages 1-2, while Second goes together with its range.
        EXPECT_EQ(TreeItems(hwnd), (std::vector<std::string>{"First", "  All Pages from 1 to 2 (2 pages)"}));
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The transcript line holds the whole menu and the entry chosen, so this also fixes which four
    // entries a document offers and their order.
    EXPECT_TRUE(Contains(Log(), "\"Properties... | Add Page Ranges... | Remove Selected Document | Remove All "
                                "Documents\" -> \"Remove Selected Document\""))
        << Log();
}

TEST_F(DlgSplitSettingsTest, EveryOptionButtonOpensItsDialog)
{
    // The dialogs are cancelled (no answer matches them); their opening is
    // what counts here, in order.
    const std::vector<std::pair<int, int>> buttons = {
        {D::IDC_ADD_DOCUMENT, 312},     {D::IDC_TOOL_ADD_DOCUMENT, 312}, {D::IDC_ADD_RANGE, 313},
        {D::IDC_TOOL_ADD_RANGE, 313},   {D::IDC_EDIT_RANGE, 313},        {D::IDC_TOOL_EDIT, 313},
        {D::IDC_RANGE_FROM_BOOKMARK, 316}, {D::IDC_PAGES_BY_TEXT, 314},  {D::IDC_PAGES_BY_CONTENT, 315},
        {D::IDC_PART_ADD, 306},         {D::IDC_OUTPUT_OPTIONS, 301},    {D::IDC_POST_PROCESSING, 303},
        {D::IDC_SECURITY_SETTINGS, 302},
    };
    std::string input = m_dir.File("marked.pdf");
    testsupport::PdfFactory(4).AddBookmark("One", 0).Write(input);
    CAcrobatDoc document(input.c_str());
    // The steps of an answer run in order, so the security box is checked and a range is selected
    // before the first button is clicked. Document 1 is the name the tree shows for a group that
    // was imported without one.
    UiAnswer clicks = UiAnswer::Dialog(D::kTemplateId)
                          .Check(D::IDC_SECURE, true)
                          .Select(D::IDC_TREE, UiValue::Texts({"Document 1", "All Pages from 1 to 1 (1 page)"}));
    std::vector<std::string> opened;
    // One loop builds both the clicks and the lines expected from them, so the two lists keep the
    // same order and length.
    for (const auto& button : buttons) {
        clicks.Click(button.first);
        // The space at the end closes the number, so that 301 cannot match a longer number
        // starting with the same digits.
        opened.push_back("OPEN dialog " + std::to_string(button.second) + " ");
    }
    // The document node's menu: its page ranges and its properties.
    clicks.Select(D::IDC_TREE, "Document 1").RightClick(D::IDC_TREE).RightClick(D::IDC_TREE).Button(IDCANCEL);
    // The two right clicks use the two menu answers in turn. Add Page Ranges opens dialog 312,
    // unlike the add range buttons, which open 313, and Properties opens a dialog found by its
    // title.
    opened.push_back("OPEN dialog 312 ");
    opened.push_back("OPEN dialog 0 \"Document Properties\"");
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 4;
    Driver().Push(Import("1\n"));
    Driver().Push(clicks);
    Driver().Push(UiAnswer::Menu("Add Page Ranges..."));
    Driver().Push(UiAnswer::Menu("Properties..."));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // Separator options, by kind (the combo's entries: matching text,
    // text change, pattern change, stamps, blank, blank image, page size).
    const std::vector<std::pair<int, int>> kinds = {{0, 317}, {2, 318}, {3, 322}, {5, 320}, {6, 321}};
    UiAnswer options = UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_SEPARATOR, true);
    for (const auto& kind : kinds) {
        // The kind is set just before each click because the same options button opens a different
        // dialog for each kind. The blank page, entry 4, is left out as it has no options.
        options.Set(D::IDC_SEPARATOR_KIND, UiValue::Index(kind.first)).Click(D::IDC_SEPARATOR_OPTIONS);
        opened.push_back("OPEN dialog " + std::to_string(kind.second) + " ");
    }
    options.Button(IDCANCEL);
    CDlgSplitSettings separators(nullptr);
    Driver().Push(options);
    EXPECT_EQ(separators.DoModal(), IDCANCEL);

    std::string log = Log();
    size_t at = 0;
    for (const std::string& line : opened) {
        // Each search starts after the previous hit, which checks the order as well as the
        // presence. Dialog 312 is expected twice in a row, and stepping one character on keeps a
        // single opening from counting for both.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        ++at;
    }
    EXPECT_FALSE(Contains(log, "not available in this build")) << log;
}

TEST_F(DlgSplitSettingsTest, SeparatorKindAndNameFieldsFollowTheUser)
{
    // A stored kind no entry carries shows as the blank page.
    CSplitCommand command;
    command.m_nSplitMode = kSplitSeparators;
    // Assumed to match no entry of the combo; the dialog then has to fall back on one that exists.
    command.m_Settings.m_OutputSettings.m_nSeparatorType = 9;
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, command));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Set(D::IDC_BASE_FILENAME, "a:b*c")
                      .Set(D::IDC_PREFIX, "Today's date")
                      .Button(IDOK));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "  1008 \"Use separator:\" combo \"Blank page\"\n")) << log;
    EXPECT_TRUE(Contains(log, "  1044 \"Base filename:\" edit \"a_b_c\"\n")) << log;
    CSplitCommand stored;
    dialog.FillSplitCommand(stored);
    // The fallback is also what OK stores: the loaded 9 is replaced by 0, the type of the blank
    // page.
    EXPECT_EQ(stored.m_Settings.m_OutputSettings.m_nSeparatorType, 0);
    // The prefix is chosen by its text but stored as a number, which is 2 for today's date.
    EXPECT_EQ(stored.m_Settings.m_FilenameSettings.m_nFileAutoPrefix, 2);
    EXPECT_EQ(stored.m_Settings.m_FilenameSettings.m_strBaseFilename, CString("a_b_c"));
    // Options are offered for every kind but the blank page.
    CDlgSplitSettings again(nullptr);
    // The command still carries kind 9, so this dialog opens on the blank page too, and the
    // options button is enabled by the change that follows.
    ASSERT_TRUE(Load(again, command));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_SEPARATOR_KIND, "Page size change").NoButton());
    Driver().Push(Inspect([&](HWND hwnd) { EXPECT_TRUE(IsEnabled(hwnd, D::IDC_SEPARATOR_OPTIONS)); }));
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(DlgSplitSettingsTest, FileNamePartList)
{
    CSplitCommand command;
    command.m_Settings.m_FilenameSettings.m_strOutPutFolder = "/tmp/";
    // The list starts as page label, letters, input name; the moves further down are traced from
    // this order.
    for (int kind : {kPartPageLabel, kPartLetters, kPartInputName}) {
        CFileNamePart part;
        part.m_nFileConstructionMode = kind;
        command.m_Settings.m_FilenameSettings.m_arrFileNameParts.Add(part);
    }
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, command));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Click(D::IDC_PART_DELETE)
                      .NoButton());
    // Delete is disabled without a selection: the driver refuses the click.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "is disabled")) << Log();

    // The label moves down twice, and the selection goes with it: first letters, label, name, then
    // letters, name, label. Index 0 is then the letters part, and deleting it leaves name and
    // label. Equal pages is checked so that OK does not depend on the empty tree.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Set(D::IDC_NAME_PARTS, UiValue::Index(0))
                      .Click(D::IDC_PART_DOWN)
                      .Click(D::IDC_PART_DOWN)
                      .Set(D::IDC_NAME_PARTS, UiValue::Index(0))
                      .Click(D::IDC_PART_DELETE)
                      .Check(D::IDC_EQUAL_PAGES, true)
                      .Button(IDOK));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CSplitCommand stored;
    dialog.FillSplitCommand(stored);
    // A reference into the stored command, valid as long as that command is in scope.
    const CArray<CFileNamePart>& parts = stored.m_Settings.m_FilenameSettings.m_arrFileNameParts;
    ASSERT_EQ(parts.GetSize(), 2);
    EXPECT_EQ(parts[0].m_nFileConstructionMode, kPartInputName);
    EXPECT_EQ(parts[1].m_nFileConstructionMode, kPartPageLabel);
}

// "Browse..." puts the chosen folder in the output folder field with a
// separator after it, so output names can be joined to it.
TEST_F(DlgSplitSettingsTest, BrowseAppendsASeparatorToTheChosenFolder)
{
    const std::string out = m_dir.File("out");
    // The path is quoted because it passes through a shell, where a space would split it into two
    // arguments.
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(out));
    const struct {
        std::string chosen;
        std::string shown;
    } cases[] = {{out, out + "/"}, {out + "/", out + "//"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CSplitCommand command;
        command.m_Settings.m_FilenameSettings.m_strOutPutFolder = "/tmp/";
        CDlgSplitSettings dialog(nullptr);
        ASSERT_TRUE(Load(dialog, command));
        // Each case starts with an empty transcript, so a failing case shows its own run and not
        // the one before.
        win32::Transcript::Instance().Clear();
        std::string shown;
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            CDialog* live = CDialog::FromUi(ui);
            // SendMessage returns after the Browse handler has finished, and the handler takes the
            // folder answer queued below. The field therefore already holds the new text when it
            // is read.
            live->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_BROWSE, BN_CLICKED));
            char text[4096] = {};
            GetDlgItemTextA(live->m_hWnd, D::IDC_OUTPUT_FOLDER, text, sizeof text);
            shown = text;
            // The callback ends the dialog itself, as no further dialog answer is queued to close
            // it.
            live->EndDialog(IDCANCEL);
            return true;
        }));
        // Pushed after the dialog answer because the folder prompt opens while that answer is
        // being carried out.
        Driver().Push(UiAnswer::Folder(c.chosen));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(DlgSplitSettingsTest, ClearSettingsAsksThenStartsFromTheDefaults)
{
    CSplitCommand command;
    command.m_nSplitMode = kSplitBookmarks;
    command.m_Settings.m_FilenameSettings.m_strBaseFilename = "Mine";
    command.m_Settings.m_OutputSettings.m_bLinearize = true;
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, command));
    // The question is asked once for each click. The first answer is No and the second is Yes, and
    // the dialog stays open in both cases.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_CLEAR_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Question("clear all current application settings").Button(win32::UiNo));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_CLEAR_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Question("clear all current application settings").Button(win32::UiYes));
    Driver().Push(Inspect([&](HWND hwnd) {
        // Clearing gives equal pages, whereas a fresh start with nothing stored opens on page
        // ranges. Base name and folder are the same in both.
        EXPECT_EQ(IsDlgButtonChecked(hwnd, D::IDC_EQUAL_PAGES), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Text(hwnd, D::IDC_BASE_FILENAME), "Doc");
        EXPECT_EQ(IsDlgButtonChecked(hwnd, D::IDC_LINEARIZE), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(Text(hwnd, D::IDC_OUTPUT_FOLDER), m_dir.File("documents"));
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DlgSplitSettingsTest, ToolTipsAndHelp)
{
    ::setenv("MORVANTIS_OPENER_LOG", m_dir.File("opened.txt").c_str(), 1);
    const std::string help = testsupport::OutputDir() + "/Morvantis.chm";
    // The application owns this string and it lives on the C heap, so the old one is freed before
    // it is replaced. The new one comes from strdup, which allocates in the way that free expects.
    std::free(const_cast<char*>(AfxGetApp()->m_pszHelpFilePath));
    AfxGetApp()->m_pszHelpFilePath = strdup(help.c_str());
    CDlgSplitSettings dialog(nullptr);
    // The output folder's tip is its own content, which is why the documents folder is looked for
    // in the transcript; the other two tips are fixed texts.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId)
                      .Hover(D::IDC_TOOL_IMPORT)
                      .Hover(D::IDC_PART_ADD)
                      .Hover(D::IDC_OUTPUT_FOLDER)
                      .Click(D::IDC_TOOL_HELP)
                      .Button(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ::unsetenv("MORVANTIS_OPENER_LOG");
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "Import page ranges from a text file")) << log;
    EXPECT_TRUE(Contains(log, "Add a new name component")) << log;
    EXPECT_TRUE(Contains(log, m_dir.File("documents"))) << log;
    // The help button opens a page inside the help file, written as the file's path followed by
    // the page name.
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("opened.txt")), help + "/ToolbarDescription.htm\n");
}

TEST_F(DlgSplitSettingsTest, ThePictureShowsTheControls)
{
    std::string input = WritePdf(6);
    CAcrobatDoc document(input.c_str());
    CDlgSplitSettings dialog(nullptr);
    dialog.m_pDocument = &document;
    dialog.m_nPageCount = 6;
    const std::string png = PictureFolder(m_dir.Path()) + "/split-settings.png";
    // Filled by the callback while the window exists and used after it has closed, to find the
    // same areas in the picture.
    RECT tree{}, remove{}, group{};
    std::vector<std::string> cut;
    UiAnswer capture = UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        CDialog* live = CDialog::FromUi(ui);
        // The texts the dialog set when it opened show whole too.
        cut = CutTexts(live->m_hWnd);
        tree = ClientRectOf(live->m_hWnd, D::IDC_TREE);
        remove = ClientRectOf(live->m_hWnd, D::IDC_TOOL_REMOVE);
        group = ClientRectOf(live->m_hWnd, D::IDC_GROUP_METHOD);
        std::string error;
        // The picture has to be taken before EndDialog, while the window can still be drawn.
        EXPECT_TRUE(win32::WriteWindowPng(live->m_hWnd, png, error)) << error;
        live->EndDialog(IDCANCEL);
        return true;
    });
    // The document has six pages, so 5-9 runs past the end and gets the red mark counted below,
    // while 1-3 does not.
    Driver().Push(Import("Document=Chapter\n1-3\n5-9\n"));
    Driver().Push(capture);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(cut, std::vector<std::string>{});

    win32::PngImage image;
    std::string error;
    ASSERT_TRUE(win32::ReadPng(png, image, error)) << error;
    auto count = [&](const RECT& area, auto predicate) { return CountPixels(image, area, predicate); };
    // Both tests leave wide margins, so smoothed edges do not matter much: (200, 30, 30) is red
    // and (40, 40, 40) is dark, while white is neither.
    auto isRed = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    auto isDark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    // The remove tool button shows its red cross; the tree its node texts and
    // the out-of-bounds range's red mark; the bold group caption is drawn.
    EXPECT_GT(count(remove, isRed), 10);
    // The limits are lower bounds, not exact counts, so small differences in how text is drawn do
    // not fail the test.
    EXPECT_GT(count(tree, isDark), 100);
    EXPECT_GT(count(tree, isRed), 5);
    // Looks at the top left strip of the group box, 80 by 12 pixels, where the caption stands, so
    // that the controls inside the box do not add to the count.
    EXPECT_GT(count(RECT{group.left, group.top, group.left + 80, group.top + 12}, isDark), 20);
}

TEST_F(DlgSplitSettingsTest, BaseFilenameIsRepairedAsItIsTyped)
{
    // A slash names no folder here: it becomes '_' in the field at once, as
    // every other character a file name cannot hold does.
    const struct {
        // A run of forbidden characters becomes one underscore: in /a//b/ the double slash gives a
        // single '_', and a/:b, with two different ones, becomes a_b. A space is allowed and
        // stays.
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Report/2024", "Report_2024"},
        {"/a//b/", "_a_b_"},
        {"a/:b", "a_b"},
        {"Chapter 1", "Chapter 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDlgSplitSettings dialog(nullptr);
        // No button is pressed between typing and reading, so the repaired text has to come from
        // the edit itself and not from OK.
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Set(D::IDC_BASE_FILENAME, c.typed).NoButton());
        Driver().Push(Inspect([&](HWND hwnd) {
            char text[256] = {};
            GetDlgItemTextA(hwnd, D::IDC_BASE_FILENAME, text, sizeof text);
            EXPECT_STREQ(text, c.shown);
        }));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}
