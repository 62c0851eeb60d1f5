/*
 * Tests the dialog data exchange in both directions on five edit fields. UpdateData(TRUE) runs
 * CFieldsDlg::DoDataExchange to parse the texts into members and check their ranges; a refusal
 * shows a message box, puts the focus on the field and makes the call return FALSE. Creating the
 * dialog runs the same function the other way and formats the members into the controls.
 */
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"

#include "UiTestFixture.h"

namespace {

const char kFieldsTemplate[] = R"({
  "id": 910, "caption": "Fields",
  "controls": [
    {"kind": "edit", "id": 1}, {"kind": "edit", "id": 2}, {"kind": "edit", "id": 3},
    {"kind": "edit", "id": 4}, {"kind": "edit", "id": 5}
  ]})";

// The controls hold texts; UpdateData(TRUE) parses and checks them.
class CFieldsDlg : public CDialog {
public:
    int m_int = 0;
    UINT m_uint = 0;
    double m_double = 0;
    CString m_text;
    long m_long = 0;

protected:
    // Each check directly follows the exchange of its own field, because a failing check puts the
    // focus on the control exchanged last.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1, m_int);
        DDV_MinMaxInt(pDX, m_int, -5, 1000);
        DDX_Text(pDX, 2, m_uint);
        DDX_Text(pDX, 3, m_double);
        DDV_MinMaxDouble(pDX, m_double, 0.5, 1e6);
        DDX_Text(pDX, 4, m_text);
        DDV_MaxChars(pDX, m_text, 5);
        DDX_Text(pDX, 5, m_long);
    }
};

class CDataExchangeTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kFieldsTemplate);
    }
};

}  // namespace

TEST_F(CDataExchangeTest, TextsAreParsedOrRefusedWithTheLibraryMessage)
{
    // One text tried in one field. The integer rows sit at the edges: 4294967295 is the largest
    // 32-bit unsigned value, and one more is refused.
    struct Case {
        int field;
        const char* text;
        const char* refusal;  // null: accepted
    };
    const Case cases[] = {
        {1, " 42 ", nullptr},
        {1, "-5", nullptr},
        {1, "4x", "Please enter an integer."},
        {1, "", "Please enter an integer."},
        {1, "99999999999", "Please enter an integer."},
        {1, "1001", "Please enter an integer between -5 and 1000."},
        {2, "4294967295", nullptr},
        {2, "-1", "Please enter a positive integer."},
        {2, "4294967296", "Please enter a positive integer."},
        {3, "2.5e2", nullptr},
        {3, "abc", "Please enter a number."},
        {3, "1e999", "Please enter a number."},
        // strtod reads these, but they are no number a person means, and a
        // NaN would pass every range check.
        {3, "nan", "Please enter a number."},
        {3, "-NaN", "Please enter a number."},
        {3, "inf", "Please enter a number."},
        {3, "-Infinity", "Please enter a number."},
        {3, "0.25", "Please enter a number between 0.5 and 1000000."},
        {4, "abcde", nullptr},
        {4, "abcdef", "Please enter no more than 5 characters."},
        {5, "-9000000000", nullptr},
        {5, "9e3", "Please enter an integer."},
    };
    CFieldsDlg dlg;
    ASSERT_TRUE(dlg.Create(910));
    for (const auto& c : cases) {
        // Indexed by control id, so entry 0 is a filler. The other fields get valid texts, which
        // leaves the tested one as the sole possible cause of a refusal.
        const char* valid[] = {"", "1", "1", "1", "a", "1"};
        for (int id = 1; id <= 5; ++id)
            dlg.SetDlgItemText(id, id == c.field ? c.text : valid[id]);
        // Cleared for each case, so that a message found below comes from this case.
        win32::Transcript::Instance().Clear();
        BOOL ok = dlg.UpdateData(TRUE);
        EXPECT_EQ(ok, c.refusal == nullptr) << c.field << " " << c.text;
        if (c.refusal == nullptr)
            continue;
        // No answer is queued for the message box, so it is logged as DEFAULT and closes with OK.
        EXPECT_NE(Log().find(std::string("DEFAULT messagebox \"\" \"") + c.refusal + "\" buttons=OK -> OK"),
                  std::string::npos)
            << c.text << ": " << Log();
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(c.field)) << c.text;
    }
    dlg.SetDlgItemText(5, "-9000000000");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // The value is beyond 32 bits, so this relies on a 64-bit long.
    EXPECT_EQ(dlg.m_long, -9000000000L);
    dlg.DestroyWindow();
}

TEST_F(CDataExchangeTest, LoadingFormatsTheMembers)
{
    CFieldsDlg dlg;
    // Members are set before Create, since creation is what loads them into the controls.
    dlg.m_int = -3;
    dlg.m_uint = 4000000000u;
    dlg.m_double = 0.1;
    dlg.m_text = "abc";
    ASSERT_TRUE(dlg.Create(910));
    CString text;
    dlg.GetDlgItemText(1, text);
    EXPECT_EQ(text, "-3");
    // The value exceeds the signed 32-bit maximum of 2147483647, so signed formatting would show a
    // negative number.
    dlg.GetDlgItemText(2, text);
    EXPECT_EQ(text, "4000000000");
    dlg.GetDlgItemText(3, text);
    EXPECT_EQ(text, "0.1");
    dlg.GetDlgItemText(4, text);
    EXPECT_EQ(text, "abc");
    // Loading set the edit's limit from DDV_MaxChars.
    EXPECT_EQ(dlg.SendDlgItemMessage(4, EM_GETLIMITTEXT), 5);
    dlg.DestroyWindow();
}
