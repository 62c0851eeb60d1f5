#include "win32/Gdi.h"
#include "win32/PngFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A white memory DC of the size, its bitmap deleted with it.
class Canvas {
public:
    Canvas(int width, int height) : m_dc(CreateCompatibleDC(nullptr))
    {
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    operator HDC() const { return m_dc; }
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

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

}  // namespace

TEST(GdiDrawTest, LinesAndRectanglesLeaveOutTheirEndsAndFillInside)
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
    SelectObject(c, GetStockObject(NULL_PEN));
    SelectObject(c, GetStockObject(NULL_BRUSH));
    Rectangle(c, 25, 25, 35, 35);  // neither frame nor fill
    EXPECT_EQ(c.Count(kWhite, RECT{25, 25, 35, 35}), 100);
    // A wide pen draws a square dot at every point.
    HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
    SelectObject(c, wide);
    MoveToEx(c, 5, 30, nullptr);
    LineTo(c, 6, 30);
    EXPECT_EQ(c.Count(kBlack, RECT{3, 28, 8, 33}), 9);
    SelectObject(c, oldPen);
    SelectObject(c, oldBrush);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(wide));
}

TEST(GdiDrawTest, InvertedFramesAndMixModesUndoThemselves)
{
    Canvas c(30, 30);
    RECT box{5, 5, 15, 12};
    DrawFocusRect(c, &box);
    EXPECT_EQ(GetPixel(c, 5, 5), kBlack);
    EXPECT_EQ(GetPixel(c, 10, 8), kWhite);
    DrawFocusRect(c, &box);
    EXPECT_EQ(c.Count(kWhite, RECT{0, 0, 30, 30}), 900);

    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    HGDIOBJ old = SelectObject(c, magenta);
    PatBlt(c, 0, 0, 10, 10, PATINVERT);
    EXPECT_EQ(GetPixel(c, 3, 3), RGB(0, 255, 0));
    PatBlt(c, 0, 0, 10, 10, PATINVERT);
    EXPECT_EQ(GetPixel(c, 3, 3), kWhite);
    SelectObject(c, old);
    DeleteObject(magenta);

    SetROP2(c, R2_NOT);
    MoveToEx(c, 0, 20, nullptr);
    LineTo(c, 10, 20);
    EXPECT_EQ(GetPixel(c, 4, 20), kBlack);
    MoveToEx(c, 0, 20, nullptr);
    LineTo(c, 10, 20);
    EXPECT_EQ(GetPixel(c, 4, 20), kWhite);
}

TEST(GdiDrawTest, TextIsMeasuredAndLaidOutInTheBuiltInFont)
{
    Canvas c(120, 60);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c, "Abc", 3, &size));
    EXPECT_EQ(size.cx, 18);
    EXPECT_EQ(size.cy, 10);
    // One UTF-8 character is one cell.
    ASSERT_TRUE(GetTextExtentPoint32A(c, "caf\xC3\xA9", 5, &size));
    EXPECT_EQ(size.cx, 24);
    // A font twice the height draws twice the size.
    HFONT big = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 1, 0, 0, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(c, big);
    ASSERT_TRUE(GetTextExtentPoint32A(c, "Abc", 3, &size));
    EXPECT_EQ(size.cx, 36);
    EXPECT_EQ(size.cy, 20);
    LOGFONTA log{};
    EXPECT_EQ(GetObjectA(big, sizeof log, &log), static_cast<int>(sizeof log));
    EXPECT_STREQ(log.lfFaceName, "Tahoma");
    SelectObject(c, old);
    DeleteObject(big);

    // Word breaks: "one two three" is three lines in 6 cells, two in 8.
    RECT box{0, 0, 36, 0};
    EXPECT_EQ(DrawTextA(c, "one two three", -1, &box, DT_WORDBREAK | DT_CALCRECT), 30);
    EXPECT_EQ(box.right, 30);
    box = RECT{0, 0, 48, 0};
    EXPECT_EQ(DrawTextA(c, "one two three", -1, &box, DT_WORDBREAK | DT_CALCRECT), 20);
    EXPECT_EQ(box.right, 42);
    // '&' marks a mnemonic and takes no cell; "&&" is one '&'.
    box = RECT{0, 0, 0, 0};
    DrawTextA(c, "&Save && exit", -1, &box, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(box.right, 11 * 6);

    // Drawn: black glyph pixels on an opaque background of the chosen colour.
    SetBkColor(c, RGB(255, 255, 0));
    TextOutA(c, 10, 10, "H", 1);
    EXPECT_EQ(GetPixel(c, 10, 11), kBlack);  // the left stroke of H
    EXPECT_EQ(GetPixel(c, 11, 11), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(c, 16, 11), kWhite);  // past the cell
    // Centred in a rectangle, clipped to it.
    RECT line{40, 30, 100, 50};
    SetBkMode(c, TRANSPARENT);
    SetTextColor(c, kRed);
    DrawTextA(c, "mid", -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_GT(c.Count(kRed, RECT{61, 34, 79, 46}), 10);
    EXPECT_EQ(c.Count(kRed, RECT{40, 30, 60, 50}), 0);
}

TEST(GdiDrawTest, StretchScalesAndMirrors)
{
    Canvas source(2, 2);
    SetPixel(source, 0, 0, kRed);
    SetPixel(source, 1, 1, kBlack);
    Canvas target(8, 8);
    ASSERT_TRUE(StretchBlt(target, 0, 0, 4, 4, source, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(target.Count(kRed, RECT{0, 0, 2, 2}), 4);
    EXPECT_EQ(target.Count(kBlack, RECT{2, 2, 4, 4}), 4);
    // A negative width mirrors left and right.
    ASSERT_TRUE(StretchBlt(target, 4, 4, 4, 4, source, 1, 0, -2, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(target, 7, 4), kRed);
    EXPECT_EQ(GetPixel(target, 4, 7), kBlack);
}

TEST(GdiDrawTest, SavedStateComesBack)
{
    Canvas c(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    int level = SaveDC(c);
    EXPECT_EQ(level, 1);
    SelectObject(c, red);
    IntersectClipRect(c, 0, 0, 5, 5);
    SetTextColor(c, kRed);
    EXPECT_FALSE(DeleteObject(red));
    ASSERT_TRUE(RestoreDC(c, -1));
    EXPECT_EQ(GetTextColor(c), kBlack);
    RECT clip{};
    GetClipBox(c, &clip);
    EXPECT_EQ(clip.right, 20);
    EXPECT_NE(GetCurrentObject(c, OBJ_PEN), red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(RestoreDC(c, -1));
}

TEST(GdiDrawTest, PngFilesKeepEveryPixel)
{
    testsupport::TempDir dir;
    Canvas c(7, 5);
    SetPixel(c, 0, 0, kRed);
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
    EXPECT_EQ(image.Pixel(7, 0), CLR_INVALID);

    testsupport::WriteFile(dir.File("not.png"), "plain text");
    EXPECT_FALSE(win32::ReadPng(dir.File("not.png"), image, error));
    EXPECT_NE(error.find(dir.File("not.png") + ": "), std::string::npos) << error;
    EXPECT_FALSE(win32::WriteDcPng(c, dir.File("missing/c.png"), error));
    EXPECT_NE(error.find("missing/c.png: "), std::string::npos) << error;
}
