/*
 * Runs modal and modeless dialogs against a driver that holds queued answers and plays them as a
 * user's steps. A test pushes its answers first, then calls DoModal or pumps messages; the dialogs
 * take the answers in order, including message boxes and nested dialogs opened on the way. Results
 * are checked in two places: the members filled by the data exchange, and the transcript, which
 * logs each opening, answer, default and error. A modal dialog that has no answer is cancelled,
 * while a modeless one just keeps running.
 */
#include "mfc/ComboBox.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "mfc/ListBox.h"
#include "mfc/ProgressCtrl.h"

#include "UiTestFixture.h"

using win32::UiAnswer;
using win32::UiValue;

namespace {

// The group style on combo 1008 ends the radio group, which therefore consists of 1005, 1006 and
// 1007.
const char kSettingsTemplate[] = R"({
  "id": 900, "caption": "Test Settings", "rect": [0, 0, 220, 160],
  "controls": [
    {"kind": "edit", "id": 1001},
    {"kind": "edit", "id": 1002, "styles": ["number"]},
    {"kind": "edit", "id": 1003, "styles": ["password"]},
    {"kind": "check", "id": 1004, "text": "Linearize"},
    {"kind": "radio", "id": 1005, "text": "Equal", "styles": ["group"]},
    {"kind": "radio", "id": 1006, "text": "Bookmarks"},
    {"kind": "radio", "id": 1007, "text": "Manual"},
    {"kind": "combo", "id": 1008, "styles": ["sort", "group"]},
    {"kind": "list", "id": 1009},
    {"kind": "edit", "id": 1010},
    {"kind": "push", "id": 1011, "text": "Options..."},
    {"kind": "defpush", "id": 1, "text": "OK"},
    {"kind": "push", "id": 2, "text": "Cancel"}
  ]})";

const char kOptionsTemplate[] = R"({
  "id": 901, "caption": "Test Options",
  "controls": [
    {"kind": "edit", "id": 1101},
    {"kind": "defpush", "id": 1, "text": "OK"},
    {"kind": "push", "id": 2, "text": "Cancel"}
  ]})";

// The nested dialog that CSettingsDlg opens from its Options button; the parent passed in becomes
// its owner.
class COptionsDlg : public CDialog {
public:
    explicit COptionsDlg(CWnd* parent) : CDialog(901, parent) {}
    CString m_text;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1101, m_text); }
};

// A dialog with one control of each kind, its members exchanged by DDX.
class CSettingsDlg : public CDialog {
public:
    CSettingsDlg() : CDialog(900) {}

