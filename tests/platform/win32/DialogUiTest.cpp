/*
 * Runs dialogs without a user: a test queues answers in UiDriver, DialogBoxParamA shows a
 * registered template, and the driver applies the next answer or falls back to a default. The
 * dialog procedures here turn the resulting WM_COMMAND messages into the dialog's return value,
 * which the tests compare. What was shown and answered is also written to the Transcript. Driver,
 * transcript, template store and g_changes are shared by the whole process, so the fixture puts
 * them in a known state before each test. The last test works on plain windows and checks how
 * destruction spreads.
 */
#include "win32/Dialog.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <gtest/gtest.h>

using namespace win32;

namespace {

// The four edits differ in one style each. The static text comes right before the progress bar,
// which has no text of its own and is listed in the transcript under that label.
const char kEditsTemplate[] = R"({
  "id": 940, "caption": "Edits",
  "controls": [
    {"kind": "edit", "id": 101},
    {"kind": "edit", "id": 102, "styles": ["multiline"]},
    {"kind": "edit", "id": 103, "styles": ["readonly"]},
    {"kind": "edit", "id": 104, "styles": ["uppercase"]},
    {"kind": "static", "id": 105, "text": "label"},
    {"kind": "progress", "id": 106},
    {"kind": "push", "id": 1, "text": "OK"}
  ]})";

// Buttons named by their labels, one with a mnemonic, one whose label is
// not a standard button's.
const char kLabelsTemplate[] = R"({
  "id": 941, "caption": "Review",
  "controls": [
    {"kind": "defpush", "id": 1, "text": "&Apply"},
    {"kind": "push", "id": 2, "text": "Cancel"},
    {"kind": "push", "id": 1005, "text": "Open &Folder && Close"}
  ]})";

// Ends the dialog with the id of the button pressed.
INT_PTR LabelsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // For a control's message the high word of wParam is the notification code and the low word
    // the control id.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A dialog procedure of the plain kind: OK ends the dialog, every EN_CHANGE
// is counted.
int g_changes = 0;

INT_PTR EditsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
        ++g_changes;
    // Returns 77 instead of the button's id, so a test can tell that the result came from this
    // EndDialog call.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 77);
        return TRUE;
    }
    return FALSE;
}

// Drops answers and transcript text left by an earlier test and registers both templates again
// before each test. While a test runs, the transcript is kept in memory and not printed; TearDown
// sends it back to stderr.
class DialogUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiDriver::Instance().Clear();
        Transcript::Instance().UseNothing();
        Transcript::Instance().Clear();
        std::string error;
        ASSERT_TRUE(DialogTemplateStore::RegisterText(kEditsTemplate, error)) << error;
        ASSERT_TRUE(DialogTemplateStore::RegisterText(kLabelsTemplate, error)) << error;
        g_changes = 0;
    }
    void TearDown() override { Transcript::Instance().UseStderr(); }
};

}  // namespace

