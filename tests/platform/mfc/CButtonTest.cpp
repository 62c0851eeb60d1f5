/*
 * Drives the buttons of a dialog built from a JSON template, partly through window calls and
 * partly through DialogUi, which sets and clicks controls and explains a refusal in a string. The
 * fixture registers the template, then creates and shows dialog 930 before each test, and destroys
 * it afterwards. During creation OnInitDialog ties control 107 to CDrawnButton, whose DrawItem
 * records each drawing for the tests to inspect.
 */
#include "mfc/Button.h"
#include "mfc/Dialog.h"

#include "win32/GdiDraw.h"

#include "UiTestFixture.h"

using win32::UiValue;

namespace {

const char kButtonsTemplate[] = R"({
  "id": 930, "caption": "Buttons",
  "controls": [
    {"kind": "radio", "id": 101, "styles": ["group"]},
    {"kind": "radio", "id": 102},
    {"kind": "radio", "id": 103, "styles": ["group"]},
    {"kind": "radio", "id": 104},
    {"kind": "3state", "id": 105, "styles": ["group"]},
    {"kind": "check", "id": 106, "styles": ["manual"]},
    {"kind": "ownerdraw", "id": 107, "text": "&Add", "rect": [0, 0, 50, 14]}
  ]})";

class CDrawnButton : public CButton {
public:
    // One itemState per drawing, in order: the size counts the drawings and back() is the latest.
    std::vector<UINT> states;

protected:
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
        // The template makes the button 50 units wide, and the test expects the same number in
        // pixels.
        EXPECT_EQ(dis->rcItem.right, 50);
        states.push_back(dis->itemState);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, red);
        DeleteObject(red);
    }
};

class CButtonsDlg : public CDialog {
public:
    CDrawnButton m_drawn;
    int m_clicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        m_drawn.SubclassDlgItem(107, this);
        return CDialog::OnInitDialog();
    }
    void OnDrawnClicked() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CButtonsDlg, CDialog)
    ON_BN_CLICKED(107, &CButtonsDlg::OnDrawnClicked)
END_MESSAGE_MAP()

class CButtonTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kButtonsTemplate);
        ASSERT_TRUE(m_dlg.Create(930));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        UiTestFixture::TearDown();
    }
    CButtonsDlg m_dlg;
};

}  // namespace

TEST_F(CButtonTest, RadioGroupsEndAtTheNextGroupStyle)
{
    win32::DialogUi ui(m_dlg.m_hWnd);
    std::string error;
    ASSERT_TRUE(ui.UiSetValue(103, UiValue::Check(true), error));
    ASSERT_TRUE(ui.UiSetValue(101, UiValue::Check(true), error));
    // Checking 102 clears 101 but must leave 103 alone: a group runs up to the next control with
    // the group style, which gives 101-102 and 103-104.
    ASSERT_TRUE(ui.UiSetValue(102, UiValue::Check(true), error)) << error;
    EXPECT_EQ(m_dlg.GetCheckedRadioButton(101, 102), 102);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(103), static_cast<UINT>(BST_CHECKED)) << "another group";

    // A three-state box cycles to the asked state; a manual box only tells
    // its program, which leaves it unchecked here.
    ASSERT_TRUE(ui.UiSetValue(105, UiValue::Text("2"), error));
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(105), static_cast<UINT>(BST_INDETERMINATE));
    ASSERT_TRUE(ui.UiSetValue(106, UiValue::Check(true), error));
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(106), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(ui.UiSetValue(106, UiValue::Text("2"), error));
    EXPECT_EQ(error, "control 106 takes 0 or 1");
}

TEST_F(CButtonTest, OwnerDrawnButtonDrawsItsStatesAndClicks)
{
    CDrawnButton& button = m_dlg.m_drawn;
    button.Invalidate();
    button.UpdateWindow();
    button.UpdateWindow();  // nothing invalid: no second drawing
    ASSERT_EQ(button.states.size(), 1u);
    EXPECT_EQ(button.states[0], 0u);
    // The drawing stays on the button's surface.
    HDC surface = GetDC(button.m_hWnd);
    EXPECT_EQ(GetPixel(surface, 10, 5), RGB(255, 0, 0));
    ReleaseDC(button.m_hWnd, surface);

    win32::DialogUi ui(m_dlg.m_hWnd);
    std::string error;
    ASSERT_TRUE(ui.UiClick(107, error)) << error;
    EXPECT_EQ(m_dlg.m_clicks, 1);
    button.Invalidate();
    button.UpdateWindow();
    // The click gave the button the focus, so the next drawing reports it.
    EXPECT_EQ(button.states.back(), static_cast<UINT>(ODS_FOCUS));

    button.EnableWindow(FALSE);
    button.UpdateWindow();
    // No Invalidate is needed here, as EnableWindow itself makes the button redraw. The state
    // equals ODS_DISABLED exactly, so the focus flag must be gone too.
    EXPECT_EQ(button.states.back(), static_cast<UINT>(ODS_DISABLED));
    EXPECT_FALSE(ui.UiClick(107, error));
    EXPECT_EQ(error, "control 107 is disabled");
    EXPECT_EQ(m_dlg.m_clicks, 1);
}
