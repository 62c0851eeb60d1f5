/*
 * Drives the auto-rename and add-files dialogs with scripted answers, and calls the auto-rename
 * row and report functions directly. A test pushes its answers before DoModal, which blocks until
 * the dialog closes, and they are used in the order pushed. An answer without a button leaves its
 * dialog open, so a later answer for the same template meets that dialog again, after any file
 * choosers or notes in between. InspectDialog relies on this to check the controls after the
 * scripted steps and then close the dialog. Results are read from the dialog's members afterwards.
 */
#include "DlgAutoRename.h"

#include <functional>
#include <string>

#include "AutoRenameCommand.h"
#include "DlgAddFiles.h"
#include "RunFiles.h"
#include "SplitDialogTestFixture.h"

using win32::UiAnswer;
using R = CDlgAutoRename;
using F = CDlgAddFiles;

namespace {

// A part with only its kind set; the other fields keep the values the constructor gives them.
CFileNamePart Kind(int kind)
{
    CFileNamePart part;
    part.m_nFileConstructionMode = kind;
    return part;
}

class DlgAutoRenameTest : public SplitDialogTestFixture {
protected:
    // Runs `inspect` on the live dialog of the template, then presses `end`.
    static UiAnswer InspectDialog(UINT templateId, std::function<void(HWND)> inspect, int end = IDCANCEL)
    {
        // The callback runs after this function has returned, so it holds copies of inspect and
        // end. The tests' own lambdas capture by reference, so their locals must live until
        // DoModal returns.
        return UiAnswer::Dialog(templateId).Callback([inspect, end](win32::UiDialog& ui, int) {
            CDialog* dialog = CDialog::FromUi(ui);
            inspect(dialog->m_hWnd);
            // Sent as a button click, so the dialog closes through its own command handling and
            // DoModal returns its usual result.
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(end, BN_CLICKED));
            return true;
        });
    }
    static std::string ListLine(HWND dialog, int index)
    {
        // LB_GETTEXT is given no buffer size, so a list line must stay below 256 characters. The
        // zeroed buffer gives an empty string when the index has no line.
        char line[256] = {};
        SendMessageA(GetDlgItem(dialog, R::IDC_PARTS), LB_GETTEXT, index, reinterpret_cast<LPARAM>(line));
        return line;
    }
};

}  // namespace

// Checks loading from a cabinet with a gap in its part numbers, then which buttons are enabled
// with an empty list.
TEST_F(DlgAutoRenameTest, SettingsStopAtTheFirstMissingPartAndButtonsFollowTheList)
{
    host::CabHolder cab(host::ASExtra::CabNew());
    // Parts 0 and 2 are stored and 1 is left out, so loading has to end after the first part
    // although another one follows.
    for (int n : {0, 2}) {
        host::CabHolder sub(host::ASExtra::CabNew());
        Kind(n == 0 ? kPartInputName : kPartLetters).SaveToCab(sub.Get());
        // Detach gives the sub-cabinet up to the outer cabinet, so the holder does not destroy it
        // at the end of the pass.
        host::ASExtra::CabPutCab(cab.Get(), NumberedKey("NamePart", n), sub.Detach());
    }
    host::ASExtra::CabPutBool(cab.Get(), "MoveOnSuccess", true);
    R loaded;
    EXPECT_TRUE(loaded.LoadSettings(cab.Get()));
    ASSERT_EQ(loaded.m_NameParts.GetSize(), 1);
    EXPECT_EQ(loaded.m_NameParts[0].m_nFileConstructionMode, kPartInputName);
    // The options outside the part list are still read when the list ends early.
    EXPECT_TRUE(loaded.m_bMoveOnSuccess);

    // No parts: OK, "Save Settings..." and "Remove All" are off; the folder
    // button follows the check box.
    R empty;
    // A cabinet without parts makes LoadSettings return false, and the dialog then opens with an
    // empty list.
    EXPECT_FALSE(empty.LoadSettings(host::CabHolder(host::ASExtra::CabNew()).Get()));
    Driver().Push(InspectDialog(R::kTemplateId, [&](HWND hwnd) {
        EXPECT_FALSE(IsEnabled(hwnd, IDOK));
        EXPECT_FALSE(IsEnabled(hwnd, R::IDC_SAVE_SETTINGS));
        EXPECT_FALSE(IsEnabled(hwnd, R::IDC_REMOVE_ALL));
        EXPECT_FALSE(IsEnabled(hwnd, R::IDC_SELECT_FOLDER));
    }));
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    // Ticks the box and leaves the dialog open, so the next answer sees the folder button after
    // the change.
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Check(R::IDC_MOVE_ON_SUCCESS, true).NoButton());
    Driver().Push(InspectDialog(R::kTemplateId, [&](HWND hwnd) { EXPECT_TRUE(IsEnabled(hwnd, R::IDC_SELECT_FOLDER)); }));
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
}

