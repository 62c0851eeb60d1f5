// Drawing on memory device contexts: colours, pens, cell fonts, frames,
// icons and the disabled look.
#include "win32/GdiDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "internal/GdiObjects.h"

using namespace win32_gdi;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Pairs a COLOR_ index with its fixed colour, for the linear search in FindSystemColor.
struct SystemColor {
    int index;
    COLORREF color;
};

// Indices that are missing here read as black from GetSysColor and get no brush from
// GetSysColorBrush.
const SystemColor kSystemColors[] = {
    {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, RGB(0, 120, 215)},      {COLOR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, RGB(160, 160, 160)},    {COLOR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},            {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105)},   {COLOR_3DLIGHT, RGB(227, 227, 227)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_HOTLIGHT, RGB(0, 102, 204)},
};

// Leaves the output untouched when the index is unknown, so the caller's starting value serves as
// the default.
bool FindSystemColor(int index, COLORREF& color)
{
    for (const SystemColor& entry : kSystemColors) {
        if (entry.index == index) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

// Holds the registered icon images by id. They are templates and not handles: loading one makes a
// scaled copy, so clearing this map leaves icons that are already loaded intact. Access needs the
// registry mutex.
std::map<int, Icon>& IconResources()
{
    static std::map<int, Icon> resources;
    return resources;
}

// A scaled copy of the icon's pixels, registered as a new icon.
Icon* ScaledIcon(const Icon& source, int cx, int cy)
{
    auto* icon = new Icon();
    // A size of zero or less falls back to the source's own size, separately for each direction.
    icon->width = cx > 0 ? cx : source.width;
    icon->height = cy > 0 ? cy : source.height;
    icon->pixels.resize(static_cast<std::size_t>(icon->width) * icon->height);
    for (int y = 0; y < icon->height; ++y) {
        // Picks the nearest source row by integer division, without smoothing. Going from 32 rows
        // to 16, row 5 reads row 10; going from 16 to 32, it reads row 2. The result stays below
        // the source height because y is below the icon height.
        int sy = y * source.height / icon->height;
        for (int x = 0; x < icon->width; ++x) {
            int sx = x * source.width / icon->width;
            icon->pixels[static_cast<std::size_t>(y) * icon->width + x] =
                source.pixels[static_cast<std::size_t>(sy) * source.width + sx];
        }
    }
    return Add(icon);
}

// Mixes an icon pixel over an existing colour by its alpha, the top byte. With alpha 128, a
// component of 255 over 0 gives 255 * 128 / 255 = 128; alpha 255 gives the icon's colour
// unchanged.
COLORREF Blend(COLORREF under, uint32_t argb)
{
    unsigned alpha = argb >> 24;
    auto mix = [alpha](unsigned top, unsigned bottom) { return (top * alpha + bottom * (255 - alpha)) / 255; };
    return RGB(mix((argb >> 16) & 0xFF, GetRValue(under)), mix((argb >> 8) & 0xFF, GetGValue(under)),
               mix(argb & 0xFF, GetBValue(under)));
}

// Draws the icon at the point; with a mask colour, every visible pixel takes
// that colour instead.
void PaintIcon(DeviceContext* dc, const Icon& icon, int left, int top, const COLORREF* mask)
{
    RECT visible = Visible(dc);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            uint32_t argb = icon.pixels[static_cast<std::size_t>(y) * icon.width + x];
            // Fully transparent pixels are skipped, which also keeps the mask colour off them. The
            // bounds test has to pass before the row is indexed.
            if ((argb >> 24) == 0 || !Inside(visible, left + x, top + y))
                continue;
            uint32_t& pixel = dc->s.bitmap->Row(top + y)[left + x];
            // The mask replaces the pixel completely, so partly transparent edges come out solid
            // in a masked drawing.
            pixel = Stored(mask != nullptr ? *mask : Blend(FromStored(pixel), argb));
        }
    }
}

// A negative count means the text ends at its null character; other counts are taken as they are.
int TextLength(LPCSTR text, int c)
{
    return c < 0 ? static_cast<int>(std::strlen(text)) : c;
}

