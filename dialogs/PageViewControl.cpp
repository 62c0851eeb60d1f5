/*
 * Shows one document page in a static control and lets the user drag a rectangle on it, either to
 * zoom or to select an area. Painting draws into a back buffer and, on the way, works out the
 * matrix from page to window, its inverse and the visible page area. The mouse handlers depend on
 * these results: they clip the drag to the page area and turn it into page coordinates. Zoom and
 * selection are kept in page coordinates, and the next paint applies them. Calls into the host run
 * inside frames, so a host error ends in a missing preview or a false result.
 */
#include "PageViewControl.h"

#include <algorithm>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "FixedGeometry.h"
#include "PageElementKinds.h"
#include "host/AcroSupport.h"
#include "host/ExceptionFrame.h"
#include "host/PDModel.h"
#include "win32/Gdi.h"

namespace {

const int kTextElement = 1;

// 16.16 to whole pixels, halves away from the top-left corner; negative
// results become 0.
int RoundToPixel(host::ASFixed value)
{
    // Widened to 64 bits so that adding the half cannot overflow near the top of the range. 98304
    // (1.5) gives 2, and 98303 gives 1.
    const int64_t pixel = (static_cast<int64_t>(value) + 32768) >> 16;
    return pixel < 0 ? 0 : static_cast<int>(pixel);
}

host::ASFixed PixelsToFixed(int pixels)
{
    // The result fits 16.16 for pixels from -32768 to 32767.
    return static_cast<host::ASFixed>(static_cast<int64_t>(pixels) * 65536);
}

// The document the control shows: its own, else the active view's.
CAcrobatDoc BorrowDocument(host::PDDoc doc)
{
    if (host::IsNull(doc))
        return CAcrobatDoc::BorrowFrontDocument();
    return CAcrobatDoc(doc, DocOwnership::Borrow);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageViewControl, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPageViewControl::CPageViewControl()
{
    m_hZoomCursor = LoadCursorA(nullptr, IDC_ARROW);
    m_hDragBrush = CreateSolidBrush(RGB(255, 0, 255));
    // An undefined zoom rectangle means no zoom: DrawPage then fits the whole media box.
    SetRectUndefined(m_rectZoom);
    SetIdentityMatrix(m_matrixPage);
    SetIdentityMatrix(m_matrixInverse);
}

CPageViewControl::~CPageViewControl()
{
    // The bitmap has to leave the DC before it can be deleted, so the old one is selected back
    // first. The zoom cursor is a shared system cursor and is not destroyed.
    if (m_hBackDC != nullptr) {
        if (m_hOldBitmap != nullptr)
            SelectObject(m_hBackDC, m_hOldBitmap);
        DeleteDC(m_hBackDC);
    }
    if (m_hBackBuffer != nullptr)
        DeleteObject(m_hBackBuffer);
    if (m_hDragBrush != nullptr)
        DeleteObject(m_hDragBrush);
}

void CPageViewControl::ResetZoom()
{
    // Requests no repaint; the full page returns with the next paint.
    SetRectUndefined(m_rectZoom);
}

bool CPageViewControl::HasSearchableText()
{
    if (m_nPageIndex < 0)
        return false;
    bool found = false;
    // A page whose content cannot be read holds no text as far as anyone can tell.
    host::RunInFrame([&] {
        CAcrobatDoc document = BorrowDocument(m_pdDoc);
        CAcrobatPage page;
        if (!document.HasDocument() || !document.AcquirePage(page, m_nPageIndex))
            return;
        CPageElementKinds kinds;
        kinds.Reset();
        // Reached only when the page could be acquired; on every other path, a host error
        // included, the result stays false.
        found = page.CollectElementKinds(kinds) && kinds.GetCount(kTextElement) != 0;
    });
    return found;
}

bool CPageViewControl::WindowToPageRect(const RECT& window, host::ASFixedRect& page) const
{
    // There is no mapping until DrawPage has fitted a page and stored both matrices.
    if (!m_bHasMatrix)
        return false;
    host::ASFixedRect pixels;
    pixels.left = PixelsToFixed(window.left);
    pixels.top = PixelsToFixed(window.top);
    pixels.right = PixelsToFixed(window.right);
    pixels.bottom = PixelsToFixed(window.bottom);
    const host::FrameResult mapped = host::RunInFrame([&] { TransformRect(pixels, page, m_matrixInverse); });
    return mapped.Succeeded();
}

bool CPageViewControl::PageToWindowRect(const host::ASFixedRect& page, RECT& window) const
{
    if (!m_bHasMatrix)
        return false;
    host::ASFixedRect pixels;
    const host::FrameResult mapped = host::RunInFrame([&] { TransformRect(page, pixels, m_matrixPage); });
    if (mapped.Failed())
        return false;
    // The host's transform keeps the larger y as top: in window pixels that
    // is the lower edge.
    window.left = RoundToPixel(pixels.left);
    window.right = RoundToPixel(pixels.right);
    // A transformed top of 400 and bottom of 100 give a window top of 100 and bottom of 400.
    window.top = RoundToPixel(std::min(pixels.top, pixels.bottom));
    window.bottom = RoundToPixel(std::max(pixels.top, pixels.bottom));
    return true;
}

void CPageViewControl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc != nullptr)
        DrawPage(dc);
    EndPaint(m_hWnd, &paint);
}

