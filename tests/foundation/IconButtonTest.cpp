/*
 * Paints owner-drawn icon buttons in a real dialog and checks the result pixel by pixel, then
 * clicks them through the UI driver. Each test queues a callback for the dialog template and calls
 * DoModal, which runs the callback while the dialog is live; the callback's click on OK ends it. A
 * Drawing forces a repaint when it is built, so it has to be made after the button's state was
 * changed. The expected columns and rows follow from buttons of 80 x 24, character cells of 6 x 12
 * and an icon scaled to 16 x 16.
 */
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

// Holds one button with icon and caption, one with a caption alone and one with an icon alone.
// Only the first has a click handler, so m_clicks counts that button's clicks.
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
        // The control is attached first, and the face name and height are set before
        // CreateButtonFont, which takes no arguments.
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
        // Invalidate only marks the button for painting; UpdateWindow paints it at once, before
        // any pixel is read.
        button.Invalidate();
        button.UpdateWindow();
        m_window = button.m_hWnd;
        m_dc = GetDC(m_window);
    }
    // The device context is given back here, which is why the tests keep each Drawing in a block
    // of its own.
    ~Drawing() { ReleaseDC(m_window, m_dc); }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // The columns of the row that hold the colour.
    std::vector<int> ColumnsOf(int y, COLORREF color) const
    {
        std::vector<int> columns;
        // 80 is the width of the buttons in the template.
        for (int x = 0; x < 80; ++x) {
            if (At(x, y) == color)
                columns.push_back(x);
        }
        return columns;
    }
    // The columns of left..right (all by default) that hold the colour in
    // any row of top..bottom.
    std::vector<int> ColumnsIn(int top, int bottom, COLORREF color, int left = 0, int right = 79) const
    {
        std::vector<int> columns;
        for (int x = left; x <= right; ++x) {
            bool found = false;
            for (int y = top; y <= bottom && !found; ++y)
                found = At(x, y) == color;
            if (found)
                columns.push_back(x);
        }
        return columns;
    }
    // Whether every column holding the colour in top..bottom, from three
    // columns before the first cell to three after the last, lies in one of
    // the cells (first column, last column), and each cell holds some.
    bool InkInCells(int top, int bottom, COLORREF color, const std::vector<std::pair<int, int>>& cells) const
    {
        // The search reaches three columns past the cells to catch stray ink, but stays away from
        // the button's edges, which may have the same colour. Cells from 39 to 55 are searched
        // from 36 to 58.
        std::vector<int> columns = ColumnsIn(top, bottom, color, cells.front().first - 3, cells.back().second + 3);
        for (const auto& cell : cells) {
            bool any = false;
            for (int x : columns)
                any = any || (x >= cell.first && x <= cell.second);
            if (!any)
                return false;
        }
        // The opposite check: a column between two cells, such as 44 between 39..43 and 45..49,
        // makes the result false.
        for (int x : columns) {
            bool inside = false;
            for (const auto& cell : cells)
                inside = inside || (x >= cell.first && x <= cell.second);
            if (!inside)
                return false;
        }
        return true;
    }

private:
    HWND m_window;
    HDC m_dc;
};

// Both ends are included, so Range(6, 21) has the 16 columns of an icon.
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
        // The pixels are opaque red with alpha in the top byte and red below it, while a COLORREF
        // keeps red in the lowest byte; both mean the same colour as kRed.
        ASSERT_TRUE(win32::RegisterIconResource(kIconId, 8, 8, std::vector<uint32_t>(64, 0xFFFF0000u)));
    }
    void TearDown() override
    {
        // Icon resources are registered outside the fixture, so they are removed before the next
        // test registers its own.
        win32::ForgetIconResources();
        UiTestFixture::TearDown();
    }
};

}  // namespace

TEST_F(IconButtonTest, DrawsIconCaptionAndMnemonicAndClicksThroughTheDriver)
{
    CButtonsDialog dialog;
    // The answer has to be queued before DoModal, which does not return until the dialog is
    // closed.
    Driver().Push(UiAnswer::Dialog(kTemplateId).Callback([&](UiDialog& live, int) {
        CIconButton& button = dialog.m_add;
        {
            // "Add" is 18 x 12: text at 16 + (80 - 16) / 2 - 9 = 39, top 12 - 6 = 6; the
            // icon, scaled to 16 x 16, at (6, (24 - 16 + 1) / 2 = 4).
            Drawing drawing(button);
            EXPECT_EQ(drawing.ColumnsOf(10, kRed), Range(6, 21));
            // Rows 3 and 20 lie just above and below the icon, which covers rows 4 to 19.
            EXPECT_EQ(drawing.At(10, 3), GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(drawing.At(10, 20), GetSysColor(COLOR_BTNFACE));
            // Each glyph inside its 6 x 12 cell but the cell's last column.
            EXPECT_TRUE(drawing.InkInCells(6, 17, kBlack, {{39, 43}, {45, 49}, {51, 55}}));
            EXPECT_TRUE(drawing.ColumnsIn(0, 5, kBlack).empty());
            EXPECT_EQ(drawing.ColumnsOf(18, kBlack), Range(39, 44)) << "the line under the A";
        }
        std::string error;
        EXPECT_TRUE(live.UiClick(1001, error)) << error;
        EXPECT_EQ(dialog.m_clicks, 1);

        // SetState shows the button pressed without clicking it, so the click count is not
        // affected.
        button.SetState(TRUE);
        {
            Drawing drawing(button);
            EXPECT_EQ(drawing.ColumnsOf(11, kRed), Range(7, 22)) << "pressed: one pixel right and down";
            EXPECT_EQ(drawing.ColumnsOf(19, kBlack), Range(40, 45));
            // The dark left edge and light right edge make the button look sunken.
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
            // The embossed text: shadow in the cells, highlight one pixel right and down.
            EXPECT_TRUE(drawing.InkInCells(6, 17, GetSysColor(COLOR_BTNSHADOW), {{39, 43}, {45, 49}, {51, 55}}));
            // The highlight is the same text moved by one pixel, so both the rows and the cells
            // are one higher than for the shadow.
            EXPECT_TRUE(drawing.InkInCells(7, 18, GetSysColor(COLOR_BTNHIGHLIGHT), {{40, 44}, {46, 50}, {52, 56}}));
        }
        // A disabled button refuses the driver's click, and the count stays at 1.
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
            EXPECT_EQ(drawing.ColumnsIn(6, 17, kBlack).front(), 25);
            // The fifth cell starts at 25 + 24 = 49, and its glyph ends four columns later, at 53.
            EXPECT_EQ(drawing.ColumnsIn(6, 17, kBlack).back(), 25 + 4 * 6 + 4);
            EXPECT_TRUE(drawing.ColumnsOf(10, kRed).empty());
        }
        {
            Drawing drawing(dialog.m_iconOnly);
            // Without a caption the icon is centred: (80 - 16) / 2 = 32 is its first column and 47
            // its last. Rows 4 and 19 are its first and last rows, so row 20 is empty.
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
