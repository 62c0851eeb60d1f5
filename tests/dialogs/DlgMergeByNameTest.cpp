// The dialogs of the merges from folders, by similar names and from control
// files, run modally under the UI driver with the plug-in in an in-process
// host.
#include "DlgMergeFromControlFile.h"
#include "DlgMergeFromFolders.h"
#include "DlgSecuritySettings.h"

#include <functional>
#include <string>

#include "PdfFactory.h"
#include "ShellTestFixture.h"

#include "win32/Window.h"

using win32::UiAnswer;
using M = CDlgMergeByName;

namespace {

// Shared setup and list-view helpers for the merge dialogs. Tests queue driver answers first and
// then run the dialog modally; the static helpers work on the live dialog from inside an Inspect
// callback, where further clicks can consume more queued answers.
class DlgMergeByNameTest : public ShellTestFixture {
protected:
    // The base setup comes first, then the host. The remembered folders are static and outlive a
    // dialog, so they are emptied here to keep one test's choice from reaching the next.
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
        CDlgMergeFromFolders::TheRememberedInputFolder().Empty();
        CDlgMergeSimilar::TheRememberedInputFolder().Empty();
    }

    // Creates missing parents and accepts a folder that already exists, so TwoFolders() can be
    // called repeatedly in one test. The path returned has no trailing separator.
    std::string Folder(const std::string& name)
    {
        const std::string path = m_dir.File(name);
        testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path));
        return path;
    }
    // Tests that name a file in a subfolder create that folder with Folder() beforehand.
    std::string Pdf(const std::string& relative)
    {
        const std::string path = m_dir.File(relative);
        testsupport::PdfFactory(1).Write(path);
        return path;
    }
    // The inputs A and B have no trailing separator while the output folder has one. The length is
    // left at its default, which the refusal cases below expect to be 4.
    CMergeByNameSettings TwoFolders()
    {
        CMergeByNameSettings settings;
        settings.m_arrInputFolders.Add(Folder("A").c_str());
        settings.m_arrInputFolders.Add(Folder("B").c_str());
        settings.m_FilenameSettings.m_strOutPutFolder = (Folder("Out") + "/").c_str();
        return settings;
    }

    // Runs `inspect` on the live dialog, then presses `end` (0: nothing).
    static UiAnswer Inspect(UINT templateId, std::function<void(CDialog&)> inspect, int end = IDCANCEL)
    {
        return UiAnswer::Dialog(static_cast<int>(templateId)).Callback([inspect, end](win32::UiDialog& ui, int) {
            CDialog* dialog = CDialog::FromUi(ui);
            inspect(*dialog);
            // With 0 the callback sends nothing more, which suits an inspection that has already
            // closed the dialog itself, as an accepted OK does.
            if (end != 0)
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(end, BN_CLICKED));
            return true;
        });
    }
    // Sends the command straight to the dialog, so the handler runs even when the button is
    // disabled. Tests use this to reach the checks behind a greyed OK.
    static void Click(CDialog& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
    static bool Enabled(CDialog& dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
    static HWND List(CDialog& dialog) { return GetDlgItem(dialog.m_hWnd, M::IDC_INPUTS); }
    static int Rows(CDialog& dialog) { return static_cast<int>(SendMessageA(List(dialog), LVM_GETITEMCOUNT, 0, 0)); }
    // The search starts before the first row and returns -1 when no row is selected.
    static int Selected(CDialog& dialog)
    {
        return static_cast<int>(SendMessageA(List(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // Makes the given row the only selected one; a negative row just clears the selection.
    static void Select(CDialog& dialog, int row)
    {
        LVITEMA item{};
        // The mask limits the change to the selection bit, and the zero state together with item
        // -1 clears it on every row.
        item.stateMask = LVIS_SELECTED;
        SendMessageA(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        if (row < 0)
            return;
        item.state = LVIS_SELECTED;
        SendMessageA(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // Column 0 holds the path and column 1 the count text. The buffer starts zeroed, so a row
    // without text reads as an empty string.
    static std::string Cell(CDialog& dialog, int row, int column)
    {
        char text[512] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(dialog), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static std::string Text(CDialog& dialog, int id)
    {
        char text[4096] = {};
        GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
        return text;
    }
};

}  // namespace

TEST_F(DlgMergeByNameTest, InputRowsCountThePdfFilesOfAFolder)
{
    Folder("F");
    Pdf("F/a.pdf");
    Pdf("F/b.PDF");
    testsupport::WriteFile(m_dir.File("F/c.txt"), "text");
    Folder("F/sub");
    Pdf("F/sub/d.pdf");
    // a.pdf and b.PDF count, so the extension is matched without regard to case. c.txt is not a
    // PDF and sub/d.pdf lies one level deeper, so neither is included.
    EXPECT_EQ(M::InputCountText(m_dir.File("F").c_str()), "2 file(s)");
    EXPECT_EQ(M::InputCountText(m_dir.File("F/a.pdf").c_str()), "1 file");
    // A path that does not exist is shown like a single file and not as an empty folder.
    EXPECT_EQ(M::InputCountText(m_dir.File("missing").c_str()), "1 file");
    EXPECT_EQ(M::InputCountText(Folder("Empty").c_str()), "0 file(s)");
}

// The buttons follow the list: OK needs two inputs, a file needs a folder
// first, "Move Down" without a selection does nothing, removing a row
// selects the one before it (or the new first); Cancel drops every edit.
TEST_F(DlgMergeByNameTest, FoldersDialogButtonsFollowTheListAndCancelDropsEdits)
{
    Folder("F");
    Pdf("F/a.pdf");
    Pdf("F/b.PDF");
    const std::string file = Pdf("single.pdf");
    CMergeByNameSettings settings;
    settings.m_FilenameSettings.m_strOutPutFolder = "  ";
    // The callback walks one dialog through a whole editing session. Each step depends on the rows
    // and selection left by the step before, so steps cannot be reordered on their own.
    Driver().Push(Inspect(CDlgMergeFromFolders::kTemplateId, [&](CDialog& dialog) {
        // An empty output folder opens as the documents folder.
        EXPECT_EQ(Text(dialog, M::IDC_OUTPUT_FOLDER), m_dir.File("documents") + "/");
        EXPECT_FALSE(Enabled(dialog, IDOK));
        EXPECT_FALSE(Enabled(dialog, M::IDC_REMOVE_ALL));
        // The list is empty, so this click brings up the message queued first below and adds no
        // row.
        Click(dialog, M::IDC_ADD_FILE);
        EXPECT_EQ(Rows(dialog), 0);
        Click(dialog, M::IDC_ADD_FOLDER);
        ASSERT_EQ(Rows(dialog), 1);
        EXPECT_EQ(Cell(dialog, 0, 1), "2 file(s)");
        EXPECT_FALSE(Enabled(dialog, IDOK));
        Click(dialog, M::IDC_ADD_FILE);
        ASSERT_EQ(Rows(dialog), 2);
        EXPECT_EQ(Cell(dialog, 1, 0), file);
        EXPECT_EQ(Cell(dialog, 1, 1), "1 file");
        // A newly added row becomes the selected one. As it is also the last row, Move Down is off
        // and Move Up is on.
        EXPECT_EQ(Selected(dialog), 1);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_FALSE(Enabled(dialog, M::IDC_MOVE_DOWN));
        EXPECT_TRUE(Enabled(dialog, M::IDC_MOVE_UP));

        // The selection is changed by message, and the command sent for the list then stands for a
        // click in it, after which the buttons must reflect that nothing is selected.
        Select(dialog, -1);
        Click(dialog, M::IDC_INPUTS);
        EXPECT_TRUE(Enabled(dialog, M::IDC_MOVE_DOWN));
        EXPECT_FALSE(Enabled(dialog, M::IDC_REMOVE));
        Click(dialog, M::IDC_MOVE_DOWN);
        // Row 1 still holds the file, so the move without a selection changed nothing.
        EXPECT_EQ(Cell(dialog, 1, 0), file);

        // Moving the folder down puts the file in row 0 and the selection follows the folder to
        // row 1. The rule that a folder comes first therefore applies when adding to an empty
        // list, not when reordering.
        Select(dialog, 0);
        Click(dialog, M::IDC_MOVE_DOWN);
        EXPECT_EQ(Cell(dialog, 0, 0), file);
        EXPECT_EQ(Selected(dialog), 1);
        Select(dialog, 0);
        Click(dialog, M::IDC_REMOVE);
        ASSERT_EQ(Rows(dialog), 1);
        // Row 0 had no row before it, so the folder that slid up into its place is selected.
        EXPECT_EQ(Selected(dialog), 0);
        EXPECT_FALSE(Enabled(dialog, IDOK));
        Click(dialog, M::IDC_REMOVE);
        EXPECT_EQ(Rows(dialog), 0);
        EXPECT_FALSE(Enabled(dialog, M::IDC_EDIT));
    }));
    // These three answers serve the clicks in the callback in order: the refused Add File, then
    // Add Folder, then the second Add File.
    Driver().Push(UiAnswer::MessageBox("The first input entry should be a folder."));
    Driver().Push(UiAnswer::Folder(m_dir.File("F")));
    Driver().Push(UiAnswer::Open({file}));
    CMergeByNameSettings kept = settings;
    CDlgMergeFromFolders dialog;
    EXPECT_EQ(dialog.EditSettings(kept), IDCANCEL);
    EXPECT_EQ(kept.m_arrInputFolders.GetSize(), 0);
    // The dialog displayed the documents folder for this blank value, yet Cancel must hand back
    // the two spaces untouched.
    EXPECT_EQ(kept.m_FilenameSettings.m_strOutPutFolder, "  ");
    // The folder chosen is remembered for the next choice.
    EXPECT_EQ(CDlgMergeFromFolders::TheRememberedInputFolder(), m_dir.File("F").c_str());
    // Each dialog class keeps its own remembered folder, so a choice in one must not appear in the
    // other.
    EXPECT_TRUE(CDlgMergeSimilar::TheRememberedInputFolder().IsEmpty());
}

// "Edit..." replaces a folder with a folder (ending in a separator, and
// remembered) and a file with a file; activating a row edits it too.
TEST_F(DlgMergeByNameTest, EditReplacesTheSelectedInputWithItsKind)
{
    const std::string other = Folder("Other");
    const std::string file = Pdf("x.pdf");
    const std::string replacement = Pdf("y.pdf");
    CMergeByNameSettings settings = TwoFolders();
    settings.m_arrInputFolders.Add(file.c_str());
    Driver().Push(UiAnswer::Dialog(CDlgMergeSimilar::kTemplateId)
                      .Select(M::IDC_INPUTS, m_dir.File("B"))
                      .Click(M::IDC_EDIT)
                      .Activate(M::IDC_INPUTS, win32::UiValue::Text(file))
                      .Button(IDOK));
    // Selecting row B makes Edit ask for a folder, and activating the x.pdf row asks for a file.
    // The two answers must stay in that order.
    Driver().Push(UiAnswer::Folder(other));
    Driver().Push(UiAnswer::Open({replacement}));
    CDlgMergeSimilar dialog;
    ASSERT_EQ(dialog.EditSettings(settings), IDOK) << Log();
    ASSERT_EQ(settings.m_arrInputFolders.GetSize(), 3);
    // The chosen path came without a separator, so the slash is added by the edit. The replacement
    // file in the next row gets none.
    EXPECT_EQ(settings.m_arrInputFolders[1], (other + "/").c_str());
    EXPECT_EQ(settings.m_arrInputFolders[2], replacement.c_str());
    EXPECT_EQ(CDlgMergeSimilar::TheRememberedInputFolder(), file.c_str());
    EXPECT_TRUE(Contains(Log(), "name=\"" + file + "\"")) << Log();
}

// The similar-names dialog takes a file without a folder and accepts one
// input; it shows 1 for a stored length of 0.
TEST_F(DlgMergeByNameTest, SimilarNamesDialogTakesASingleFile)
{
    const std::string file = Pdf("single.pdf");
    CMergeByNameSettings settings = TwoFolders();
    // Only the output folder of TwoFolders() is wanted here; the list has to start empty.
    settings.m_arrInputFolders.RemoveAll();
    settings.m_nMinMaxLength = 0;
    Driver().Push(Inspect(
        CDlgMergeSimilar::kTemplateId,
        [&](CDialog& dialog) {
            EXPECT_EQ(Text(dialog, M::IDC_NUMBER), "1");
            EXPECT_FALSE(Enabled(dialog, IDOK));
            Click(dialog, M::IDC_ADD_FILE);
            EXPECT_EQ(Rows(dialog), 1);
            EXPECT_TRUE(Enabled(dialog, IDOK));
        },
        IDOK));
    Driver().Push(UiAnswer::Open({file}));
    CDlgMergeSimilar dialog;
    ASSERT_EQ(dialog.EditSettings(settings), IDOK);
    ASSERT_EQ(settings.m_arrInputFolders.GetSize(), 1);
    EXPECT_EQ(settings.m_arrInputFolders[0], file.c_str());
    // The stored 0 was displayed as 1, and OK stores what the field shows, so the correction
    // reaches the settings.
    EXPECT_EQ(settings.m_nMinMaxLength, 1);
}

// OK checks the number's range first, then the inputs (pressed here even
// while disabled), then that outputs cannot replace inputs; a refusal keeps
// the dialog open (here cancelled next) and the settings as they were.
TEST_F(DlgMergeByNameTest, OkChecksTheNumberTheInputsAndTheOutputFolder)
{
    struct Case {
        bool similar;
        const char* number;
        int inputs;
        bool outputInInputFolder;
        bool overwrite;
        const char* refusal;  // null: accepted
    };
    const char* kReplace = "The output folder cannot be a folder of the input files while existing files are overwritten.";
    // The numbers sit on both sides of each limit: 0 and 64 pass for folders while -1 and 65 fail,
    // and 1 and 128 pass for similar names while 0 and 129 fail. The row with 65 and one input
    // breaks two rules at once and expects the range message, which fixes the order of the checks.
    // The last folder row shows that sharing a folder is allowed when overwriting is off.
    const Case cases[] = {
        {false, "64", 2, false, true, nullptr},
        {false, "0", 2, false, true, nullptr},
        {false, "65", 2, false, true, "out of a valid range 0...64"},
        {false, "-1", 2, false, true, "out of a valid range 0...64"},
        {false, "65", 1, false, true, "out of a valid range 0...64"},
        {false, "5", 1, false, true, "Please select at least two input folders."},
        {false, "5", 2, true, true, kReplace},
        {false, "5", 2, true, false, nullptr},
        {true, "1", 1, false, true, nullptr},
        {true, "128", 1, false, true, nullptr},
        {true, "0", 1, false, true, "should be between 1..128"},
        {true, "129", 1, false, true, "should be between 1..128"},
        {true, "4", 0, false, true, "Please select at least one input file or folder."},
        {true, "4", 1, true, true, kReplace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.similar ? "similar " : "folders ") + c.number);
        CMergeByNameSettings settings = TwoFolders();
        // Trims from the front, so with one input the folder B remains, and with zero none does.
        while (settings.m_arrInputFolders.GetSize() > c.inputs)
            settings.m_arrInputFolders.RemoveAt(0);
        if (c.outputInInputFolder) {
            // A file input in the output folder counts as well as a folder.
            const std::string file = Pdf("B/b.pdf");
            // The last input becomes B/b.pdf and the output folder becomes B/. The clash must be
            // found from the folder that contains the file, since B itself is no longer in the
            // list.
            settings.m_arrInputFolders[settings.m_arrInputFolders.GetSize() - 1] = file.c_str();
            settings.m_FilenameSettings.m_strOutPutFolder = (m_dir.File("B") + "/").c_str();
        }
        settings.m_FilenameSettings.m_bOverwriteExistingFiles = c.overwrite;
        const UINT templateId = c.similar ? CDlgMergeSimilar::kTemplateId : CDlgMergeFromFolders::kTemplateId;
        const std::string number = c.number;
        // An accepted OK has already closed the dialog, so nothing more is sent. A refused one
        // leaves it open and Cancel ends the modal loop.
        Driver().Push(Inspect(templateId, [number](CDialog& dialog) {
            SetDlgItemTextA(dialog.m_hWnd, M::IDC_NUMBER, number.c_str());
            Click(dialog, IDOK);
        }, c.refusal == nullptr ? 0 : IDCANCEL));
        if (c.refusal != nullptr)
            Driver().Push(UiAnswer::Note(c.refusal));
        // The transcript is shared by all runs, so it is emptied here to make the Log() printed on
        // a failure cover this case alone.
        win32::Transcript::Instance().Clear();
        INT_PTR result = IDCANCEL;
        if (c.similar) {
            CDlgMergeSimilar dialog;
            result = dialog.EditSettings(settings);
        } else {
            CDlgMergeFromFolders dialog;
            result = dialog.EditSettings(settings);
        }
        EXPECT_EQ(result, c.refusal == nullptr ? IDOK : IDCANCEL) << Log();
        // An accepted number is stored as typed, for example "64" as 64. A refused one leaves the
        // 4 that the settings started with.
        EXPECT_EQ(settings.m_nMinMaxLength, c.refusal == nullptr ? std::stoi(c.number) : 4);
        // A note that was queued but did not appear would remain here, so this catches a missing
        // refusal even when the result code matches.
        EXPECT_EQ(Driver().PendingCount(), 0u) << Log();
        // Drops leftovers after a failed case so that they cannot answer the dialogs of the next
        // one.
        Driver().Clear();
    }
}

// "Save Settings..." writes what the dialog shows into a "*.mfmf" file;
// "Load Settings..." reads it back into another dialog, and a file that is
// not a settings cabinet leaves the settings alone.
TEST_F(DlgMergeByNameTest, SettingsFilesRoundTripThroughTheDialogs)
{
    const std::string path = m_dir.File("saved.mfmf");
    CMergeByNameSettings saved = TwoFolders();
    saved.m_bAddBookmarks = true;
    saved.m_SecuritySettings.m_bPasswordProtect = true;
    saved.m_SecuritySettings.m_strPassword = "open";
    // The 9 is typed, saved and then cancelled. Finding 9 after the load shows that the file was
    // written from the controls and not from the settings passed in.
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromFolders::kTemplateId)
                      .Set(M::IDC_NUMBER, std::string("9"))
                      .Click(M::IDC_SAVE_SETTINGS)
                      .Button(IDCANCEL));
    Driver().Push(UiAnswer::Save(path));
    {
        CDlgMergeFromFolders dialog;
        EXPECT_EQ(dialog.EditSettings(saved), IDCANCEL);
    }
    // The rest of the test reads this file, so there is no point in going on without it.
    ASSERT_TRUE(testsupport::FileExists(path)) << Log();

    const std::string invalid = m_dir.File("invalid.mfmf");
    testsupport::WriteFile(invalid, "not a cabinet");
    // Both loads happen in one dialog: the first click gets the invalid file and its note, the
    // second the good one. The file was saved by the folders dialog, so this also shows that both
    // dialogs share one format.
    Driver().Push(UiAnswer::Dialog(CDlgMergeSimilar::kTemplateId)
                      .Click(M::IDC_LOAD_SETTINGS)
                      .Click(M::IDC_LOAD_SETTINGS)
                      .Button(IDOK));
    Driver().Push(UiAnswer::Open({invalid}));
    Driver().Push(UiAnswer::Note("Can't load merge settings from a file. File is invalid."));
    Driver().Push(UiAnswer::Open({path}));
    CMergeByNameSettings loaded;
    // This entry must be gone after the load. Two inputs, not three, means that the list in the
    // file replaces the existing one.
    loaded.m_arrInputFolders.Add("/elsewhere/");
    CDlgMergeSimilar dialog;
    ASSERT_EQ(dialog.EditSettings(loaded), IDOK) << Log();
    ASSERT_EQ(loaded.m_arrInputFolders.GetSize(), 2);
    EXPECT_EQ(loaded.m_arrInputFolders[1], m_dir.File("B").c_str());
    EXPECT_EQ(loaded.m_nMinMaxLength, 9);
    EXPECT_TRUE(loaded.m_bAddBookmarks);
    // The security settings have no control in the dialog that was driven, so they must travel
    // through the file along with the visible fields.
    EXPECT_EQ(loaded.m_SecuritySettings.m_strPassword, "open");
    EXPECT_EQ(loaded.GetOutputFolder(), (m_dir.File("Out") + "/").c_str());
}

// The output options dialog moves overwriting and bookmarks in and out.
TEST_F(DlgMergeByNameTest, OutputOptionsReachTheSettings)
{
    CMergeByNameSettings settings = TwoFolders();
    settings.m_FilenameSettings.m_bOverwriteExistingFiles = true;
    // The outer answer is queued first because its click opens the options dialog, which then
    // takes the next answer. OK in the outer dialog finally passes the options on to the settings.
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromFolders::kTemplateId).Click(M::IDC_OUTPUT_OPTIONS).Button(IDOK));
    Driver().Push(UiAnswer::Dialog(CDlgOutputOptionsMergeFolders::kTemplateId)
                      .Check(CDlgOutputOptionsMergeFolders::IDC_ADD_BOOKMARKS, true)
                      .Button(IDOK));
    CDlgMergeFromFolders dialog;
    ASSERT_EQ(dialog.EditSettings(settings), IDOK) << Log();
    EXPECT_TRUE(settings.m_FilenameSettings.m_bOverwriteExistingFiles);
    EXPECT_TRUE(settings.m_bAddBookmarks);
    // Overwriting was not touched by the answer, so the checked box in the transcript shows that
    // the setting was carried into the options dialog.
    EXPECT_TRUE(Contains(Log(), "1312 \"Overwrite existing files\" check 1")) << Log();

    // Cancel in the options keeps what the settings hold.
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromFolders::kTemplateId).Click(M::IDC_OUTPUT_OPTIONS).Button(IDOK));
    // Overwriting is unchecked before Cancel, so the outer OK would store false if the options
    // dialog had written its change back too early.
    Driver().Push(UiAnswer::Dialog(CDlgOutputOptionsMergeFolders::kTemplateId)
                      .Check(CDlgOutputOptionsMergeFolders::IDC_OVERWRITE, false)
                      .Button(IDCANCEL));
    CDlgMergeFromFolders again;
    ASSERT_EQ(again.EditSettings(settings), IDOK) << Log();
    EXPECT_TRUE(settings.m_FilenameSettings.m_bOverwriteExistingFiles);
}

// "Security Options...." edits a copy of the security settings, taken back
// on OK only.
TEST_F(DlgMergeByNameTest, SecurityOptionsReachTheSettingsOnOk)
{
    CMergeByNameSettings settings = TwoFolders();
    Driver().Push(UiAnswer::Dialog(CDlgMergeSimilar::kTemplateId)
                      .Click(M::IDC_SECURITY)
                      .Click(M::IDC_SECURITY)
                      .Button(IDOK));
    // The first visit is accepted and the second cancelled. Both enter matching passwords, so only
    // the closing button differs, and "kept" must survive the later edit to "dropped".
    Driver().Push(UiAnswer::Dialog(CDlgSecuritySettings::kTemplateId)
                      .Check(CDlgSecuritySettings::IDC_REQUIRE_OPEN, true)
                      .Set(CDlgSecuritySettings::IDC_OPEN_PASSWORD, std::string("kept"))
                      .Set(CDlgSecuritySettings::IDC_OPEN_CONFIRM, std::string("kept"))
                      .Button(IDOK));
    Driver().Push(UiAnswer::Dialog(CDlgSecuritySettings::kTemplateId)
                      .Check(CDlgSecuritySettings::IDC_REQUIRE_OPEN, true)
                      .Set(CDlgSecuritySettings::IDC_OPEN_PASSWORD, std::string("dropped"))
                      .Set(CDlgSecuritySettings::IDC_OPEN_CONFIRM, std::string("dropped"))
                      .Button(IDCANCEL));
    CDlgMergeSimilar dialog;
    ASSERT_EQ(dialog.EditSettings(settings), IDOK) << Log();
    EXPECT_TRUE(settings.m_SecuritySettings.m_bPasswordProtect);
    EXPECT_EQ(settings.m_SecuritySettings.m_strPassword, "kept");
}

TEST_F(DlgMergeByNameTest, ControlFilePreviewShowsOneLinePerLine)
{
    const std::string lf = m_dir.File("lf.txt");
    testsupport::WriteFile(lf, "outputfolder=/Out\nA,B\n");
    const std::string crlf = m_dir.File("crlf.txt");
    testsupport::WriteFile(crlf, "A\r\nB");
    // A lone line feed becomes a carriage return and line feed, because a multi-line edit control
    // breaks lines only at that pair.
    EXPECT_EQ(CDlgMergeFromControlFile::ReadPreviewText(lf.c_str()), "outputfolder=/Out\r\nA,B\r\n");
    // Existing pairs stay as they are without a doubled carriage return, and no line end is added
    // after the last line.
    EXPECT_EQ(CDlgMergeFromControlFile::ReadPreviewText(crlf.c_str()), "A\r\nB");
    EXPECT_EQ(CDlgMergeFromControlFile::ReadPreviewText(m_dir.File("none.txt").c_str()), "");
    // A folder can't be read as text and gives an empty preview, just like the missing file above.
    EXPECT_EQ(CDlgMergeFromControlFile::ReadPreviewText(m_dir.Path().c_str()), "");
}

// OK needs a path, trimmed; a chosen file is previewed; a path that names
// no file is accepted with an empty preview.
TEST_F(DlgMergeByNameTest, ControlFileDialogNeedsAPath)
{
    const std::string control = m_dir.File("control.txt");
    testsupport::WriteFile(control, "a\nb\n");
    // The path starts as two spaces, which count as empty after trimming, so this OK is refused
    // and the dialog stays open for the next answer.
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromControlFile::kTemplateId).Button(IDOK));
    Driver().Push(UiAnswer::Note("Please select control file to run."));
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromControlFile::kTemplateId)
                      .Click(CDlgMergeFromControlFile::IDC_SELECT_FILE)
                      .Button(IDOK));
    Driver().Push(UiAnswer::Open({control}));
    CDlgMergeFromControlFile dialog;
    dialog.m_strControlFilePath = "  ";
    ASSERT_EQ(dialog.DoModal(), IDOK) << Log();
    EXPECT_EQ(dialog.m_strControlFilePath, control.c_str());
    // The transcript writes line ends as escapes, so the doubled backslashes here match that text.
    // The file held bare line feeds, which shows that the preview uses the converted form.
    EXPECT_TRUE(Contains(Log(), "1358 \"Control File Preview:\" edit \"a\\r\\nb\\r\\n\"")) << Log();

    const std::string missing = m_dir.File("missing.txt");
    Driver().Push(UiAnswer::Dialog(CDlgMergeFromControlFile::kTemplateId).Button(IDOK));
    CDlgMergeFromControlFile other;
    // The spaces around the path must be gone from the stored value. The file does not exist, so
    // acceptance depends on the path being non-empty and not on the file being found.
    other.m_strControlFilePath = (" " + missing + " ").c_str();
    ASSERT_EQ(other.DoModal(), IDOK) << Log();
    EXPECT_EQ(other.m_strControlFilePath, missing.c_str());
    EXPECT_TRUE(Contains(Log(), "1358 \"Control File Preview:\" edit \"\"")) << Log();
}
