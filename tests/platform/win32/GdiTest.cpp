/*
 * Checks memory DCs over 32-bit DIB sections: that drawing calls and direct writes to the bits see
 * the same pixels, that the clip limits drawing and reading, and that unusable formats and handles
 * are refused. MakeDib supplies the bitmaps, and each test selects them into DCs and cleans up
 * itself. A bitmap can be selected into one DC at a time and deleted only after it is taken out
 * again, so every cleanup begins by selecting the old bitmap back.
 */
#include "win32/GdiDraw.h"

#include <array>

#include <gtest/gtest.h>

namespace {

// Creates a 32-bit bitmap that the caller must delete. A positive height stores the bottom row
// first, a negative one the top row. bits may be null when the caller does not need the address of
// the pixels.
HBITMAP MakeDib(LONG width, LONG height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Without a file mapping the pixel memory belongs to the bitmap and goes away with it.
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST(GdiTest, MemoryDcOverABottomUpDibSection)
{
    void* bits = nullptr;
    HBITMAP bitmap = MakeDib(76, 99, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_NE(old, nullptr);
    // The bitmap a memory DC starts with is a bitmap handle like any other,
    // so the class library can wrap it to select it back.
    EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_BITMAP));

    RECT all{0, 0, 76, 99};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    EXPECT_TRUE(FillRect(dc, &all, white));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));

    // The renderer's view: the bits from GetObject, bottom row first.
    DIBSECTION ds{};
    // Asking with the size of a DIBSECTION yields the header too, not only the BITMAP part, and
    // the return value tells how much was filled in.
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // Four bytes per pixel keep rows on the 4-byte boundary a DIB needs, so there is no padding.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 76 * 4);
    // A positive height tells whoever reads the bits that the rows run from the bottom up.
    EXPECT_GT(ds.dsBmih.biHeight, 0);
    auto* bottomRow = static_cast<BYTE*>(bits);
    bottomRow[0] = 0xFF;  // blue
    bottomRow[1] = 0x00;  // green
    bottomRow[2] = 0x00;  // red
    // The first bytes in memory are the leftmost pixel of the bottom row, y = 99 - 1 = 98, stored
    // as blue, green, red. GetPixel must see them without any further call.
    EXPECT_EQ(GetPixel(dc, 0, 98), RGB(0, 0, 255));

    EXPECT_EQ(SetPixel(dc, 5, 6, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 5, 6), RGB(10, 20, 30));
    // Columns run from 0 to 75, so 76 is the first one outside.
    EXPECT_EQ(GetPixel(dc, 76, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);

    EXPECT_FALSE(DeleteObject(bitmap));  // still selected
    // SelectObject returns what was selected before, here the DIB, which is then free to be
    // deleted.
    EXPECT_EQ(SelectObject(dc, old), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

TEST(GdiTest, ClipLimitsDrawingAndReading)
{
    HBITMAP bitmap = MakeDib(10, -10, nullptr);  // top-down
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The clip is cut to the surface as well: the bottom of 100 becomes 10, as GetClipBox shows
    // below.
    EXPECT_EQ(IntersectClipRect(dc, 2, 3, 6, 100), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The array only serves to give EqualRect the address of a temporary RECT.
    EXPECT_TRUE(EqualRect(&box, std::array<RECT, 1>{RECT{2, 3, 6, 10}}.data()));

    RECT all{0, 0, 10, 10};
    // The fill asks for everything but reaches only columns 2 to 5 and rows 3 to 9.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 1, 5), CLR_INVALID);  // outside the clip
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(255, 255, 255));
    // Columns 7 and 8 lie to the right of the clip, which ends before 6, so nothing is left of it.
    EXPECT_EQ(IntersectClipRect(dc, 7, 0, 9, 2), NULLREGION);
    // A null region removes the clip altogether. Without this the pixel at (1, 5) could not be
    // read.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 1, 5), RGB(0, 0, 0));  // the fill did not reach it

    HBITMAP copy = MakeDib(10, 10, nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // selected elsewhere already
    HGDIOBJ secondOld = SelectObject(second, copy);
    // Copies a part the fill reached and a part it did not, so both colours are checked in the
    // second bitmap.
    EXPECT_TRUE(BitBlt(second, 0, 0, 10, 10, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(second, 3, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(second, 1, 5), RGB(0, 0, 0));

    SelectObject(second, secondOld);
    SelectObject(dc, old);
    DeleteDC(second);
    DeleteDC(dc);
    DeleteObject(copy);
    DeleteObject(bitmap);
}

TEST(GdiTest, RefusesWhatItDoesNotDraw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    // The rest of the header matches what MakeDib fills in; 8 bits per pixel is what gets it
    // refused.
    info.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(MakeDib(0, 5, nullptr), nullptr);
    // The address of a local variable is no handle. The calls have to notice that and return
    // failure.
    int local = 0;
    EXPECT_FALSE(DeleteObject(&local));
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(&local), GetStockObject(BLACK_BRUSH)), nullptr);
}

}  // namespace