// Moves a part, saves the list to a file and loads that file in a second dialog, so the new order
// has to survive both the save and the load.
TEST_F(DlgAutoRenameTest, PartsReorderAndTravelThroughANamingSettingsFile)
{
    R dialog;
    dialog.m_NameParts.Add(Kind(kPartInputName));
    dialog.m_NameParts.Add(Kind(kPartPageLabel));
    dialog.m_NameParts.Add(Kind(kPartLetters));
    const std::string path = m_dir.File("names.docren");
    // The last part moves up and stays selected; the settings are saved.
    Driver().Push(UiAnswer::Dialog(R::kTemplateId)
                      .Select(R::IDC_PARTS, win32::UiValue::Index(2))
                      .Click(R::IDC_MOVE_UP)
                      .Click(R::IDC_SAVE_SETTINGS)
                      .NoButton());
    Driver().Push(UiAnswer::Save(path));
    Driver().Push(InspectDialog(
        R::kTemplateId,
        [&](HWND hwnd) {
            // The part moved from index 2 to 1, and the selection went with it. In the middle of
            // three parts it can go either way, so both move buttons are on.
            EXPECT_EQ(SendMessageA(GetDlgItem(hwnd, R::IDC_PARTS), LB_GETCURSEL, 0, 0), 1);
            EXPECT_TRUE(IsEnabled(hwnd, R::IDC_MOVE_UP));
            EXPECT_TRUE(IsEnabled(hwnd, R::IDC_MOVE_DOWN));
        },
        IDOK));
    ASSERT_EQ(dialog.DoModal(), IDOK) << Log();
    // OK also leaves the settings in a cabinet for the caller.
    ASSERT_FALSE(host::IsNull(dialog.m_SettingsCabinet));

    // Another dialog loads the file in place of its own parts; a file that
    // is no settings file says so.
    R other;
    other.m_NameParts.Add(Kind(kPartNumber));
    // The bad file comes first: after its note the dialog must still be open and able to load the
    // good one.
    const std::string bad = m_dir.File("bad.docren");
    testsupport::WriteFile(bad, "no settings");
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Click(R::IDC_LOAD_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Open({bad}));
    Driver().Push(UiAnswer::Note("An error occured while trying to read settings from selected file."));
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Click(R::IDC_LOAD_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Open({path}));
    Driver().Push(InspectDialog(R::kTemplateId, [&](HWND hwnd) {
        // The order is the one after the move: input name, letters, page label.
        EXPECT_EQ(ListLine(hwnd, 0), Kind(kPartInputName).GetDescription().GetString());
        EXPECT_EQ(ListLine(hwnd, 1), Kind(kPartLetters).GetDescription().GetString());
        EXPECT_EQ(ListLine(hwnd, 2), Kind(kPartPageLabel).GetDescription().GetString());
    }));
    EXPECT_EQ(other.DoModal(), IDCANCEL) << Log();
    // Three parts, not four: the loaded list replaced the number part instead of following it. It
    // also stays in m_NameParts although the dialog was cancelled.
    EXPECT_EQ(other.m_NameParts.GetSize(), 3);
}

