/*
 * Draws into in-memory bitmaps that start white and reads the pixels back, so that text cells,
 * lines, frames, icons, stretching, saved state and PNG output are checked to the exact pixel. The
 * GdiDrawTest fixture gives its tests one fixed surface, while the GdiShapesTest cases build a
 * Canvas of the size they need. Both kinds of surface select a bitmap into a memory DC and must
 * put the first one back before deleting theirs. The same order holds for the pens, brushes and
 * fonts in the tests, because DeleteObject is expected to refuse an object that is still selected.
 */
#include "win32/GdiDraw.h"
#include "win32/PngFile.h"
#include "win32/WinError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The background of a fresh surface. Any other value counts as drawn, even the CLR_INVALID that
// GetPixel gives outside the bitmap.
const COLORREF kWhite = RGB(255, 255, 255);

// A white 40 x 30 surface.
class GdiDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, 40, 30);
        // The bitmap the DC began with is kept, since TearDown needs it to free ours from the DC.
        m_old = SelectObject(m_dc, m_bitmap);
        // Right and bottom are exclusive, so this covers columns 0 to 39 and rows 0 to 29, the
        // whole bitmap.
        RECT all{0, 0, 40, 30};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        // The order matters: our bitmap can be deleted only once it is no longer selected, and
        // that takes a DC that still exists.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        // Icons are registered without a DC, so deleting m_dc does not drop them and they need a
        // call of their own.
        win32::ForgetIconResources();
    }
    // Renders part of one pixel row as text, '.' for white and '#' for anything else. Both ends
    // are included: Row(2, 0, 7) returns eight characters.
    std::string Row(int y, int from, int to) const
    {
        std::string row;
        for (int x = from; x <= to; ++x)
            row += GetPixel(m_dc, x, y) == kWhite ? '.' : '#';
        return row;
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

TEST_F(GdiDrawTest, TextTakesOneCellPerCharacter)
{
    // A negative height asks for the character height, and width 0 leaves the width to the font.
    // The sizes below expect cells of 4 x 8 from it.
    HFONT font = CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(m_dc, font);
    SIZE size{};
    // A count of -1 means the text ends at its zero byte. The last two bytes are one UTF-8
    // character, so five bytes make four cells, 16 pixels rather than 20.
    ASSERT_TRUE(GetTextExtentPoint32A(m_dc, "a b\xC3\xA9", -1, &size));
    EXPECT_EQ(size.cx, 16);  // four characters of 4
    EXPECT_EQ(size.cy, 8);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(m_dc, 2, 1, "a b\xC3\xA9", -1));
    // Each character draws inside its cell (4 x 8 from (2, 1)) but the cell's
    // last column; the blank draws nothing, nor does anything outside.
    auto ink = [&](int left, int right, int top, int bottom) {
        // The bounds are half open: ink(2, 5, 1, 9) looks at columns 2 to 4 and rows 1 to 8, the
        // part of the first cell that a glyph may use.
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                n += GetPixel(m_dc, x, y) != kWhite ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(ink(2, 5, 1, 9), 3);    // a
    EXPECT_EQ(ink(5, 6, 0, 10), 0);   // the last column of its cell
    EXPECT_EQ(ink(6, 10, 0, 10), 0);  // the blank
    EXPECT_GT(ink(10, 13, 1, 9), 3);  // b
    // The fourth cell starts at 2 + 3 * 4 = 14, and its last column, 17, is left out.
    EXPECT_GT(ink(14, 17, 1, 9), 3);  // the two bytes of one character
    // The text ends below at 1 + 8 = 9 and on the right at 2 + 4 * 4 = 18, so nothing may be drawn
    // from there on.
    EXPECT_EQ(ink(0, 40, 9, 30), 0);
    EXPECT_EQ(ink(18, 40, 0, 30), 0);
    EXPECT_EQ(GetPixel(m_dc, 2, 1), kWhite) << "a glyph leaves the cell's top row free";
    // Selected objects are not deleted; stock fonts measure 8 x 16.
    EXPECT_FALSE(DeleteObject(font));
    // Once the old font is back the same DeleteObject call succeeds, and the DC measures with its
    // stock font again.
    SelectObject(m_dc, previous);
    EXPECT_TRUE(DeleteObject(font));
    ASSERT_TRUE(GetTextExtentPoint32A(m_dc, "xy", 2, &size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(size.cy, 16);
}

TEST_F(GdiDrawTest, LinesLeaveOutTheirEndPoint)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(m_dc, pen);
    POINT before{};
    ASSERT_TRUE(MoveToEx(m_dc, 1, 2, &before));
    ASSERT_TRUE(LineTo(m_dc, 6, 2));
    ASSERT_TRUE(LineTo(m_dc, 6, 5));
    // The first line draws columns 1 to 5 and leaves the current position at (6, 2). The second
    // starts there and draws that pixel, which closes the corner and gives six marks.
    EXPECT_EQ(Row(2, 0, 7), ".######.");
    EXPECT_EQ(Row(4, 0, 7), "......#.");
    // Row 5 holds only the end point of the second line, which is not drawn.
    EXPECT_EQ(Row(5, 0, 7), "........");
    SelectObject(m_dc, previous);
    EXPECT_TRUE(DeleteObject(pen));
    // The value is a deleted object and was never a DC, so the call has to fail instead of drawing
    // through it.
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(pen), 0, 0)) << "a stale handle";
}