// A dot of the pen: a square of its width around the point, each pixel
// through the mix mode.
void PaintPoint(DeviceContext* dc, LONG x, LONG y)
{
    const Pen* pen = dc->s.pen;
    // An odd width is centred on the point, while an even one leans up and left: width 3 covers x
    // - 1 to x + 1, width 2 covers x - 1 and x.
    LONG half = pen->width / 2;
    for (LONG dy = 0; dy < pen->width; ++dy) {
        for (LONG dx = 0; dx < pen->width; ++dx)
            Plot(dc, x - half + dx, y - half + dy, pen->color);
    }
}

// The right end is left out, as in FillArea. Clipping comes from there too, but the pen and the
// mix mode play no part.
void HorizontalLine(DeviceContext* dc, LONG left, LONG right, LONG y, COLORREF color)
{
    FillArea(dc, RECT{left, y, right, y + 1}, color);
}

// The counterpart of HorizontalLine, with the bottom end left out.
void VerticalLine(DeviceContext* dc, LONG x, LONG top, LONG bottom, COLORREF color)
{
    FillArea(dc, RECT{x, top, x + 1, bottom}, color);
}

// Top-left lines in one colour and bottom-right lines in another, inside r.
void Edge(DeviceContext* dc, const RECT& r, int topLeft, int bottomRight)
{
    COLORREF light = GetSysColor(topLeft);
    COLORREF dark = GetSysColor(bottomRight);
    HorizontalLine(dc, r.left, r.right - 1, r.top, light);
    VerticalLine(dc, r.left, r.top, r.bottom - 1, light);
    HorizontalLine(dc, r.left, r.right, r.bottom - 1, dark);
    VerticalLine(dc, r.right - 1, r.top, r.bottom, dark);
}

}  // namespace

namespace win32_gdi {

// Derives the fixed cell that all text measuring and underlining uses. The sign of the height is
// ignored, and zero means 16. Without a width the cell is half as wide as high, rounded up: height
// -13 gives 13 by 7, and height 0 gives 16 by 8.
void MeasureFont(Font& font)
{
    LONG height = std::labs(font.description.lfHeight);
    font.cellHeight = height != 0 ? static_cast<int>(height) : 16;
    LONG width = std::labs(font.description.lfWidth);
    font.cellWidth = width != 0 ? static_cast<int>(width) : std::max((font.cellHeight + 1) / 2, 1);
}

}  // namespace win32_gdi

// An unknown index gives 0, which cannot be told apart from a real black; GetSysColorBrush returns
// null in that case.
DWORD GetSysColor(int nIndex)
{
    COLORREF color = 0;
    FindSystemColor(nIndex, color);
    return color;
}

HBRUSH GetSysColorBrush(int nIndex)
{
    // Kept for the process, like the stock objects: the brushes stay
    // reachable after static destructors have run.
    static auto* brushes = new std::map<int, Brush*>();
    COLORREF color = 0;
    if (!FindSystemColor(nIndex, color))
        return nullptr;
    Lock lock(TheRegistry().mutex);
    // The map lookup inserts a null pointer for a new index, and the reference lets the code below
    // fill that same slot.
    Brush*& brush = (*brushes)[nIndex];
    if (brush == nullptr) {
        brush = new Brush();
        // Makes DeleteObject report success without deleting, so callers that treat the brush as
        // their own do not break the cached pointer.
        brush->stock = true;
        brush->color = color;
        Add(brush);
    }
    return reinterpret_cast<HBRUSH>(brush);
}

