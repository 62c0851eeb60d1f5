/*
 * Checks a spin control with its buddy edit and a slider that drives a percentage text. User steps
 * move the spin one arrow click at a time, and the parent dialog may refuse each click before it
 * takes effect. The page number itself travels through the buddy's text and the dialog's data
 * exchange, while the slider reports through the horizontal scroll message. One test calls the
 * controls directly to check reversed ranges, clamping and unreadable text.
 */
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "mfc/SliderCtrl.h"
#include "mfc/SpinButtonCtrl.h"

#include "UiTestFixture.h"

using win32::UiAnswer;
using win32::UiValue;

namespace {

// A page number with its spin, and a transparency slider with its
// percentage text, as the page-range and page-area dialogs have.
const char kRangeTemplate[] = R"({
  "id": 930, "caption": "Page Range", "rect": [0, 0, 200, 100],
  "controls": [
    {"kind": "edit", "id": 1001, "rect": [10, 10, 40, 12], "styles": ["number"]},
    {"kind": "spin", "id": 1002, "rect": [0, 0, 10, 12]},
    {"kind": "slider", "id": 1003, "rect": [10, 40, 120, 16], "styles": ["autoticks"]},
    {"kind": "static", "id": 1004, "rect": [140, 40, 40, 12]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [80, 80, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [140, 80, 50, 14]}
  ]})";

class CRangeDlg : public CDialog {
public:
    CRangeDlg() : CDialog(930) {}

    // Reaches the edit through data exchange and so becomes the spin's starting position.
    int m_page = 3;
    int m_transparency = 50;
    int m_spinPos = 0;
    // Counts each arrow step asked for, refused ones included.
    int m_deltas = 0;
    bool m_refuseBelowTwo = false;
    CSpinButtonCtrl m_spin;
    CSliderCtrl m_slider;

protected:
    BOOL OnInitDialog() override
    {
        m_spin.SubclassDlgItem(1002, this);
        m_slider.SubclassDlgItem(1003, this);
        // The same limits as in DoDataExchange, so the arrows cannot reach a number that OK would
        // refuse.
        m_spin.SetRange32(1, 12);
        m_slider.SetRange(0, 100);
        m_slider.SetTicFreq(10);
        // The range comes first because a position is clamped to it.
        m_slider.SetPos(m_transparency);
        // A position set by the program sends no scroll message, so the text needs this first
        // call.
        ShowPercentage();
        // The base call comes last: it writes m_page into the edit once the spin and its range are
        // in place. No call here names a buddy; the spin uses the edit just before it in the
        // template.
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_page);
        DDV_MinMaxInt(pDX, m_page, 1, 12);
    }
    void OnOK() override
    {
        // Read before CDialog::OnOK ends the dialog, while the spin still has its window.
        m_spinPos = m_spin.GetPos32();
        CDialog::OnOK();
    }
    void ShowPercentage()
    {
        CString text;
        // "%%" prints a single percent sign, so 40 becomes "40%".
        text.Format("%d%%", m_transparency);
        SetDlgItemText(1004, text);
    }
    void OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
    {
        // The sender arrives typed as a scroll bar whatever control it is, so the handler compares
        // addresses. That works because m_slider is the object attached to the window.
        if (reinterpret_cast<CWnd*>(pScrollBar) == &m_slider) {
            m_transparency = m_slider.GetPos();
            ShowPercentage();
        }
    }
    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The notification comes before the move: iPos is the present position and iDelta the
        // step. At 2 with a step of -1 the sum is 1, below 2, so the result is 1 and the spin
        // stays put.
        auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
        ++m_deltas;
        *pResult = m_refuseBelowTwo && nm->iPos + nm->iDelta < 2 ? 1 : 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRangeDlg, CDialog)
    ON_WM_HSCROLL()
    ON_NOTIFY(UDN_DELTAPOS, 1002, &CRangeDlg::OnDeltaPos)
END_MESSAGE_MAP()

class CSpinButtonCtrlTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kRangeTemplate);
    }
};

}  // namespace