void CPageViewControl::DrawPage(HDC target)
{
    RECT client;
    GetClientRect(&client);
    // The buffer is made at the first paint, in the client size of that moment, and kept for later
    // paints. The minimum of 1 is there because a bitmap cannot have a zero side.
    if (m_hBackDC == nullptr) {
        m_nBufferWidth = std::max<LONG>(1, client.right);
        m_nBufferHeight = std::max<LONG>(1, client.bottom);
        m_hBackBuffer = win32::CreateBitmap32(m_nBufferWidth, m_nBufferHeight, true, nullptr);
        m_hBackDC = CreateCompatibleDC(target);
        if (m_hBackDC == nullptr || m_hBackBuffer == nullptr)
            return;
        m_hOldBitmap = SelectObject(m_hBackDC, m_hBackBuffer);
    }
    // The DC outlives this paint. Without save and restore, the clip set below would stay and
    // shrink the area of later paints.
    const int saved = SaveDC(m_hBackDC);
    RECT all = {0, 0, m_nBufferWidth, m_nBufferHeight};
    FillRect(m_hBackDC, &all, GetSysColorBrush(COLOR_BTNFACE));

    bool drawn = false;
    // A page the host cannot give or draw shows no preview.
    host::RunInFrame([&] {
        CAcrobatDoc document = BorrowDocument(m_pdDoc);
        if (!document.HasDocument() || m_nPageIndex < 0)
            return;
        const int pageCount = document.GetNumPages();
        if (pageCount <= 0)
            return;
        // The clamped index is written back, so the selection callback reports the page really
        // shown: index 12 in a document of 10 pages becomes 9.
        m_nPageIndex = std::clamp(m_nPageIndex, 0, pageCount - 1);
        CAcrobatPage page;
        if (!document.AcquirePage(page, m_nPageIndex))
            return;
        page.GetMediaBox(m_rectMediaBox);

        const host::ASFixedRect& source = IsRectSet(m_rectZoom) ? m_rectZoom : m_rectMediaBox;
        host::ASFixedRect window;
        window.left = 0;
        window.top = 0;
        window.right = PixelsToFixed(client.right);
        window.bottom = PixelsToFixed(client.bottom);
        host::ASFixedMatrix matrix;
        if (!ComputeFitMatrix(window, source, page.GetRotation(), matrix))
            return;
        host::ASFixedMatrix inverse;
        if (!host::AcroSupport::MatrixInvert(&inverse, &matrix))
            return;
        // Stored only after both the fit and the inversion have worked, so the two members
        // describe the same view.
        m_matrixPage = matrix;
        m_matrixInverse = inverse;
        m_bHasMatrix = true;

        host::ASFixedRect cropBox;
        page.GetCropBox(cropBox);
        // Needs m_bHasMatrix set above, or it would return false. The rectangle it fills is also
        // the limit for mouse drags.
        PageToWindowRect(cropBox, m_rectPageArea);
        IntersectClipRect(m_hBackDC, m_rectPageArea.left, m_rectPageArea.top, m_rectPageArea.right,
                          m_rectPageArea.bottom);
        // The host draws the content only: the paper is white.
        FillRect(m_hBackDC, &m_rectPageArea, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        host::PDModel::PageDraw(page.GetPage(), nullptr, m_hBackDC, nullptr, &m_matrixPage, 0, nullptr, nullptr);

        if (m_bShowSelection) {
            RECT frame;
            if (PageToWindowRect(m_rectSelection, frame)) {
                HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
                HGDIOBJ oldPen = SelectObject(m_hBackDC, red);
                // The null brush leaves the inside of the rectangle unpainted, so the page shows
                // through the frame. Pen and brush are put back before the pen is deleted.
                HGDIOBJ oldBrush = SelectObject(m_hBackDC, GetStockObject(NULL_BRUSH));
                Rectangle(m_hBackDC, frame.left, frame.top, frame.right, frame.bottom);
                SelectObject(m_hBackDC, oldBrush);
                SelectObject(m_hBackDC, oldPen);
                DeleteObject(red);
            }
        }
        // Set last, so a host error anywhere above, PageDraw included, leads to the message
        // instead.
        drawn = true;
    });
    // Lifts the page clip before the message is drawn, which may lie outside the page area.
    RestoreDC(m_hBackDC, saved);
    if (!drawn)
        DrawNoPreview(m_hBackDC, client);
    BitBlt(target, 0, 0, m_nBufferWidth, m_nBufferHeight, m_hBackDC, 0, 0, SRCCOPY);
}

void CPageViewControl::DrawNoPreview(HDC dc, const RECT& client)
{
    static const char kText[] = "No Preview Available";
    HFONT font = nullptr;
    if (CWnd* parent = GetParent())
        font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
    // WM_GETFONT returns null when the parent uses the system font; the DC then keeps the font it
    // has.
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT line = client;
    // Starts the line just above the middle: a client height of 200 gives a top of 96.
    line.top = client.bottom / 2 - 4;
    DrawTextA(dc, kText, -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// Lets a drag run in any direction: (50,80) and (20,100) give left 20, top 80, right 50, bottom
// 100.
RECT CPageViewControl::NormalisedRect(POINT a, POINT b) const
{
    RECT rect;
    rect.left = std::min(a.x, b.x);
    rect.right = std::max(a.x, b.x);
    rect.top = std::min(a.y, b.y);
    rect.bottom = std::max(a.y, b.y);
    return rect;
}

// Draws by inverting, so a second call with the same rectangle erases the frame. This works only
// if each pixel is inverted once per call, hence the sides leave out the corners: a 10 by 5 frame
// has two rows of 10 and two sides of 3. A rectangle without size counts as one pixel.
void CPageViewControl::InvertDragFrame(const RECT& rect)
{
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr)
        return;
    HGDIOBJ oldBrush = SelectObject(dc, m_hDragBrush);
    const int width = std::max<LONG>(1, rect.right - rect.left);
    const int height = std::max<LONG>(1, rect.bottom - rect.top);
    PatBlt(dc, rect.left, rect.top, width, 1, PATINVERT);
    if (height > 1) {
        PatBlt(dc, rect.left, rect.bottom - 1, width, 1, PATINVERT);
        if (height > 2) {
            PatBlt(dc, rect.left, rect.top + 1, 1, height - 2, PATINVERT);
            if (width > 1)
                PatBlt(dc, rect.right - 1, rect.top + 1, 1, height - 2, PATINVERT);
        }
    }
    SelectObject(dc, oldBrush);
    ::ReleaseDC(m_hWnd, dc);
}

void CPageViewControl::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bAreaToolsEnabled || m_bDragging)
        return;
    // The drag is measured against the page as last drawn: draw it first
    // when a paint is pending.
    UpdateWindow();
    // Capture keeps the move and release messages coming when the pointer leaves the control.
    SetCapture();
    m_bDragging = true;
    m_ptAnchor = point;
    m_rectDrag = NormalisedRect(point, point);
    InvertDragFrame(m_rectDrag);
}