// Fixed answers for a pretended screen; an unlisted index gives 0. The icon sizes here also serve
// as defaults in LoadImageA and LoadIconA.
int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN: return 1280;
    case SM_CYSCREEN: return 1024;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXVSCROLL: return 17;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    Lock lock(TheRegistry().mutex);
    auto* pen = new Pen();
    pen->style = iStyle;
    // A width of 0 or less becomes 1, since PaintPoint would otherwise draw nothing at all.
    pen->width = std::max(cWidth, 1);
    pen->color = color & 0x00FFFFFF;
    return reinterpret_cast<HPEN>(Add(pen));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return FALSE;
    // The old position has to be handed out before it is overwritten below.
    if (lppt != nullptr)
        *lppt = dc->s.position;
    dc->s.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return FALSE;
    LONG x0 = dc->s.position.x, y0 = dc->s.position.y;
    // The position moves to the end point even when the pen draws nothing, so a chain of LineTo
    // calls stays connected.
    dc->s.position = POINT{x, y};
    if (dc->s.pen->style == PS_NULL)
        return TRUE;
    // Bresenham, the end point left out.
    LONG dx = std::labs(x - x0), dy = -std::labs(y - y0);
    LONG sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // dy is kept negative, so one error term serves all directions. From (0, 0) to (3, 1) the
    // error starts at 3 - 1 = 2 and the points drawn are (0, 0), (1, 0) and (2, 1).
    LONG error = dx + dy;
    // The end point is left for the next segment to draw, so joined lines do not plot it twice. A
    // line to the current position draws nothing.
    while (x0 != x || y0 != y) {
        PaintPoint(dc, x0, y0);
        LONG twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* lplf)
{
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lock(TheRegistry().mutex);
    auto* font = new Font();
    font->description = *lplf;
    // The caller's face name may fill the whole array, so the last character is forced to be the
    // terminator.
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Has to follow the copy of the description, because the cell size is derived from it.
    MeasureFont(*font);
    return reinterpret_cast<HFONT>(Add(font));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    // Zeroed at the start, so the face name stays empty without a name and stays terminated when
    // strncpy cuts a long one.
    LOGFONTA description{};
    description.lfHeight = cHeight;
    description.lfWidth = cWidth;
    description.lfEscapement = cEscapement;
    description.lfOrientation = cOrientation;
    description.lfWeight = cWeight;
    description.lfItalic = static_cast<BYTE>(bItalic);
    description.lfUnderline = static_cast<BYTE>(bUnderline);
    description.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    description.lfCharSet = static_cast<BYTE>(iCharSet);
    description.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    description.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    description.lfQuality = static_cast<BYTE>(iQuality);
    description.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName != nullptr)
        std::strncpy(description.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&description);
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return CLR_INVALID;
    COLORREF previous = dc->s.textColor;
    // With the top byte removed, a stored colour can never equal CLR_INVALID, the error result of
    // the setter and getter.
    dc->s.textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    return dc != nullptr ? dc->s.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return CLR_INVALID;
    COLORREF previous = dc->s.backgroundColor;
    dc->s.backgroundColor = color & 0x00FFFFFF;
    return previous;
}

int SetBkMode(HDC hdc, int mode)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    // Other modes are refused and leave the state unchanged. Neither valid mode is 0, so 0 clearly
    // signals failure.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->s.backgroundMode;
    dc->s.backgroundMode = mode;
    return previous;
}