// Goes through the three outcomes of choosing a sample: no file chosen, a file that cannot be
// opened as a PDF, and a real one. Just the last lets EditNamePart return true.
TEST_F(DlgAutoRenameTest, AnAreaPartNeedsASamplePdf)
{
    R dialog;
    CFileNamePart part = Kind(kPartAreaText);
    Driver().Push(UiAnswer::Note("Press OK button to select a sample PDF file"));
    Driver().Push(UiAnswer::Open({}).Button(win32::UiCancel));
    EXPECT_FALSE(dialog.EditNamePart(part));

    // The name ends in ".pdf" but the content is plain text, so the refusal has to come from
    // opening the file, not from its extension.
    const std::string notPdf = m_dir.File("x.pdf");
    testsupport::WriteFile(notPdf, "plain text");
    Driver().Push(UiAnswer::Note("Press OK button"));
    Driver().Push(UiAnswer::Open({notPdf}));
    Driver().Push(UiAnswer::Note("Cannot open selected PDF document."));
    EXPECT_FALSE(dialog.EditNamePart(part));

    // A sample opens the picker on it; its area is taken back.
    const std::string sample = WritePdf(2, "sample.pdf");
    Driver().Push(UiAnswer::Note("Press OK button"));
    Driver().Push(UiAnswer::Open({sample}));
    Driver().Push(UiAnswer::Dialog(220)
                      .Set(1106, "Points")
                      .Set(1102, "10")
                      .Set(1103, "300")
                      .Set(1104, "20")
                      .Set(1105, "80")
                      .Button(IDOK));
    EXPECT_TRUE(dialog.EditNamePart(part)) << Log();
    // The area is kept in 16.16 fixed point: 300 points are stored as 300 × 65536 = 19660800.
    // Field 1103 gives the right edge and 1105 the bottom.
    EXPECT_EQ(part.m_rectPage.right, 300 << 16);
    EXPECT_EQ(part.m_rectPage.bottom, 80 << 16);
}

// Runs the "Add..." button through a table of answers, one row for each outcome, then edits an
// existing part directly.
TEST_F(DlgAutoRenameTest, AddChoosesAKindAndAsksForItsSettings)
{
    struct Case {
        const char* name;
        // JSON answers without the surrounding brackets, as they are placed between the main
        // dialog's two answers. A kind with settings takes two: the chooser, then its own dialog.
        const char* answers;  // after the click on "Add..."
        int kind;             // -1: nothing is added
        std::function<void(const CFileNamePart&)> check;
    };
    const Case cases[] = {
        {"the chooser starts at the original file name", R"({"kind": "dialog", "template": 307, "button": "OK"})",
         kPartInputName, nullptr},
        {"a number",
         R"({"kind": "dialog", "template": 307, "values": {"1641": true}, "button": "OK"},
            {"kind": "dialog", "template": 308, "values": {"1661": "5", "1662": "2"}, "button": "OK"})",
         kPartNumber,
         [](const CFileNamePart& p) {
             EXPECT_EQ(p.m_nStartingNumber, 5);
             EXPECT_EQ(p.m_nIncrementBy, 2);
         }},
        {"a text by search is a regular expression",
         R"({"kind": "dialog", "template": 307, "values": {"1644": true}, "button": "OK"},
            {"kind": "dialog", "template": 318, "values": {"1863": "INV-\\d+"}, "button": "OK"})",
         kPartSearchText,
         [](const CFileNamePart& p) {
             // The raw string holds a JSON escape, so the field receives INV-\d+, the same text
             // this ordinary literal stands for.
             EXPECT_EQ(std::string(p.m_SearchQuery.m_strPattern.GetString()), "INV-\\d+");
             EXPECT_TRUE(p.m_SearchQuery.m_bUseRegExp);
         }},
        {"a custom text",
         R"({"kind": "dialog", "template": 307, "values": {"1647": true}, "button": "OK"},
            {"kind": "dialog", "template": 309, "values": {"1681": "Invoice "}, "button": "OK"})",
         kPartCustomText,
         [](const CFileNamePart& p) { EXPECT_EQ(std::string(p.m_strCustomText.GetString()), "Invoice "); }},
        {"Cancel in the settings adds nothing",
         R"({"kind": "dialog", "template": 307, "values": {"1647": true}, "button": "OK"},
            {"kind": "dialog", "template": 309, "values": {"1681": "x"}, "button": "Cancel"})",
         -1, nullptr},
        {"Cancel in the chooser adds nothing", R"({"kind": "dialog", "template": 307, "button": "Cancel"})", -1,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R dialog;
        // One part is there beforehand, so a new one must land at index 1 and a cancelled "Add..."
        // must leave the count at 1.
        dialog.m_NameParts.Add(Kind(kPartLetters));
        // The script is click "Add..." and stay open, then the case's answers, then Cancel. The
        // null button keeps the main dialog up while the chooser runs over it.
        const std::string script = std::string(R"([{"kind": "dialog", "template": 207, "steps": [{"click": 1020}],
                                                    "button": null}, )") +
                                   c.answers + R"(, {"kind": "dialog", "template": 207, "button": "Cancel"}])";
        std::string error;
        ASSERT_TRUE(Driver().LoadAnswersText(script, error)) << error;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << Log();
        // Stops the test on a wrong count, since index 1 is read below. An added part is in the
        // list even though the main dialog ends with Cancel.
        ASSERT_EQ(dialog.m_NameParts.GetSize(), c.kind < 0 ? 1 : 2) << Log();
        if (c.kind < 0)
            continue;
        EXPECT_EQ(dialog.m_NameParts[1].m_nFileConstructionMode, c.kind);
        if (c.check)
            c.check(dialog.m_NameParts[1]);
    }

    // Editing a number part takes the dialog's settings back; Cancel keeps it.
    R dialog;
    // An existing number part goes straight to its settings dialog, without the chooser.
    CFileNamePart part = Kind(kPartNumber);
    Driver().Push(UiAnswer::Dialog(308).Set(1661, "9").Button(IDOK));
    EXPECT_TRUE(dialog.EditNamePart(part)) << Log();
    EXPECT_EQ(part.m_nStartingNumber, 9);
    Driver().Push(UiAnswer::Dialog(308).Set(1661, "3").Button(IDCANCEL));
    EXPECT_FALSE(dialog.EditNamePart(part));
    // Still 9: the 3 typed before Cancel never reached the part.
    EXPECT_EQ(part.m_nStartingNumber, 9);
}

