#include "win32/GdiDraw.h"
#include "win32/WinError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// A white 40 x 30 surface.
class GdiDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, 40, 30);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, 40, 30};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        win32::ForgetIconResources();
    }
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
    HFONT font = CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(m_dc, font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(m_dc, "a b\xC3\xA9", -1, &size));
    EXPECT_EQ(size.cx, 16);  // four characters of 4
    EXPECT_EQ(size.cy, 8);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(m_dc, 2, 1, "a b\xC3\xA9", -1));
    EXPECT_EQ(Row(1, 0, 18), "..###.....###.###..");
    EXPECT_EQ(Row(8, 0, 18), "..###.....###.###..");
    EXPECT_EQ(Row(9, 0, 18), "...................");
    EXPECT_EQ(GetPixel(m_dc, 2, 1), RGB(0, 0, 255));
    // Selected objects are not deleted; stock fonts measure 8 x 16.
    EXPECT_FALSE(DeleteObject(font));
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
    EXPECT_EQ(Row(2, 0, 7), ".######.");
    EXPECT_EQ(Row(4, 0, 7), "......#.");
    EXPECT_EQ(Row(5, 0, 7), "........");
    SelectObject(m_dc, previous);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(pen), 0, 0)) << "a stale handle";
}

TEST_F(GdiDrawTest, FocusRectangleInvertsAndRestores)
{
    RECT r{2, 2, 8, 6};
    ASSERT_TRUE(DrawFocusRect(m_dc, &r));
    EXPECT_EQ(Row(2, 0, 9), "..#.#.#...");
    EXPECT_EQ(Row(3, 0, 9), ".......#..");
    ASSERT_TRUE(DrawFocusRect(m_dc, &r));
    EXPECT_EQ(Row(2, 0, 9), "..........");
    EXPECT_EQ(Row(3, 0, 9), "..........");

    RECT button{0, 0, 10, 8};
    ASSERT_TRUE(DrawFrameControl(m_dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(GetPixel(m_dc, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(m_dc, 9, 7), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(m_dc, 5, 4), GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(DrawFrameControl(m_dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(GetPixel(m_dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_FALSE(DrawFrameControl(m_dc, &button, 3, 0));
}

TEST_F(GdiDrawTest, IconsLoadScaleAndDrawWithTheirTransparency)
{
    // 2 x 2: red, transparent / half-transparent blue, green.
    ASSERT_TRUE(win32::RegisterIconResource(300, 2, 2, {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u}));
    EXPECT_FALSE(win32::RegisterIconResource(301, 2, 2, {0xFFFF0000u}));
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(301), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadImageA(nullptr, "named", IMAGE_ICON, 0, 0, 0), nullptr);

    auto icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(300), IMAGE_ICON, 4, 4, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(DrawIconEx(m_dc, 10, 10, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(m_dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 12, 10), kWhite);
    EXPECT_EQ(GetPixel(m_dc, 10, 12), RGB(127, 127, 255));
    EXPECT_EQ(GetPixel(m_dc, 13, 13), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(m_dc, 14, 14), kWhite);

    auto small = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 2, 2, 0));
    ASSERT_TRUE(DrawStateA(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>(small), 0, 20, 20, 2, 2,
                           DST_ICON | DSS_DISABLED));
    EXPECT_EQ(GetPixel(m_dc, 20, 20), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(m_dc, 22, 22), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(m_dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST_F(GdiDrawTest, PrefixTextUnderlinesItsMnemonic)
{
    HFONT font = CreateFontA(4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    HGDIOBJ previous = SelectObject(m_dc, font);
    SetTextColor(m_dc, RGB(0, 0, 0));
    const char text[] = "a&&b&c";
    ASSERT_TRUE(DrawStateA(m_dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 0, 0, 0, 0,
                           DST_PREFIXTEXT | DSS_NORMAL));
    EXPECT_EQ(Row(0, 0, 12), "##.##.##.##..");  // a & b c
    EXPECT_EQ(Row(4, 0, 12), ".........###.");
    SelectObject(m_dc, previous);
    DeleteObject(font);
}