int GetBkMode(HDC hdc)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    return dc != nullptr ? dc->s.backgroundMode : 0;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    // A null string is accepted only with a count of zero, and then measures zero wide and one
    // cell high.
    if (dc == nullptr || psizl == nullptr || (lpString == nullptr && c != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The width counts the entries that Characters returns, not bytes. Five entries in an 8 by 16
    // cell give 40 by 16.
    std::size_t count = lpString != nullptr ? Characters(lpString, TextLength(lpString, c)).size() : 0;
    psizl->cx = static_cast<LONG>(count) * dc->s.font->cellWidth;
    psizl->cy = dc->s.font->cellHeight;
    return TRUE;
}

// The background is painted only in OPAQUE mode. A null string with a count of zero succeeds
// without drawing.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr || (lpString == nullptr && c != 0))
        return FALSE;
    if (lpString != nullptr)
        PaintText(dc, x, y, Characters(lpString, TextLength(lpString, c)), dc->s.textColor,
                  dc->s.backgroundMode == OPAQUE);
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    // Only push buttons are drawn; the low four bits of the state select other button kinds, and
    // those are refused before anything is painted.
    if (dc == nullptr || lprc == nullptr || uType != DFC_BUTTON || (uState & 0xF) != 0 ||
        (uState & DFCS_BUTTONPUSH) == 0)
        return FALSE;
    RECT r = *lprc;
    FillArea(dc, r, GetSysColor(COLOR_BTNFACE));
    // Flat is tested before pushed, so a button with both flags gets the single flat border.
    if ((uState & DFCS_FLAT) != 0) {
        Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else if ((uState & DFCS_PUSHED) != 0) {
        Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        // Moves in by one pixel so that the second edge lies inside the first. This changes the
        // local copy only, not the caller's rectangle.
        InflateRect(&r, -1, -1);
        Edge(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else {
        // A raised button is light at the top left and dark at the bottom right; the pushed case
        // above swaps the two to look sunken.
        Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        InflateRect(&r, -1, -1);
        Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    return TRUE;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hDC, Kind::DeviceContext);
    auto* brush = Find<Brush>(hbr, Kind::Brush);
    if (dc == nullptr || brush == nullptr || lprc == nullptr)
        return 0;
    // An empty rectangle must be caught here, as lines at right - 1 and bottom - 1 could otherwise
    // land outside it.
    if (IsRectEmpty(lprc) || brush->hollow)
        return 1;
    const RECT& r = *lprc;
    HorizontalLine(dc, r.left, r.right, r.top, brush->color);
    HorizontalLine(dc, r.left, r.right, r.bottom - 1, brush->color);
    VerticalLine(dc, r.left, r.top, r.bottom, brush->color);
    VerticalLine(dc, r.right - 1, r.top, r.bottom, brush->color);
    return 1;
}

// Inverts every second pixel along the border, so drawing the same rectangle again removes it,
// provided the clip has not changed.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hDC, Kind::DeviceContext);
    if (dc == nullptr || lprc == nullptr)
        return FALSE;
    if (IsRectEmpty(lprc))
        return TRUE;
    const RECT& r = *lprc;
    RECT visible = Visible(dc);
    auto invert = [&](LONG x, LONG y) {
        // The pattern counts from the rectangle's own corner, so it looks the same wherever the
        // rectangle lies.
        if (((x - r.left) + (y - r.top)) % 2 == 0 && Inside(visible, x, y))
            dc->s.bitmap->Row(y)[x] ^= 0x00FFFFFF;
    };
    for (LONG x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // In a rectangle one pixel high the top and bottom rows are the same, and inverting twice
        // would erase the dots.
        if (r.bottom - 1 > r.top)
            invert(x, r.bottom - 1);
    }
    // The corners were handled by the rows above, so the sides skip them to avoid inverting them
    // back.
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left)
            invert(r.right - 1, y);
    }
    return TRUE;
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    Lock lock(TheRegistry().mutex);
    auto found = IconResources().end();
    // Only numeric ids are supported, which arrive packed into the name pointer; a real string is
    // never read and ends as not found.
    if (type == IMAGE_ICON && name != nullptr && IS_INTRESOURCE(name))
        found = IconResources().find(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    if (found == IconResources().end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // With this flag a zero size means the system icon size. Without it, ScaledIcon turns zero
    // into the size of the registered image.
    if ((fuLoad & LR_DEFAULTSIZE) != 0) {
        cx = cx != 0 ? cx : GetSystemMetrics(SM_CXICON);
        cy = cy != 0 ? cy : GetSystemMetrics(SM_CYICON);
    }
    // Each call makes a new icon that belongs to the caller until DestroyIcon.
    return ScaledIcon(found->second, cx, cy);
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    return reinterpret_cast<HICON>(LoadImageA(hInstance, lpIconName, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), 0));
}

HANDLE CopyImage(HANDLE h, UINT type, int cx, int cy, UINT)
{
    Lock lock(TheRegistry().mutex);
    // Other image types are refused as invalid handles. The copy is independent of the original,
    // which may be destroyed afterwards.
    auto* icon = type == IMAGE_ICON ? Find<Icon>(h, Kind::Icon) : nullptr;
    if (icon == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return ScaledIcon(*icon, cx, cy);
}

BOOL DestroyIcon(HICON hIcon)
{
    Lock lock(TheRegistry().mutex);
    auto* icon = Find<Icon>(hIcon, Kind::Icon);
    if (icon == nullptr)
        return FALSE;
    TheRegistry().live.erase(icon);
    delete icon;
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    auto* icon = Find<Icon>(hIcon, Kind::Icon);
    if (dc == nullptr || icon == nullptr)
        return FALSE;
    // Zero means the icon's own size in that direction, so no temporary copy is needed here.
    if ((cxWidth == 0 || cxWidth == icon->width) && (cyWidth == 0 || cyWidth == icon->height)) {
        PaintIcon(dc, *icon, xLeft, yTop, nullptr);
        return TRUE;
    }
    Icon* scaled = ScaledIcon(*icon, cxWidth, cyWidth);
    PaintIcon(dc, *scaled, xLeft, yTop, nullptr);
    // ScaledIcon registered the temporary copy, so it must leave the live set before it is
    // deleted. The mutex is held throughout, so no other locked call sees it.
    TheRegistry().live.erase(scaled);
    delete scaled;
    return TRUE;
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawStateA(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM lData, WPARAM wData, int x, int y, int, int, UINT uFlags)
{
    Lock lock(TheRegistry().mutex);
    auto* dc = Find<DeviceContext>(hdc, Kind::DeviceContext);
    if (dc == nullptr)
        return FALSE;
    // The low four bits tell what lData is, and the remaining bits are flags such as DSS_DISABLED.
    UINT kind = uFlags & 0xF;
    bool disabled = (uFlags & DSS_DISABLED) != 0;
    if (kind == DST_ICON) {
        auto* icon = Find<Icon>(reinterpret_cast<HICON>(lData), Kind::Icon);
        if (icon == nullptr)
            return FALSE;
        if (disabled) {
            COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
            // The highlight goes one pixel down and right first, and the shadow on top of it,
            // which gives the engraved look. In the reverse order the highlight would cover parts
            // of the shape.
            PaintIcon(dc, *icon, x + 1, y + 1, &highlight);
            PaintIcon(dc, *icon, x, y, &shadow);
        } else {
            PaintIcon(dc, *icon, x, y, nullptr);
        }
        return TRUE;
    }
    if (kind != DST_TEXT && kind != DST_PREFIXTEXT)
        return FALSE;
    auto* text = reinterpret_cast<LPCSTR>(lData);
    if (text == nullptr)
        return FALSE;
    // A length of zero in wData means the text is null-terminated.
    std::vector<std::string> characters =
        Characters(text, wData != 0 ? static_cast<int>(wData) : static_cast<int>(std::strlen(text)));
    int underline = -1;
    if (kind == DST_PREFIXTEXT) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // An ampersand is dropped and marks the next character for underlining, while a
            // doubled one shows as a single ampersand. "A&File" shows "AFile" with cell 1
            // underlined. With several marks the last wins, and an ampersand at the very end is
            // shown as it is.
            if (characters[i] == "&" && i + 1 < characters.size()) {
                ++i;
                if (characters[i] != "&")
                    underline = static_cast<int>(shown.size());
            }
            shown.push_back(characters[i]);
        }
        characters = shown;
    }
    auto paint = [&](int left, int top, COLORREF color) {
        PaintText(dc, left, top, characters, color, false);
        // The line is one cell wide and lies in the row just below the character cell. Index 2
        // with 8-pixel cells covers columns 16 to 23 from the left.
        if (underline >= 0)
            HorizontalLine(dc, left + underline * dc->s.font->cellWidth,
                           left + (underline + 1) * dc->s.font->cellWidth, top + dc->s.font->cellHeight, color);
    };
    if (disabled) {
        paint(x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        paint(x, y, GetSysColor(COLOR_BTNSHADOW));
    } else {
        paint(x, y, dc->s.textColor);
    }
    return TRUE;
}

namespace win32 {

bool RegisterIconResource(int id, int width, int height, const std::vector<uint32_t>& pixels)
{
    // The pixel count must match exactly, because scaling and painting index the vector by width
    // and height without further checks.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        return false;
    Lock lock(TheRegistry().mutex);
    Icon icon;
    icon.width = width;
    icon.height = height;
    icon.pixels = pixels;
    // Registering an id again replaces the earlier image; icons loaded from it before keep their
    // own pixels.
    IconResources()[id] = icon;
    return true;
}

// Later loads fail until ids are registered again, while icon handles already given out stay
// valid.
void ForgetIconResources()
{
    Lock lock(TheRegistry().mutex);
    IconResources().clear();
}

}  // namespace win32