    CString m_name = "Split";
    int m_count = 5;
    CString m_password;
    int m_linearize = 0;
    // Zero-based position in the radio group, so 2 stands for control 1007.
    int m_mode = 0;
    // An index into the sorted combo box, with -1 for no selection.
    int m_fruit = -1;
    CString m_listChoice;
    double m_scale = 1.5;
    CString m_options;
    int m_nameChanges = 0;
    DWORD_PTR m_fruitData = 0;
    bool m_ownerWasDisabled = false;
    CComboBox m_combo;

protected:
    BOOL OnInitDialog() override
    {
        // The base call comes first because it runs the data exchange, which attaches m_combo to
        // its control; adding strings before that would have no window to go to.
        CDialog::OnInitDialog();
        // The data is attached at the index AddString returns, so it stays with its string after
        // sorting: Apple 1, banana 2, pear 3.
        m_combo.SetItemData(m_combo.AddString("pear"), 3);
        m_combo.SetItemData(m_combo.AddString("Apple"), 1);
        m_combo.SetItemData(m_combo.AddString("banana"), 2);
        auto* list = static_cast<CListBox*>(GetDlgItem(1009));
        list->AddString("first");
        list->AddString("second");
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Attaches m_combo to its control, which the handlers and OnInitDialog use afterwards.
        DDX_Control(pDX, 1008, m_combo);
        DDX_Text(pDX, 1001, m_name);
        DDV_MaxChars(pDX, m_name, 10);
        DDX_Text(pDX, 1002, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 100);
        DDX_Text(pDX, 1003, m_password);
        DDX_Check(pDX, 1004, m_linearize);
        // Given the first button of the group, this exchanges the position of the checked one.
        DDX_Radio(pDX, 1005, m_mode);
        DDX_CBIndex(pDX, 1008, m_fruit);
        DDX_LBString(pDX, 1009, m_listChoice);
        DDX_Text(pDX, 1010, m_scale);
    }
    void OnNameChange() { ++m_nameChanges; }
    // The data is looked up by the current selection, so m_fruitData identifies the string and not
    // its sorted position: banana gives 2 although its index is 1.
    void OnFruitChange() { m_fruitData = m_combo.GetItemData(m_combo.GetCurSel()); }
    void OnOptions()
    {
        COptionsDlg options(this);
        options.m_text = "before";
        // The text is taken over on OK alone; a cancelled nested dialog leaves m_options as it
        // was.
        if (options.DoModal() == IDOK)
            m_options = options.m_text;
    }
    // A double click on the list confirms the dialog, as a posted command.
    void OnListDoubleClick() { PostMessage(WM_COMMAND, IDOK); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_EN_CHANGE(1001, &CSettingsDlg::OnNameChange)
    ON_CBN_SELCHANGE(1008, &CSettingsDlg::OnFruitChange)
    ON_BN_CLICKED(1011, &CSettingsDlg::OnOptions)
    ON_LBN_DBLCLK(1009, &CSettingsDlg::OnListDoubleClick)
END_MESSAGE_MAP()

// A progress dialog on the product's own template: it pumps the message
// queue at every update and counts as cancelled once hidden.
class CProgressDlg : public CDialog {
public:
    CProgressDlg() : CDialog(166) {}

    // The text counts finished documents while the bar is one ahead: done = 1 shows "1 out of 20"
    // with the bar at 2. The pump at the end lets the dialog repaint and gives the driver a turn.
    void SetProgress(int done, int total)
    {
        CString line;
        line.Format("Number of documents processed: %d out of %d.", done, total);
        SetDlgItemText(1111, line);
        static_cast<CProgressCtrl*>(GetDlgItem(4016))->SetPos(done + 1);
        Pump();
    }
    // Pumps before looking, so that a Cancel still waiting in the queue takes effect in this
    // check.
    bool IsCancelled()
    {
        Pump();
        return !IsWindowVisible();
    }
    // Handles messages for all windows of the thread. The count stops it after 501 messages, so
    // handlers that keep posting cannot hold up the work for good.
    static void Pump()
    {
        MSG msg;
        for (int n = 0; n <= 500 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
            DispatchMessageA(&msg);
    }
};

// Runs up to `total` documents and returns how many were processed.
int RunWork(CProgressDlg& dlg, int total)
{
    int processed = 0;
    for (int i = 0; i < total; ++i) {
        if (dlg.IsCancelled())
            break;
        dlg.SetProgress(i, total);
        ++processed;
    }
    return processed;
}

class CDialogTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kSettingsTemplate);
        Register(kOptionsTemplate);
    }
};

}  // namespace