TEST_F(DialogUiTest, EditsTakeTextAsTypingWould)
{
    struct Case {
        int id;
        const char* typed;
        const char* kept;  // null: refused
    };
    // A single-line edit keeps the text up to the first line break. A multiline edit turns each of
    // \n, \r\n and \r into \r\n, so "a\nb\r\nc\rd" ends with three equal breaks. The uppercase
    // edit changes the letters, and the read-only one refuses.
    const Case cases[] = {
        {101, "one line\r\nsecond", "one line"},
        {102, "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
        {103, "x", nullptr},
        {104, "mixed Case", "MIXED CASE"},
    };
    // The callback does not run here but inside DialogBoxParamA below, while the dialog is open.
    // It has to end the dialog itself, which it does by clicking OK last.
    UiDriver::Instance().Push(UiAnswer::Dialog(940).Callback([&](UiDialog& d, int) {
        for (const auto& c : cases) {
            std::string error;
            bool ok = d.UiSetValue(c.id, UiValue::Text(c.typed), error);
            EXPECT_EQ(ok, c.kept != nullptr) << c.id << ": " << error;
            if (ok) {
                HWND edit = GetDlgItem(static_cast<DialogUi&>(d).Window(), c.id);
                EXPECT_EQ(WindowText(edit), c.kept);
                // Typing marks an edit as modified, so a value set by the driver must do the same.
                EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
            }
        }
        std::string error;
        EXPECT_FALSE(d.UiSetValue(105, UiValue::Text("x"), error));
        EXPECT_EQ(error, "control 105 takes no value");
        EXPECT_FALSE(d.UiSetValue(106, UiValue::Text("5"), error));
        EXPECT_TRUE(d.UiClick(IDOK, error)) << error;
        return true;
    }));
    EXPECT_EQ(DialogBoxParamA(nullptr, 940, nullptr, &EditsProc, 0), 77);
    // One EN_CHANGE for each of the three accepted texts; the refused one for control 103 must not
    // send any.
    EXPECT_EQ(g_changes, 3);
    EXPECT_NE(Transcript::Instance().Text().find("  105 \"label\" static \"label\"\n  106 \"label\" progress 0 of 0..100\n"),
              std::string::npos)
        << Transcript::Instance().Text();
}

TEST_F(DialogUiTest, AnswersNameAButtonByItsLabel)
{
    // The button is pasted into the JSON as it stands, so labels carry their own quotes and 1005
    // is a number. Labels match without regard to case or the mnemonic mark: "&Apply" answers to
    // "apply", and "&&" stands for one "&". "OK" still reaches button 1, although its label here
    // is "Apply".
    const struct {
        const char* button;
        INT_PTR result;
    } cases[] = {
        {"\"Apply\"", IDOK},
        {"\"apply\"", IDOK},
        {"\"Open Folder & Close\"", 1005},
        {"\"OK\"", IDOK},
        {"1005", 1005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::string error;
        ASSERT_TRUE(UiDriver::Instance().LoadAnswersText(
            std::string(R"([{"kind": "dialog", "template": 941, "button": )") + c.button + "}]", error))
            << error;
        EXPECT_EQ(DialogBoxParamA(nullptr, 941, nullptr, &LabelsProc, 0), c.result);
        EXPECT_EQ(UiDriver::Instance().FirstRefusal(), "");
    }

    // A label the dialog does not have is an answer that cannot be applied.
    std::string error;
    ASSERT_TRUE(UiDriver::Instance().LoadAnswersText(R"([{"kind": "dialog", "template": 941, "button": "Rename"}])",
                                                     error))
        << error;
    // The refused answer does not leave the dialog open: it ends as if cancelled.
    EXPECT_EQ(DialogBoxParamA(nullptr, 941, nullptr, &LabelsProc, 0), IDCANCEL);
    // Answers are numbered across loads: the five cases above used 1 to 5, so this one is answer
    // 6.
    EXPECT_EQ(UiDriver::Instance().FirstRefusal(),
              "answer 6 does not apply to dialog 941 \"Review\": the dialog has no button \"Rename\"");
    // Other prompts take only the buttons they have by name.
    EXPECT_FALSE(UiDriver::Instance().LoadAnswersText(R"([{"kind": "question", "button": "Apply"}])", error));
}

TEST_F(DialogUiTest, PlainDialogWithoutAnswerIsClosedAsItsCloseBoxWould)
{
    // The procedure ignores Cancel, so the driver ends the run itself.
    int before = WindowCount();
    // No answer is queued, since SetUp cleared the driver. The transcript marks such an outcome
    // with DEFAULT.
    EXPECT_EQ(DialogBoxParamA(nullptr, 940, nullptr, &EditsProc, 0), IDCANCEL);
    // An equal count shows that the dialog and its controls were all destroyed.
    EXPECT_EQ(WindowCount(), before);
    EXPECT_NE(Transcript::Instance().Text().find("DEFAULT dialog 940 \"Edits\" -> Cancel"), std::string::npos);
}

TEST_F(DialogUiTest, DestroyingAWindowDestroysItsChildrenAndOwnedWindows)
{
    int before = WindowCount();
    // Created without WS_VISIBLE, so the frame stays hidden and its child counts as hidden too,
    // despite the child's own WS_VISIBLE.
    HWND frame = CreateWindowExA(0, "MorvantisWindow", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id, here 9, which GetDlgItem looks
    // up below.
    HWND child = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, frame,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    // A modeless dialog that the frame owns. It is not a child, yet GetParent returns the owner
    // and destroying the frame must take it along.
    HWND owned = CreateDialogParamA(nullptr, 940, frame, &EditsProc, 0);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetParent(owned), frame);
    EXPECT_EQ(GetDlgItem(frame, 9), child);
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    SetFocus(child);
    EXPECT_TRUE(DestroyWindow(frame));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    // The focus was on the destroyed child, so it must be cleared and not left on a dead handle.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(WindowCount(), before);
    EXPECT_EQ(SendMessageA(child, WM_GETTEXTLENGTH, 0, 0), 0) << "a stale handle is no window";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}