// Adds files to a list that already has one, removes the last and checks the count, the selection
// and the order returned.
TEST_F(DlgAutoRenameTest, AddFilesListsEachFileOnceAndKeepsASelectionAfterRemoval)
{
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        testsupport::WriteFile(m_dir.File(name), "%PDF-1.4\n");
    F dialog;
    dialog.m_SelectedFiles.Add(m_dir.File("a.pdf").c_str());
    // "A.PDF" differs from "a.pdf" in letter case: another file, added. A
    // file named again by another path is added once.
    testsupport::WriteFile(m_dir.File("A.PDF"), "%PDF-1.4\n");
    Driver().Push(UiAnswer::Dialog(F::kTemplateId).Click(F::IDC_ADD_FILES).NoButton());
    // "./b.pdf" names the same file as "b.pdf", so of these four names three are added, making
    // four with the one already listed.
    Driver().Push(
        UiAnswer::Open({m_dir.File("b.pdf"), m_dir.File("A.PDF"), m_dir.File("./b.pdf"), m_dir.File("c.pdf")}));
    Driver().Push(InspectDialog(
        F::kTemplateId,
        [&](HWND hwnd) {
            EXPECT_EQ(Text(hwnd, F::IDC_COUNT), "4 file(s) have been selected for processing.");
            // The last file selected and removed: the new last is selected.
            HWND list = GetDlgItem(hwnd, F::IDC_FILES);
            LVITEMA item{};
            item.stateMask = LVIS_SELECTED;
            item.state = 0;
            // Index -1 addresses all items, which clears any selection first so that the removal
            // takes just the item selected next.
            SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
            item.state = LVIS_SELECTED;
            // Index 3 is c.pdf, the last of a.pdf, b.pdf, A.PDF and c.pdf.
            SendMessageA(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item));
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(F::IDC_REMOVE_FILES, BN_CLICKED), 0);
            // The search starts before the first item and finds index 2, the new last one.
            // SendMessage returns after the removal is handled, so no waiting is needed.
            EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
            EXPECT_EQ(Text(hwnd, F::IDC_COUNT), "3 file(s) have been selected for processing.");
        },
        IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK) << Log();
    ASSERT_EQ(dialog.m_SelectedFiles.GetSize(), 3);
    // Files keep the order in which they were added, behind the one that was there at the start.
    EXPECT_EQ(dialog.m_SelectedFiles[1], m_dir.File("b.pdf").c_str());
    EXPECT_EQ(dialog.m_SelectedFiles[2], m_dir.File("A.PDF").c_str());

    // Without files OK is off.
    F none;
    Driver().Push(InspectDialog(F::kTemplateId, [&](HWND hwnd) {
        EXPECT_FALSE(IsEnabled(hwnd, IDOK));
        EXPECT_FALSE(IsEnabled(hwnd, F::IDC_REMOVE_FILES));
    }));
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