TEST_F(CDialogTest, ScriptedRoundTripThroughDataExchange)
{
    CSettingsDlg dlg;
    // The steps run in order on the open dialog, and Button comes last because it ends the dialog.
    // Setting 1007 to "1" checks that radio button and clears the others of its group.
    Driver().Push(UiAnswer::Dialog(900)
                      .Set(1001, "Merge")
                      .Set(1002, "42")
                      .Set(1003, "s3cret")
                      .Check(1004, true)
                      .Set(1007, "1")
                      .Set(1008, "banana")
                      .Set(1009, "second")
                      .Set(1010, "2.25")
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Merge");
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_EQ(dlg.m_password, "s3cret");
    EXPECT_EQ(dlg.m_linearize, 1);
    EXPECT_EQ(dlg.m_mode, 2);
    EXPECT_EQ(dlg.m_fruit, 1);  // "Apple", "banana", "pear"
    EXPECT_EQ(dlg.m_fruitData, 2u);
    EXPECT_EQ(dlg.m_listChoice, "second");
    EXPECT_DOUBLE_EQ(dlg.m_scale, 2.25);
    EXPECT_GE(dlg.m_nameChanges, 2);  // filled at start, then typed
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    std::string log = Log();
    // The password is expected as stars. The combo has no text of its own and appears under that
    // of the control before it, "Manual".
    EXPECT_NE(log.find("OPEN dialog 900 \"Test Settings\" modal\n"
                       "ANSWER dialog 900 \"Test Settings\" -> OK\n"
                       "  1001 \"\" edit \"Merge\"\n"
                       "  1002 \"\" edit \"42\"\n"
                       "  1003 \"\" edit ***\n"
                       "  1004 \"Linearize\" check 1\n"
                       "  1005 \"Equal\" radio 0\n"
                       "  1006 \"Bookmarks\" radio 0\n"
                       "  1007 \"Manual\" radio 1\n"
                       "  1008 \"Manual\" combo \"banana\"\n"
                       "    choices [\"Apple\", \"banana\", \"pear\"]\n"
                       "  1009 \"\" list \"second\"\n"
                       "    choices [\"first\", \"second\"]\n"
                       "  1010 \"\" edit \"2.25\"\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "a password reached the transcript";
}

TEST_F(CDialogTest, RefusedNumberShowsTheMessageAndKeepsTheDialogOpen)
{
    CSettingsDlg dlg;
    bool focusOnRefusedField = false;
    // Three answers for two windows: the first presses OK with 250, the second closes the message
    // box this raises, and the third serves the settings dialog, which is still open.
    Driver().Push(UiAnswer::Dialog(900).Set(1002, "250").Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("between 1 and 100"));
    Driver().Push(UiAnswer::Dialog(900).Callback([&](win32::UiDialog& d, int) {
        CDialog* open = CDialog::FromUi(d);
        // The focus is read before the callback enters a new value, since acting on the dialog
        // could move it.
        focusOnRefusedField = open != nullptr && CWnd::GetFocus() == open->GetDlgItem(1002);
        std::string error;
        EXPECT_TRUE(d.UiSetValue(1002, UiValue::Text("64"), error)) << error;
        EXPECT_TRUE(d.UiClick(IDOK, error)) << error;
        return true;
    }));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(focusOnRefusedField);
    EXPECT_EQ(dlg.m_count, 64);
    EXPECT_NE(Log().find("ANSWER messagebox \"\" \"Please enter an integer between 1 and 100.\" "
                         "buttons=OK -> OK"),
              std::string::npos)
        << Log();

}

TEST_F(CDialogTest, TypingStopsAtTheLimitThatMaxCharsSets)
{
    CSettingsDlg dlg;
    Driver().Push(UiAnswer::Dialog(900).Set(1001, "caf\xC3\xA9 au lait").Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The limit counts bytes, as the string's length does.
    EXPECT_EQ(dlg.m_name, "caf\xC3\xA9 au l");
    EXPECT_EQ(dlg.m_name.GetLength(), 10);

    // Ten bytes would end inside the two-byte character: typing stops before it.
    CSettingsDlg cut;
    Driver().Push(UiAnswer::Dialog(900).Set(1001, "012345678\xC3\xA9").Button(IDOK));
    ASSERT_EQ(cut.DoModal(), IDOK);
    EXPECT_EQ(cut.m_name, "012345678");
}

TEST_F(CDialogTest, NestedModalDialogDisablesItsOwnerAndReturnsItsValue)
{
    CSettingsDlg dlg;
    bool outerDisabled = false;
    Driver().Push(UiAnswer::Dialog(900).Click(1011).Button(IDOK));
    // The click on 1011 runs the nested DoModal inside the first answer, so this second answer is
    // used up before the first one goes on to its OK button.
    Driver().Push(UiAnswer::Dialog(901).Callback([&](win32::UiDialog& d, int) {
        // Read while the nested dialog is open, as the owner is enabled again once it closes.
        outerDisabled = !dlg.IsWindowEnabled();
        std::string error;
        d.UiSetValue(1101, UiValue::Text("from the nested dialog"), error);
        d.UiClick(IDOK, error);
        return true;
    }));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(outerDisabled);
    EXPECT_EQ(dlg.m_options, "from the nested dialog");
    std::string log = Log();
    size_t inner = log.find("ANSWER dialog 901 \"Test Options\" -> OK\n  1101 \"\" edit \"from the nested dialog\"");
    size_t outer = log.find("ANSWER dialog 900 \"Test Settings\" -> OK");
    ASSERT_NE(inner, std::string::npos) << log;
    ASSERT_NE(outer, std::string::npos) << log;
    EXPECT_LT(inner, outer);
}

TEST_F(CDialogTest, DialogWithoutAnswerIsCancelledAndReported)
{
    CSettingsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel skips the save direction of the data exchange, so the members keep their initial
    // values.
    EXPECT_EQ(dlg.m_count, 5);
    EXPECT_EQ(dlg.m_name, "Split");
    std::string log = Log();
    EXPECT_NE(log.find("OPEN dialog 900 \"Test Settings\" modal\n"
                       "DEFAULT dialog 900 \"Test Settings\" -> Cancel\n"
                       "  1001 \"\" edit \"Split\"\n"
                       "  1002 \"\" edit \"5\"\n"),
              std::string::npos)
        << log;
}

TEST_F(CDialogTest, AnswerForAControlAUserCannotReachCancels)
{
    struct Case {
        UiAnswer answer;
        const char* reason;
    };
    // In turn: a letter in a number-only edit, a missing list entry, unchecking a radio button
    // directly, an id that is not in the template, and a click on an edit.
    const Case cases[] = {
        {UiAnswer::Dialog(900).Set(1002, "12a"), "control 1002 takes digits only"},
        {UiAnswer::Dialog(900).Set(1008, "cherry"), "control 1008 has no entry \"cherry\""},
        {UiAnswer::Dialog(900).Set(1005, "0"), "control 1005 is a radio button: check another one of its group"},
        {UiAnswer::Dialog(900).Set(1999, "x"), "no control 1999"},
        {UiAnswer::Dialog(900).Click(1001), "control 1001 cannot be clicked"},
    };
    for (const auto& c : cases) {
        win32::Transcript::Instance().Clear();
        // An earlier answer left in the queue would be played first, and each case expects its
        // error to name answer 1.
        Driver().Clear();
        CSettingsDlg dlg;
        Driver().Push(c.answer);
        // The failed step cancels the dialog instead of leaving it open, so DoModal returns and
        // m_count keeps its 5.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.reason;
        EXPECT_EQ(dlg.m_count, 5);
        EXPECT_NE(Log().find(std::string("ERROR dialog 900 \"Test Settings\": answer 1: step 1: ") + c.reason),
                  std::string::npos)
            << Log();
    }
}

TEST_F(CDialogTest, PostedCommandRunsWhenThePumpRuns)
{
    CSettingsDlg dlg;
    // No OK button press: the double click posts IDOK, and the pump after
    // the step dispatches it.
    Driver().Push(UiAnswer::Dialog(900).Set(1009, "first").DoubleClick(1009).NoButton());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The posted IDOK takes the same path as the button, so the list choice is saved as well.
    EXPECT_EQ(dlg.m_listChoice, "first");
}

TEST_F(CDialogTest, MissingTemplateFailsWithAnErrorLine)
{
    CDialog dlg(4242);
    // A dialog that cannot be created returns -1, which callers can tell apart from IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_NE(Log().find("ERROR dialog 4242: no dialog template 4242"), std::string::npos) << Log();
}

TEST_F(CDialogTest, AnswersFileValuesReachTheMembers)
{
    std::string error;
    // Values are keyed by control id and may be a string, a number, a boolean or an object with an
    // index. Index 2 picks the third sorted entry, pear, and 1 on radio button 1006 gives mode 1.
    ASSERT_TRUE(Driver().LoadAnswersText(R"([
        {"kind": "dialog", "template": 900, "caption": "Settings",
         "values": {"1001": "Batch", "1002": 7, "1003": "pw!", "1004": true, "1008": {"index": 2},
                    "1006": 1},
         "button": "OK"}
    ])", error)) << error;
    CSettingsDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Batch");
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_EQ(dlg.m_password, "pw!");
    EXPECT_EQ(dlg.m_linearize, 1);
    EXPECT_EQ(dlg.m_fruit, 2);
    EXPECT_EQ(dlg.m_mode, 1);
    EXPECT_EQ(Log().find("pw!"), std::string::npos);
}

TEST_F(CDialogTest, ModelessProgressDialogIsCancelledByTheDriverWhileWorkRuns)
{
    // Cancel after five pumps: every document pumps twice (the cancel check
    // and the update), so the third check sees the dialog hidden.
    CProgressDlg dlg;
    // Pumps 1 and 2 belong to the first document, 3 and 4 to the second, and the fifth is the
    // cancel check before the third, so two are processed.
    Driver().Push(UiAnswer::Dialog(166).After(5).Button(IDCANCEL));
    ASSERT_TRUE(dlg.Create(166));
    dlg.SetDlgItemText(1109, "Splitting");
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(RunWork(dlg, 20), 2);
    dlg.DestroyWindow();
    std::string log = Log();
    // The last update was for the second document, done = 1, hence "1 out of 20" and the bar at 2.
    EXPECT_NE(log.find("OPEN dialog 166 \"Progress Status\" modeless\n"
                       "ANSWER dialog 166 \"Progress Status\" updates=5\n"
                       "CLOSE dialog 166 \"Progress Status\" -> Cancel\n"
                       "  1109 \"Operation\" static \"Splitting\"\n"
                       "  1110 \"Current item\" static \"\"\n"
                       "  1111 \"Progress text\" static \"Number of documents processed: 1 out of 20.\"\n"
                       "  4016 \"Progress\" progress 2 of 0..100\n"),
              std::string::npos)
        << log;

    // A callback acting on the live dialog: Cancel once the bar reaches 4.
    CProgressDlg watched;
    // Returning false leaves the answer pending, and the callback is asked again at a later pump;
    // true finishes it.
    Driver().Push(UiAnswer::Dialog(166).Callback([](win32::UiDialog& d, int) {
        auto* bar = static_cast<CProgressCtrl*>(CDialog::FromUi(d)->GetDlgItem(4016));
        // The bar shows done + 1, so it reaches 4 during the fourth document. That one still
        // counts, and the next check finds the dialog hidden, which gives 4.
        if (bar->GetPos() < 4)
            return false;
        std::string error;
        EXPECT_TRUE(d.UiClick(IDCANCEL, error)) << error;
        return true;
    }));
    ASSERT_TRUE(watched.Create(166));
    watched.ShowWindow(SW_SHOW);
    EXPECT_EQ(RunWork(watched, 20), 4);

    // Without an answer nobody cancels: the work runs to its end.
    CProgressDlg quiet;
    ASSERT_TRUE(quiet.Create(166));
    quiet.ShowWindow(SW_SHOW);
    EXPECT_EQ(RunWork(quiet, 20), 20);
}