void CPageViewControl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging || (nFlags & MK_LBUTTON) == 0)
        return;
    RECT rect = NormalisedRect(m_ptAnchor, point);
    RECT client;
    GetClientRect(&client);
    RECT inPage;
    // Clipped to the client as well, since a zoomed page can reach beyond the control.
    if (!IntersectRect(&inPage, &rect, &m_rectPageArea) || !IntersectRect(&rect, &inPage, &client))
        SetRectEmpty(&rect);
    if (EqualRect(&rect, &m_rectDrag))
        return;
    // Erases the old frame, then draws the new one. m_rectDrag must hold exactly what is on
    // screen, or the next erase would leave traces.
    InvertDragFrame(m_rectDrag);
    InvertDragFrame(rect);
    m_rectDrag = rect;
}

void CPageViewControl::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    RECT drawn = NormalisedRect(m_ptAnchor, point);
    RECT rect;
    if (!IntersectRect(&rect, &drawn, &m_rectPageArea))
        SetRectEmpty(&rect);
    ::ReleaseCapture();
    m_bDragging = false;
    // A click or a drag under two pixels in either direction changes neither zoom nor selection.
    if (rect.right - rect.left > 1 && rect.bottom - rect.top > 1) {
        host::ASFixedRect page;
        if (WindowToPageRect(rect, page)) {
            if (m_bZoomMode)
                m_rectZoom = page;
            else
                m_rectSelection = page;
        }
    }
    // The repaint also removes the last drag frame, which is not inverted back here.
    Invalidate();
    // Called after each drag in selection mode, even one too small to count; the callback then
    // gets the earlier selection again.
    if (!m_bZoomMode && m_pfnSelectionCallback != nullptr)
        m_pfnSelectionCallback(m_rectSelection, m_nPageIndex, m_pUserData);
}

BOOL CPageViewControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The tool cursor is set only over the client area, with a page chosen and the area tools on;
    // otherwise the default handling picks the cursor.
    if (nHitTest == HTCLIENT && m_nPageIndex >= 0 && m_bAreaToolsEnabled) {
        SetCursor(m_bZoomMode ? m_hZoomCursor : LoadCursorA(nullptr, IDC_CROSS));
        return TRUE;
    }
    (void)pWnd;
    (void)message;
    return static_cast<BOOL>(Default());
}
