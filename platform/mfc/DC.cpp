/*
 * Wraps GDI device contexts. A CDC holds a handle and a flag telling whether its destructor must
 * delete it: set for contexts it creates, clear for attached ones. FromHandle lends out wrappers
 * from a shared table, while CPaintDC and CClientDC take a window's context when constructed and
 * give it back when destroyed. The drawing methods pass the held handle to GDI, some of them
 * adding a null check first.
 */
#include "mfc/DC.h"

#include "mfc/Wnd.h"
#include "win32/CommonControls.h"

#include <memory>
#include <unordered_map>

namespace {

// Holds one wrapper for each handle and owns it. There is no lock, so callers must keep to one
// thread.
std::unordered_map<HDC, std::unique_ptr<CDC>>& Temporaries()
{
    static std::unordered_map<HDC, std::unique_ptr<CDC>> temporaries;
    return temporaries;
}

}  // namespace

CDC::~CDC()
{
    // An attached handle is left alone, as it belongs to whoever made it.
    if (m_owned)
        DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    // A second handle is refused because overwriting the first would lose it.
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = hDC;
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    // The caller takes the handle over, including the duty to delete it if this object had created
    // it.
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (m_hDC != nullptr)
        return FALSE;
    // A null pDC gives a memory context compatible with the screen.
    m_hDC = ::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detaching first leaves the object empty even if the deletion fails. An attached handle is
    // deleted too, since m_owned matters to the destructor only.
    HDC h = Detach();
    return ::DeleteDC(h);
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr || GetObjectType(hDC) != OBJ_DC)
        return nullptr;
    auto& temporaries = Temporaries();
    auto it = temporaries.find(hDC);
    if (it != temporaries.end())
        return it->second.get();
    // Once 64 wrappers are held, those whose handle is no longer a device context are dropped.
    // Wrappers of live handles stay, so pointers to them remain valid and the table can still grow
    // beyond 64. Dropping one deletes no context, because the wrappers are only attached.
    if (temporaries.size() >= 64) {
        for (auto i = temporaries.begin(); i != temporaries.end();)
            i = GetObjectType(i->first) == OBJ_DC ? std::next(i) : temporaries.erase(i);
    }
    auto dc = std::make_unique<CDC>();
    dc->Attach(hDC);
    // The table owns the wrapper, so the caller must not delete it.
    CDC* raw = dc.get();
    temporaries[hDC] = std::move(dc);
    return raw;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // Returns the object selected before. Select it back before deleting the new one, since GDI
    // objects should not be deleted while selected.
    return pPen != nullptr ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush != nullptr ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)))
                             : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return pFont != nullptr ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)))
                            : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap != nullptr
               ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject)))
               : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // Stock objects belong to the system and need no deletion.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(nIndex)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

int CDC::SaveDC()
{
    // The returned number names the saved state for RestoreDC; 0 means failure.
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    // A negative number counts back from the present state, so -1 restores the latest save.
    return ::RestoreDC(m_hDC, nSavedDC);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (pBrush != nullptr)
        ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // The brush lives for this call only; without the deletion below, each fill would leak a GDI
    // handle.
    HBRUSH brush = CreateSolidBrush(clr);
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // FillRect leaves out the right and bottom edges, so exactly cx by cy pixels are filled.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (pBrush != nullptr)
        ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (lpRect == nullptr)
        return;
    const RECT& r = *lpRect;
    // For a rectangle from (0, 0) to (10, 10), the top line covers x 0 to 8 and the left line y 0
    // to 8. The right column at x 9 and the bottom row at y 9 run the full length, so the
    // top-right and bottom-left corners take clrBottomRight.
    FillSolidRect(r.left, r.top, r.right - r.left - 1, 1, clrTopLeft);
    FillSolidRect(r.left, r.top, 1, r.bottom - r.top - 1, clrTopLeft);
    FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, clrBottomRight);
    FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    ::InvertRect(m_hDC, lpRect);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    // Outlines with the selected pen and fills with the selected brush.
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return lpRect != nullptr && Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return lpRect != nullptr && Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Stays (0, 0) if the call fails.
    POINT previous{0, 0};
    MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    // Returns the colour really set, which can differ from crColor on devices with fewer colours.
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // Gives CLR_INVALID for a point outside the clipping region.
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return ::SetTextColor(m_hDC, crColor);
}

COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hDC);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ::SetBkColor(m_hDC, crColor);
}

COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hDC);
}

int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}

int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hDC);
}

int CDC::SetROP2(int nDrawMode)
{
    return ::SetROP2(m_hDC, nDrawMode);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOutA(m_hDC, x, y, str, str.GetLength());
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // An nCount of -1 means the text ends at its null. With DT_CALCRECT nothing is drawn and
    // lpRect receives the size needed.
    return DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawTextA(m_hDC, str, str.GetLength(), lpRect, nFormat);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // Stays empty if measuring fails, so the caller then gets a zero size.
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str, str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const
{
    return GetTextMetricsA(m_hDC, lpMetrics);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source suits raster operations that read none, such as BLACKNESS or PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    // This can only shrink the clipping region; SelectClipRgn(nullptr) or RestoreDC widens it
    // again.
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return lpRect != nullptr ? IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)
                             : RGN_ERROR;
}

int CDC::SelectClipRgn(std::nullptr_t)
{
    return ::SelectClipRgn(m_hDC, nullptr);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hDC, nIndex);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // BeginPaint also marks the update region as painted, which stops further WM_PAINT messages,
    // so this class belongs in a WM_PAINT handler only.
    Attach(BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // EndPaint gives the context back, so the handle is then merely forgotten and the base
    // destructor finds nothing to delete.
    EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // With a null window this is the context of the whole screen.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    // A context from GetDC must be released, not deleted; clearing the handle keeps the base class
    // away from it.
    Detach();
}