TEST_F(CSpinButtonCtrlTest, SpinShowsItsPositionInTheBuddyAndSliderMovesThePercentage)
{
    CRangeDlg dlg;
    Driver().Push(UiAnswer::Dialog(930).Set(1002, 7).Set(1003, 40).Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_page, 7);          // the buddy edit, through data exchange
    EXPECT_EQ(dlg.m_spinPos, 7);
    // From 3 to 7 takes four steps.
    EXPECT_EQ(dlg.m_deltas, 4);        // one step at a time, as the arrows go
    EXPECT_EQ(dlg.m_transparency, 40);
    std::string log = Log();
    EXPECT_NE(log.find("  1001 \"\" edit \"7\"\n  1002 \"\" spin 7 of 1..12\n  1003 \"\" slider 40 of 0..100\n"
                       "  1004 \"\" static \"40%\"\n"),
              std::string::npos)
        << log;
}

TEST_F(CSpinButtonCtrlTest, TypedBuddyTextIsThePositionAndTheParentMayStopTheArrows)
{
    CRangeDlg dlg;
    dlg.m_refuseBelowTwo = true;
    // Nothing moves the spin here. Its position is read back from the text typed into the buddy.
    Driver().Push(UiAnswer::Dialog(930).Set(1001, "11").Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_spinPos, 11);

    CRangeDlg refused;
    refused.m_refuseBelowTwo = true;
    Driver().Push(UiAnswer::Dialog(930).Set(1002, 1).Button(IDOK));
    // A step stopped by the parent is no error in the answer, so the dialog still closes with OK.
    ASSERT_EQ(refused.DoModal(), IDOK);
    EXPECT_EQ(refused.m_page, 2);  // 3 -> 2, then the step to 1 was refused
}

TEST_F(CSpinButtonCtrlTest, ValuesOutsideTheRangeAreRefused)
{
    struct Case {
        int control;
        const char* value;
        const char* error;
    };
    // One above the spin's range, a word in place of a number, then one above and one below the
    // slider's range.
    const Case cases[] = {
        {1002, "13", "control 1002 takes a number from 1 to 12"},
        {1002, "seven", "control 1002 takes a number from 1 to 12"},
        {1003, "101", "control 1003 takes a number from 0 to 100"},
        {1003, "-1", "control 1003 takes a number from 0 to 100"},
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        CRangeDlg dlg;
        // The value is passed as text so that "seven" can go the same way as the numbers.
        Driver().Push(UiAnswer::Dialog(930).Set(c.control, UiValue::Text(c.value)).Button(IDOK));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_NE(Log().find(std::string("step 1: ") + c.error), std::string::npos) << Log();
    }
}

TEST_F(CSpinButtonCtrlTest, RangeMayRunBackwardsAndPositionsAreClamped)
{
    CRangeDlg dlg;
    Driver().Push(UiAnswer::Dialog(930).Callback([&](win32::UiDialog&, int) {
        dlg.m_spin.SetRange(10, 1);
        int lower = 0;
        int upper = 0;
        dlg.m_spin.GetRange32(lower, upper);
        EXPECT_EQ(lower, 10);
        EXPECT_EQ(upper, 1);
        // With the ends reversed, 50 is still clamped to the nearer end, which is 10, and the
        // buddy's text follows.
        dlg.m_spin.SetPos32(50);
        EXPECT_EQ(dlg.m_spin.GetPos32(), 10);
        EXPECT_EQ(dlg.GetDlgItemInt(1001), 10u);
        dlg.SetDlgItemText(1001, "abc");
        BOOL error = FALSE;
        // The position comes from the buddy's text, and "abc" is not a number, so the error flag
        // is set.
        dlg.m_spin.GetPos32(&error);
        EXPECT_TRUE(error);
        EXPECT_EQ(dlg.m_spin.GetBuddy(), dlg.GetDlgItem(1001));
        dlg.m_slider.SetPos(500);
        EXPECT_EQ(dlg.m_slider.GetPos(), 100);
        // A tick every 10 from 0 to 100 makes 11, counting both ends.
        EXPECT_EQ(dlg.m_slider.GetNumTics(), 11);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
