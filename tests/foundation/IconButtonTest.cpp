#include "IconButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestFixture.h"

using win32::UiAnswer;
using win32::UiDialog;

namespace {

const int kTemplateId = 9301;
const int kIconId = 9401;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);

const char kTemplate[] = R"({
  "id": 9301, "caption": "Buttons", "rect": [0, 0, 200, 120],
  "controls": [
    {"kind": "ownerdraw", "id": 1001, "text": "&Add", "rect": [10, 10, 80, 24]},
    {"kind": "ownerdraw", "id": 1002, "text": "Plain", "rect": [10, 40, 80, 24]},
    {"kind": "ownerdraw", "id": 1003, "text": "", "rect": [10, 70, 80, 24]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [100, 100, 40, 14]}
  ]})";

class CButtonsDialog : public CDialog {
public:
    CButtonsDialog() : CDialog(kTemplateId) {}

    CIconButton m_add, m_plain, m_iconOnly;
    int m_clicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetUp(m_add, 1001, kIconId);
        SetUp(m_plain, 1002, 0);
        SetUp(m_iconOnly, 1003, kIconId);
        return TRUE;
    }
    void OnAdd() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()

private:
    void SetUp(CIconButton& button, int id, WORD icon)
    {
        button.SubclassDlgItem(id, this);
        button.m_nIconID = icon;
        button.m_nIconWidth = button.m_nIconHeight = 16;
        button.m_strFaceName = "Tahoma";
        button.m_nFontHeight = 12;  // cells of 6 x 12
        button.CreateButtonFont();
    }
};

BEGIN_MESSAGE_MAP(CButtonsDialog, CDialog)
    ON_BN_CLICKED(1001, &CButtonsDialog::OnAdd)
END_MESSAGE_MAP()

// The button's drawing, pixel by pixel: one row of colours per line.
class Drawing {
public:
    explicit Drawing(CWnd& button)
    {
        button.Invalidate();
        button.UpdateWindow();
        m_window = button.m_hWnd;
        m_dc = GetDC(m_window);
    }
    ~Drawing() { ReleaseDC(m_window, m_dc); }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // The columns of the row that hold the colour.
    std::vector<int> ColumnsOf(int y, COLORREF color) const
    {
        std::vector<int> columns;
        for (int x = 0; x < 80; ++x) {
            if (At(x, y) == color)
                columns.push_back(x);
        }
        return columns;
    }

private:
    HWND m_window;
    HDC m_dc;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> values;
    for (int value = first; value <= last; ++value)
        values.push_back(value);
    return values;
}

class IconButtonTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kTemplate);
        ASSERT_TRUE(win32::RegisterIconResource(kIconId, 8, 8, std::vector<uint32_t>(64, 0xFFFF0000u)));
    }
    void TearDown() override
    {
        win32::ForgetIconResources();
        UiTestFixture::TearDown();
    }
};

}  // namespace

TEST_F(IconButtonTest, DrawsIconCaptionAndMnemonicAndClicksThroughTheDriver)
{
    CButtonsDialog dialog;
    Driver().Push(UiAnswer::Dialog(kTemplateId).Callback([&](UiDialog& live, int) {
        CIconButton& button = dialog.m_add;
        {
            // "Add" is 18 x 12: text at 16 + (80 - 16) / 2 - 9 = 39, top 12 - 6 = 6; the
            // icon, scaled to 16 x 16, at (6, (24 - 16 + 1) / 2 = 4).
            Drawing drawing(button);
            EXPECT_EQ(drawing.ColumnsOf(10, kRed), Range(6, 21));
            EXPECT_EQ(drawing.At(10, 3), GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(drawing.At(10, 20), GetSysColor(COLOR_BTNFACE));
            std::vector<int> glyphs = Range(39, 43);
            for (int x : Range(45, 49))
                glyphs.push_back(x);
            for (int x : Range(51, 55))
                glyphs.push_back(x);
            EXPECT_EQ(drawing.ColumnsOf(6, kBlack), glyphs);
            EXPECT_EQ(drawing.ColumnsOf(17, kBlack), glyphs);
            EXPECT_EQ(drawing.ColumnsOf(18, kBlack), Range(39, 44)) << "the line under the A";
        }
        std::string error;
        EXPECT_TRUE(live.UiClick(1001, error)) << error;
        EXPECT_EQ(dialog.m_clicks, 1);

        button.SetState(TRUE);
        {
            Drawing drawing(button);
            EXPECT_EQ(drawing.ColumnsOf(11, kRed), Range(7, 22)) << "pressed: one pixel right and down";
            EXPECT_EQ(drawing.ColumnsOf(19, kBlack), Range(40, 45));
            EXPECT_EQ(drawing.At(0, 10), GetSysColor(COLOR_3DDKSHADOW));
            EXPECT_EQ(drawing.At(79, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        button.SetState(FALSE);

        button.EnableWindow(FALSE);
        {
            Drawing drawing(button);
            EXPECT_TRUE(drawing.ColumnsOf(10, kRed).empty()) << "the icon is embossed";
            EXPECT_EQ(drawing.At(10, 10), GetSysColor(COLOR_BTNSHADOW));
            EXPECT_TRUE(drawing.ColumnsOf(18, kBlack).empty()) << "no mnemonic line";
            EXPECT_EQ(drawing.At(39, 6), GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(drawing.At(44, 18), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        EXPECT_FALSE(live.UiClick(1001, error));
        EXPECT_EQ(dialog.m_clicks, 1);
        EXPECT_TRUE(live.UiClick(IDOK, error)) << error;
        return true;
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(IconButtonTest, CentresACaptionWithoutIconAndAnIconWithoutCaption)
{
    CButtonsDialog dialog;
    Driver().Push(UiAnswer::Dialog(kTemplateId).Callback([&](UiDialog& live, int) {
        {
            // "Plain" is 30 wide: 80 / 2 - 15 = 25.
            Drawing drawing(dialog.m_plain);
            EXPECT_EQ(drawing.ColumnsOf(6, kBlack).front(), 25);
            EXPECT_EQ(drawing.ColumnsOf(6, kBlack).back(), 25 + 4 * 6 + 4);
            EXPECT_TRUE(drawing.ColumnsOf(10, kRed).empty());
        }
        {
            Drawing drawing(dialog.m_iconOnly);
            EXPECT_EQ(drawing.ColumnsOf(4, kRed), Range(32, 47));
            EXPECT_EQ(drawing.ColumnsOf(19, kRed), Range(32, 47));
            EXPECT_TRUE(drawing.ColumnsOf(20, kRed).empty());
        }
        std::string error;
        EXPECT_TRUE(live.UiClick(IDOK, error)) << error;
        return true;
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
}
