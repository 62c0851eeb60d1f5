// GDI memory device contexts over 32-bit pixel buffers: create a DC, select
// a DIB section into it, fill, clip, read and set pixels, copy between DCs.
//
// A memory DC starts with a 1x1 bitmap, a white brush and no clip. Pixels
// are stored as 32 bits, blue, green, red and an unused byte, in rows of
// 4 x width bytes; a DIB section with a positive biHeight keeps its bottom
// row first in memory, as on Windows, and GetObjectA(DIBSECTION) hands out
// the buffer (bmBits) so a renderer can write it directly. Coordinates are
// device pixels from the top-left corner. The clip region is a rectangle
// (IntersectClipRect narrows it, SelectClipRgn(dc, nullptr) removes it);
// FillRect, SetPixel, BitBlt and PatBlt draw only inside it and GetPixel
// answers CLR_INVALID outside it or outside the bitmap.
//
// Handles are checked: a stale or foreign handle fails (FALSE, null,
// CLR_INVALID) instead of crashing.
#pragma once

#include "win32/WinTypes.h"

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0 bottom-up, < 0 top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;  // null for a bitmap that is not a DIB section
};
typedef BITMAP* LPBITMAP;

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define CLR_INVALID 0xFFFFFFFFu
// A control's colour that follows the control's own default.
#define CLR_DEFAULT 0xFF000000u

#define OBJ_PEN 1
#define OBJ_DC 3
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH

#define RGN_ERROR 0  // Windows also calls it ERROR, a name too common to define here
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define NOTSRCCOPY 0x00330008u
#define DSTINVERT 0x00550009u
#define PATINVERT 0x005A0049u
#define PATCOPY 0x00F00021u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// hdc is ignored: every memory DC is compatible with the (virtual) screen.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// 32 bits per pixel, BI_RGB only; the pixels start at zero (black).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);

namespace win32 {
// A 32-bit BI_RGB DIB section of the size, its rows from the top down or
// from the bottom up; bits (may be null) receives the pixels.
HBITMAP CreateBitmap32(int width, int height, bool topDown, void** bits);
}  // namespace win32
HBRUSH CreateSolidBrush(COLORREF color);
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
// Stock objects are never deleted.
HGDIOBJ GetStockObject(int i);
// Returns the object of the same kind that was selected before; null on
// failure (a bitmap already selected into another DC cannot be selected).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// FALSE for a handle that is not live or is selected into a DC.
BOOL DeleteObject(HGDIOBJ ho);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_FONT, OBJ_BITMAP or OBJ_REGION; 0 for a
// handle that is not a live object.
DWORD GetObjectType(HGDIOBJ h);
// For a bitmap: sizeof(BITMAP) or sizeof(DIBSECTION) bytes; for a font a
// LOGFONTA, for a pen a LOGPEN (GdiDraw.h); pv null asks for the size. The
// bytes written, 0 on failure.
int GetObjectA(HANDLE h, int c, LPVOID pv);

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
COLORREF GetPixel(HDC hdc, int x, int y);
// The colour set, or CLR_INVALID outside the bitmap or the clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY; the others as PatBlt.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// WHITENESS, BLACKNESS, PATCOPY, PATINVERT (the brush's colour XORed in;
// with a hollow brush nothing), DSTINVERT.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

// Region results: NULLREGION, SIMPLEREGION or RGN_ERROR.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN hrgn);
// The clip rectangle within the bitmap.
int GetClipBox(HDC hdc, LPRECT lprect);
int GetDeviceCaps(HDC hdc, int index);
BOOL GdiFlush();

// Rectangles.
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL IsRectEmpty(const RECT* lprc);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
// FALSE (and an empty result) when they do not overlap.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
BOOL PtInRect(const RECT* lprc, POINT pt);