// Calls the row procedures without a dialog: filling a review row, applying a confirmed one, and
// building the report from a job filled by hand.
TEST_F(DlgAutoRenameTest, ReviewRowsAndTheReportWithoutFailures)
{
    CRunFiles files;
    CAutoRenameJob job(files);
    job.m_arrInputFiles.Add(m_dir.File("scan.pdf").c_str());
    job.m_arrNameParts.Add(Kind(kPartPageRange));  // gives no text
    CSpreadsheetRow row;
    ASSERT_TRUE(AutoRenameFillRowProc(0, row, &job));
    // The first cell is read-only and the second holds the new name. An empty name is marked by
    // white text on red.
    ASSERT_EQ(row.GetSize(), 2);
    EXPECT_TRUE(row[0].m_bReadOnly);
    EXPECT_EQ(row[0].m_crBackground, RGB(232, 232, 255));
    EXPECT_TRUE(row[1].m_strText.IsEmpty());
    EXPECT_EQ(row[1].m_crBackground, RGB(255, 50, 50));
    EXPECT_EQ(row[1].m_crText, RGB(255, 255, 255));
    // The job has one input file, so row 1 is past the end and false is returned.
    EXPECT_FALSE(AutoRenameFillRowProc(1, row, &job));

    // Rows of other than two cells are not handled and not counted.
    CSpreadsheetRow three;
    three.SetSize(3);
    EXPECT_FALSE(AutoRenameApplyProc(0, three, &job));
    three.SetSize(1);
    EXPECT_FALSE(AutoRenameApplyProc(0, three, &job));
    EXPECT_EQ(job.m_nProcessed, 0);

    // Moving with no folder chosen keeps the file where it is: never the
    // root of the file system.
    testsupport::WriteFile(m_dir.File("scan.pdf"), "%PDF-1.4\n");
    CAutoRenameJob moving(files);
    moving.m_bMoveOnSuccess = true;
    // A folder of blanks counts as none chosen. Joined to the file name as an empty folder, it
    // would give "/renamed.pdf", which is checked for below.
    moving.m_strOutputFolder = " ";
    CSpreadsheetRow confirmed;
    confirmed.SetSize(2);
    confirmed[0].m_strText = m_dir.File("scan.pdf").c_str();
    confirmed[1].m_strText = "renamed.pdf";
    // True means the row was handled, not that the file was renamed: the failure shows in
    // m_nFailed and m_arrFailed.
    EXPECT_TRUE(AutoRenameApplyProc(0, confirmed, &moving));
    EXPECT_EQ(moving.m_nFailed, 1);
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("scan.pdf")));
    EXPECT_FALSE(testsupport::FileExists("/renamed.pdf"));
    ASSERT_EQ(moving.m_arrFailed.GetSize(), 1);
    EXPECT_EQ(std::string(moving.m_arrFailed[0]),
              m_dir.File("scan.pdf") + " has been kept in place - no folder to move renamed files to was chosen");

    // Set by hand, as no row of this job was applied. The report's total is 2 although the job
    // lists one input file, so it does not come from m_arrInputFiles.
    job.m_nProcessed = 2;
    job.m_arrRenamed.Add("/in/a.pdf has been renamed to /in/b.pdf");
    job.m_arrRenamed.Add("/in/c.pdf has been renamed to /in/d.pdf");
    // The whole text is compared, so line ends and blank lines count too. Entries are numbered
    // from 0, and with no failures there is no list of failed files.
    EXPECT_EQ(BuildAutoRenameReport(job),
              "MORVANTIS - FILE PROCESSING REPORT\r\n\r\n"
              "Total number of input files selected: 2\r\n"
              "Number of files renamed: 2\r\n"
              "Number of files skipped (no valid filename generated): 0\r\n"
              "Number of files failed (files may be locked by another application): 0\r\n\r\n"
              "List of files that have been renamed:\r\n\r\n"
              "0. /in/a.pdf has been renamed to /in/b.pdf\r\n"
              "1. /in/c.pdf has been renamed to /in/d.pdf\r\n"
              "\r\n---------------------- END OF REPORT ----------------------");
}