TEST_F(GdiDrawTest, FocusRectangleInvertsAndRestores)
{
    RECT r{2, 2, 8, 6};
    ASSERT_TRUE(DrawFocusRect(m_dc, &r));
    // The dots fall where x + y is even. Row 2 has them at columns 2, 4 and 6; in row 3 the left
    // edge gives 2 + 3 = 5 and stays white, while the right edge gives 7 + 3 = 10 and is inverted.
    EXPECT_EQ(Row(2, 0, 9), "..#.#.#...");
    EXPECT_EQ(Row(3, 0, 9), ".......#..");
    // The frame is drawn by inverting, so the same call a second time takes it away without any
    // saved background.
    ASSERT_TRUE(DrawFocusRect(m_dc, &r));
    EXPECT_EQ(Row(2, 0, 9), "..........");
    EXPECT_EQ(Row(3, 0, 9), "..........");

    RECT button{0, 0, 10, 8};
    ASSERT_TRUE(DrawFrameControl(m_dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(GetPixel(m_dc, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The rectangle is 10 x 8 with exclusive edges, which makes (9, 7) its last pixel at the
    // bottom right.
    EXPECT_EQ(GetPixel(m_dc, 9, 7), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(m_dc, 5, 4), GetSysColor(COLOR_BTNFACE));
    // A pushed button is lit the other way round: the top left corner changes from highlight to
    // shadow.
    ASSERT_TRUE(DrawFrameControl(m_dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(GetPixel(m_dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    // Type 3 is not DFC_BUTTON and is expected to be refused.
    EXPECT_FALSE(DrawFrameControl(m_dc, &button, 3, 0));
}

TEST_F(GdiDrawTest, IconsLoadScaleAndDrawWithTheirTransparency)
{
    // 2 x 2: red, transparent / half-transparent blue, green.
    ASSERT_TRUE(win32::RegisterIconResource(300, 2, 2, {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u}));
    // One pixel is given where 2 x 2 needs four. The refusal must also leave nothing registered,
    // which the load of 301 on the next line confirms.
    EXPECT_FALSE(win32::RegisterIconResource(301, 2, 2, {0xFFFF0000u}));
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(301), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // Icons are found by number only; a real string as the name finds nothing.
    EXPECT_EQ(LoadImageA(nullptr, "named", IMAGE_ICON, 0, 0, 0), nullptr);

    // Loading at 4 x 4 turns each of the 2 x 2 source pixels into a block of 2 x 2, so the icon's
    // second column starts at x = 12 when it is drawn at 10.
    auto icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(300), IMAGE_ICON, 4, 4, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size, here 4 x 4.
    ASSERT_TRUE(DrawIconEx(m_dc, 10, 10, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(m_dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 12, 10), kWhite);
    // Blue with alpha 0x80 (128 of 255) over white: red and green keep 255 * 127 / 255 = 127, and
    // blue stays at 255.
    EXPECT_EQ(GetPixel(m_dc, 10, 12), RGB(127, 127, 255));
    EXPECT_EQ(GetPixel(m_dc, 13, 13), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(m_dc, 14, 14), kWhite);

    // The copy is scaled back to 2 x 2 and has a handle of its own, so both icons are destroyed
    // below.
    auto small = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 2, 2, 0));
    ASSERT_TRUE(DrawStateA(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>(small), 0, 20, 20, 2, 2,
                           DST_ICON | DSS_DISABLED));
    EXPECT_EQ(GetPixel(m_dc, 20, 20), GetSysColor(COLOR_BTNSHADOW));
    // A disabled icon shows its shape in the shadow colour at its place and in the highlight
    // colour one pixel further right and down. The opaque source pixel (1, 1) lies at (21, 21), so
    // its highlight is at (22, 22).
    EXPECT_EQ(GetPixel(m_dc, 22, 22), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_TRUE(DestroyIcon(icon));
    // A destroyed handle is refused, both for a second destroy and for drawing.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(m_dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST_F(GdiDrawTest, PrefixTextUnderlinesItsMnemonic)
{
    // Height 4 and width 3 are both given, so the cell size does not depend on a default ratio.
    HFONT font = CreateFontA(4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    HGDIOBJ previous = SelectObject(m_dc, font);
    SetTextColor(m_dc, RGB(0, 0, 0));
    // "&&" shows as one '&' and "&c" as an underlined c, so six bytes take four cells.
    const char text[] = "a&&b&c";
    // The text goes in as the LPARAM. Length 0 means it ends at its zero byte, and width and
    // height 0 leave the size to be measured from it.
    ASSERT_TRUE(DrawStateA(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 0, 0, 0, 0,
                           DST_PREFIXTEXT | DSS_NORMAL));
    // a & b c in cells of 3 x 4, the line one pixel under the c's cell.
    EXPECT_EQ(Row(4, 0, 12), ".........###.");
    // The cells fill rows 0 to 3 and the underline row 4. Only columns 9 to 11 are marked there,
    // the fourth cell at 3 * 3.
    EXPECT_EQ(Row(5, 0, 12), ".............");
    // Only the first two columns of each cell are counted, as the third is the gap between
    // characters. Every cell must hold some ink, the one for "&&" included.
    for (int cell = 0; cell < 4; ++cell) {
        int n = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = cell * 3; x < cell * 3 + 2; ++x)
                n += GetPixel(m_dc, x, y) != kWhite ? 1 : 0;
        }
        EXPECT_GT(n, 0) << "cell " << cell;
    }
    SelectObject(m_dc, previous);
    DeleteObject(font);
}

namespace {

// A white memory DC for the tests below.

// A white memory DC of the size, its bitmap deleted with it.
class Canvas {
public:
    // The DC comes first because the bitmap is created from it and then selected into it.
    Canvas(int width, int height) : m_dc(CreateCompatibleDC(nullptr))
    {
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Takes back only the bitmap. Pens, brushes and fonts belong to the test, which has to
    // deselect them before it deletes them.
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // Lets a Canvas be passed straight to the GDI calls. The handle is good only as long as the
    // Canvas lives.
    operator HDC() const { return m_dc; }
    // Counts exact colour matches in a half-open area: RECT{25, 25, 35, 35} covers 10 x 10 = 100
    // pixels.
    int Count(COLORREF colour, RECT area) const
    {
        int n = 0;
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x)
                n += GetPixel(m_dc, x, y) == colour ? 1 : 0;
        }
        return n;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// Also the text colour of a fresh DC, which the test of the saved state relies on.
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

}  // namespace

TEST(GdiShapesTest, LinesAndRectanglesLeaveOutTheirEndsAndFillInside)
{
    Canvas c(40, 40);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ oldPen = SelectObject(c, red);
    MoveToEx(c, 2, 2, nullptr);
    LineTo(c, 12, 2);
    EXPECT_EQ(GetPixel(c, 2, 2), kRed);
    EXPECT_EQ(GetPixel(c, 11, 2), kRed);
    EXPECT_EQ(GetPixel(c, 12, 2), kWhite);  // the end point is not drawn
    // A rectangle: the pen's frame inside left..right-1, the brush within.
    HBRUSH gray = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    HGDIOBJ oldBrush = SelectObject(c, gray);
    Rectangle(c, 10, 10, 20, 16);
    EXPECT_EQ(GetPixel(c, 10, 10), kRed);
    EXPECT_EQ(GetPixel(c, 19, 15), kRed);
    EXPECT_EQ(GetPixel(c, 20, 16), kWhite);
    EXPECT_EQ(GetPixel(c, 15, 13), RGB(128, 128, 128));
    EXPECT_FALSE(DeleteObject(red));  // selected: kept
    // This takes the red pen out of the DC. The result is ignored, since only the objects the DC
    // began with, oldPen and oldBrush, have to be put back at the end.
    SelectObject(c, GetStockObject(NULL_PEN));
    SelectObject(c, GetStockObject(NULL_BRUSH));
    Rectangle(c, 25, 25, 35, 35);  // neither frame nor fill
    EXPECT_EQ(c.Count(kWhite, RECT{25, 25, 35, 35}), 100);
    // A wide pen draws a square dot at every point.
    HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
    SelectObject(c, wide);
    MoveToEx(c, 5, 30, nullptr);
    LineTo(c, 6, 30);
    // The line from 5 to 6 has a single point, (5, 30), as its end is left out. The dot of 3 x 3
    // around it gives 9 pixels, and the area counted is one pixel wider on each side.
    EXPECT_EQ(c.Count(kBlack, RECT{3, 28, 8, 33}), 9);
    SelectObject(c, oldPen);
    SelectObject(c, oldBrush);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(wide));
}

TEST(GdiShapesTest, InvertedFramesAndMixModesUndoThemselves)
{
    Canvas c(30, 30);
    RECT box{5, 5, 15, 12};
    DrawFocusRect(c, &box);
    // The corner has an even x + y (5 + 5), so it is one of the inverted dots, and white inverts
    // to black.
    EXPECT_EQ(GetPixel(c, 5, 5), kBlack);
    EXPECT_EQ(GetPixel(c, 10, 8), kWhite);
    DrawFocusRect(c, &box);
    EXPECT_EQ(c.Count(kWhite, RECT{0, 0, 30, 30}), 900);

    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    HGDIOBJ old = SelectObject(c, magenta);
    PatBlt(c, 0, 0, 10, 10, PATINVERT);
    // PATINVERT combines brush and surface by exclusive or: white with magenta leaves only green,
    // and magenta once more gives white again.
    EXPECT_EQ(GetPixel(c, 3, 3), RGB(0, 255, 0));
    PatBlt(c, 0, 0, 10, 10, PATINVERT);
    EXPECT_EQ(GetPixel(c, 3, 3), kWhite);
    SelectObject(c, old);
    DeleteObject(magenta);

    // R2_NOT inverts what is on the surface and ignores the pen's colour, so the same line drawn
    // twice vanishes.
    SetROP2(c, R2_NOT);
    MoveToEx(c, 0, 20, nullptr);
    LineTo(c, 10, 20);
    EXPECT_EQ(GetPixel(c, 4, 20), kBlack);
    MoveToEx(c, 0, 20, nullptr);
    LineTo(c, 10, 20);
    EXPECT_EQ(GetPixel(c, 4, 20), kWhite);
}

TEST(GdiShapesTest, TextIsMeasuredAndLaidOutInTheBuiltInFont)
{
    Canvas c(120, 60);
    HFONT small = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(c, small);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c, "Abc", 3, &size));
    // The cell is half as wide as it is high, 6 x 12, so three characters take 18.
    EXPECT_EQ(size.cx, 18);
    EXPECT_EQ(size.cy, 12);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(c, &metrics));
    EXPECT_EQ(metrics.tmHeight, 12);
    EXPECT_EQ(metrics.tmAveCharWidth, 6);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 12);

    // Word breaks: "one two three" is three lines in 6 cells, two in 8.
    RECT box{0, 0, 36, 0};
    // DT_CALCRECT draws nothing: it returns the height and sets the right edge to the widest line.
    // "one two" needs 7 cells and does not fit in 6, so there are three lines, 3 * 12 = 36 high,
    // and "three" is the widest at 5 * 6 = 30.
    EXPECT_EQ(DrawTextA(c, "one two three", -1, &box, DT_WORDBREAK | DT_CALCRECT), 36);
    EXPECT_EQ(box.right, 30);
    // The call above has changed the box, so it is set anew. In 8 cells "one two" fits and gives 7
    // * 6 = 42 over two lines.
    box = RECT{0, 0, 48, 0};
    EXPECT_EQ(DrawTextA(c, "one two three", -1, &box, DT_WORDBREAK | DT_CALCRECT), 24);
    EXPECT_EQ(box.right, 42);
    // '&' marks a mnemonic and takes no cell; "&&" is one '&'.
    box = RECT{0, 0, 0, 0};
    DrawTextA(c, "&Save && exit", -1, &box, DT_SINGLELINE | DT_CALCRECT);
    // What is shown is "Save & exit", eleven characters.
    EXPECT_EQ(box.right, 11 * 6);

    // Drawn: glyph pixels on an opaque background of the chosen colour.
    SetBkColor(c, RGB(255, 255, 0));
    // The background mode is still opaque here, so the whole cell, columns 10 to 15, is painted
    // yellow behind the black glyph.
    TextOutA(c, 10, 10, "H", 1);
    EXPECT_EQ(GetPixel(c, 10, 12), kBlack);  // the top of the H's left stroke
    EXPECT_EQ(GetPixel(c, 11, 12), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(c, 16, 12), kWhite);  // past the cell
    // Centred in a rectangle, clipped to it.
    RECT line{40, 30, 100, 50};
    SetBkMode(c, TRANSPARENT);
    SetTextColor(c, kRed);
    DrawTextA(c, "mid", -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // "mid" is 18 x 12 in a rectangle of 60 x 20. It starts at 40 + (60 - 18) / 2 = 61 and 30 +
    // (20 - 12) / 2 = 34, and ends before 79 and 46.
    EXPECT_GT(c.Count(kRed, RECT{61, 34, 79, 46}), 10);
    EXPECT_EQ(c.Count(kRed, RECT{40, 30, 60, 50}), 0);
    SelectObject(c, old);
    DeleteObject(small);

    // A bold font draws more of the cell than a plain one of the same size.
    HFONT plain = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    HFONT bold = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    // Each font gets a canvas of its own, so that the two counts cannot mix.
    Canvas plainCanvas(20, 20);
    Canvas boldCanvas(20, 20);
    HGDIOBJ keepPlain = SelectObject(plainCanvas, plain);
    HGDIOBJ keepBold = SelectObject(boldCanvas, bold);
    TextOutA(plainCanvas, 0, 0, "l", 1);
    TextOutA(boldCanvas, 0, 0, "l", 1);
    EXPECT_GT(boldCanvas.Count(kBlack, RECT{0, 0, 20, 20}), plainCanvas.Count(kBlack, RECT{0, 0, 20, 20}));
    SelectObject(plainCanvas, keepPlain);
    SelectObject(boldCanvas, keepBold);
    DeleteObject(plain);
    DeleteObject(bold);
}

TEST(GdiShapesTest, StretchScalesAndMirrors)
{
    Canvas source(2, 2);
    SetPixel(source, 0, 0, kRed);
    SetPixel(source, 1, 1, kBlack);
    Canvas target(8, 8);
    ASSERT_TRUE(StretchBlt(target, 0, 0, 4, 4, source, 0, 0, 2, 2, SRCCOPY));
    // Each source pixel becomes a block of 2 x 2: red from (0, 0) at the top left, black from (1,
    // 1) at the bottom right.
    EXPECT_EQ(target.Count(kRed, RECT{0, 0, 2, 2}), 4);
    EXPECT_EQ(target.Count(kBlack, RECT{2, 2, 4, 4}), 4);
    // A negative width mirrors left and right.
    ASSERT_TRUE(StretchBlt(target, 4, 4, 4, 4, source, 1, 0, -2, 2, SRCCOPY));
    // The source is read from column 1 leftwards. Column 0 therefore lands on target columns 6 and
    // 7 and column 1 on 4 and 5, which moves red to the right and black to the left.
    EXPECT_EQ(GetPixel(target, 7, 4), kRed);
    EXPECT_EQ(GetPixel(target, 4, 7), kBlack);
}

TEST(GdiShapesTest, SavedStateComesBack)
{
    Canvas c(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    // SaveDC returns the depth of the saved states, 1 for the first.
    int level = SaveDC(c);
    EXPECT_EQ(level, 1);
    SelectObject(c, red);
    IntersectClipRect(c, 0, 0, 5, 5);
    SetTextColor(c, kRed);
    EXPECT_FALSE(DeleteObject(red));
    // -1 goes back to the latest saved state, and with it pen, clip and text colour return
    // together.
    ASSERT_TRUE(RestoreDC(c, -1));
    EXPECT_EQ(GetTextColor(c), kBlack);
    RECT clip{};
    GetClipBox(c, &clip);
    EXPECT_EQ(clip.right, 20);
    EXPECT_NE(GetCurrentObject(c, OBJ_PEN), red);
    // The restore took the pen out of the DC, so it can be deleted now, which failed before.
    EXPECT_TRUE(DeleteObject(red));
    // The one saved state is used up, so there is nothing left to restore.
    EXPECT_FALSE(RestoreDC(c, -1));
}

TEST(GdiShapesTest, PngFilesKeepEveryPixel)
{
    testsupport::TempDir dir;
    Canvas c(7, 5);
    SetPixel(c, 0, 0, kRed);
    // Marks in opposite corners show up a flipped image, and three different channel values show
    // up swapped ones.
    SetPixel(c, 6, 4, RGB(1, 2, 3));
    IntersectClipRect(c, 0, 0, 1, 1);  // the whole bitmap is written all the same
    std::string error;
    ASSERT_TRUE(win32::WriteDcPng(c, dir.File("c.png"), error)) << error;
    win32::PngImage image;
    ASSERT_TRUE(win32::ReadPng(dir.File("c.png"), image, error)) << error;
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.Pixel(0, 0), kRed);
    EXPECT_EQ(image.Pixel(6, 4), RGB(1, 2, 3));
    EXPECT_EQ(image.Pixel(3, 3), kWhite);
    // x = 7 is one past the last column and must not wrap to the next row.
    EXPECT_EQ(image.Pixel(7, 0), CLR_INVALID);

    testsupport::WriteFile(dir.File("not.png"), "plain text");
    EXPECT_FALSE(win32::ReadPng(dir.File("not.png"), image, error));
    // An error names the file first, followed by a colon and the reason.
    EXPECT_NE(error.find(dir.File("not.png") + ": "), std::string::npos) << error;
    // The folder "missing" does not exist, so the file cannot be created there.
    EXPECT_FALSE(win32::WriteDcPng(c, dir.File("missing/c.png"), error));
    EXPECT_NE(error.find("missing/c.png: "), std::string::npos) << error;
}
