// Drawing on the memory device contexts of Gdi.h: system colours and
// metrics, pens and lines, fonts and text, the 3-D frames and focus
// rectangles of controls, icons from the resource store, and the disabled
// (embossed) look of text and icons.
//
// Text has one typeface here, a built-in bitmap font, and every character
// of a font takes one cell of the font's size, so layouts are exact and
// testable. The cell is lfWidth x |lfHeight| pixels; a width of 0 is half
// the height (rounded up), a height of 0 is 16 (the stock fonts are
// 8 x 16). TextOutA paints a character's glyph (5 x 7 dots, drawn to fit the
// cell without its last column; the ten rows of the glyph's cell, with two
// below the baseline, fill the cell's height) in the text colour; a
// character outside printable ASCII shows a hollow box, a blank nothing. A
// weight of 600 or more draws bold, lfUnderline fills the cell's last row.
// In OPAQUE mode the cells are first filled with the background colour.
// Characters are whole UTF-8 sequences. The face name is kept but does not
// change the glyphs.
//
// Lines are drawn with the pen's colour and width through the mix mode
// (SetROP2); every style but PS_NULL draws solid.
//
// Icons are resources registered with win32::RegisterIconResource under a
// number (the resource store stands in for the module's resources: every
// module shares it). Pixels are 0xAARRGGBB; alpha 0 is transparent, other
// values blend. Loaded and copied icons are scaled to the size asked
// (nearest pixel) and are freed with DestroyIcon.
//
// The disabled look (DSS_DISABLED) draws the shape in the highlight colour
// one pixel right and down, then in the shadow colour in place.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/Gdi.h"
#include "win32/WinTypes.h"

// System colours.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_HOTLIGHT 26

// 0 for an unknown index.
DWORD GetSysColor(int nIndex);
// A brush of the colour that is never deleted; null for an unknown index.
HBRUSH GetSysColorBrush(int nIndex);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// A screen of 1280 x 1024, a vertical scroll bar 17 wide, icons of 32 x 32, small icons of 16 x 16, edges
// of 2; 0 for anything else.
int GetSystemMetrics(int nIndex);

// Pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

// Dashed and dotted pens draw solid; a wide pen draws a square of its width
// at every point.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// A line from the current position to the point, which is not drawn and
// becomes the current position.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// Mix modes of pens (SetROP2).
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_COPYPEN 13
#define R2_WHITE 16
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);

// Frame with the pen, inside filled with the brush; the right and bottom
// edges are left out.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL InvertRect(HDC hDC, const RECT* lprc);

// Edges (DrawEdge): raised, sunken or etched rings of light and shadow.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);

// Stretch modes: every mode copies the nearest pixel.
#define BLACKONWHITE 1
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_DELETESCANS COLORONCOLOR
int SetStretchBltMode(HDC hdc, int mode);
// Copies the source rectangle scaled into the target rectangle (nearest
// pixel; a negative width or height mirrors); rops as BitBlt.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop);
// Keeps the drawing state (objects, colours, modes, clip, position);
// returns its level; RestoreDC(dc, -1) brings back the last.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);

// Fonts.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
#define FF_SWISS 0x20
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;
typedef LOGFONTA* LPLOGFONT;

HFONT CreateFontIndirectA(const LOGFONTA* lplf);
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);

// Text.
#define TRANSPARENT 1
#define OPAQUE 2

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
// The size of the first c bytes of the text in the selected font.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRICA;
// The cell as height and character width; ascent 8/10 of the height.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);

// DrawText formats.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_PATH_ELLIPSIS 0x4000
#define DT_END_ELLIPSIS 0x8000
// Lines split at line breaks (unless DT_SINGLELINE) and, with
// DT_WORDBREAK, at blanks to fit the width; '&' marks the next character
// (its cell's last row underlined; "&&" is one '&') unless DT_NOPREFIX;
// DT_END_ELLIPSIS ends a cut line with "...". Drawn clipped to the
// rectangle unless DT_NOCLIP, over the background in OPAQUE mode.
// DT_CALCRECT only measures: it sets the rectangle's right and bottom.
// Returns the height of the text; cchText -1: up to the null.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

// Control frames.
#define DFC_BUTTON 4
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_FLAT 0x4000

// A push button's face and edge: raised, or sunken with DFCS_PUSHED. Other
// kinds fail.
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
// A one-pixel border of the brush's colour inside the rectangle.
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
// Inverts every other pixel of the rectangle's border: a second call
// restores what was there.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);

// Icons and resources.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_DEFAULTSIZE 0x0040
#define LR_COPYFROMRESOURCE 0x4000
#define LR_SHARED 0x8000
#define DI_NORMAL 0x0003

// The icon registered under the number (MAKEINTRESOURCE), scaled to cx x cy;
// a size of 0 is the icon's own, or the system's icon size with
// LR_DEFAULTSIZE. Null with ERROR_RESOURCE_NAME_NOT_FOUND for a name or an
// unknown number, and for other image types.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
// LoadImageA at the system's icon size.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
// A new icon scaled to cx x cy (0: the icon's own size).
HANDLE CopyImage(HANDLE h, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON hIcon);
// Draws the icon scaled to cx x cy (0: its own size).
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);

// Drawing in a state.
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DSS_NORMAL 0x0000
#define DSS_DISABLED 0x0020

typedef BOOL (*DRAWSTATEPROC)(HDC hdc, LPARAM lData, WPARAM wData, int cx, int cy);

// DST_TEXT and DST_PREFIXTEXT: lData is the text, wData its length in bytes
// (0: up to the terminator); with prefixes "&&" draws '&' and "&x" draws x
// underlined (one pixel below the cell). DST_ICON: lData is the icon, drawn
// at its own size. Normal text takes the DC's text colour on a transparent
// background. The brush and the procedure are not used.
BOOL DrawStateA(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y,
                int cx, int cy, UINT uFlags);

inline HFONT CreateFontIndirect(const LOGFONTA* lplf) { return CreateFontIndirectA(lplf); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c) { return TextOutA(hdc, x, y, lpString, c); }
inline HANDLE LoadImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    return LoadImageA(hInst, name, type, cx, cy, fuLoad);
}
inline HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) { return LoadIconA(hInstance, lpIconName); }
inline BOOL DrawState(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y,
                      int cx, int cy, UINT uFlags)
{
    return DrawStateA(hdc, hbrFore, qfnCallBack, lData, wData, x, y, cx, cy, uFlags);
}

namespace win32 {

// Registers (or replaces) the icon resource of the number: width x height
// pixels 0xAARRGGBB, top row first. False for an empty size or a pixel count
// that does not match it.
bool RegisterIconResource(int id, int width, int height, const std::vector<uint32_t>& pixels);
// Forgets every registered icon resource (icons already loaded stay).
void ForgetIconResources();

}  // namespace win32
