// CPageViewControl: the page preview of the page-area dialogs. A static
// control of a dialog (SubclassDlgItem) that draws one page of a host
// document scaled into its window, with the page's rotation and crop box,
// and lets a person drag a rectangle on it: the area tool stores the
// rectangle as the selection (shown as a red frame) and reports it to the
// owner; the zoom tool shows that part of the page in the whole preview.
//
// The owner sets the public members directly and invalidates the control.
// Rectangles are 16.16 page-space rectangles (top above bottom); window
// rectangles are the control's client pixels. Host errors while painting or
// dragging end that step only.
#pragma once

#include "host/Types.h"
#include "mfc/Static.h"

// Called when a drag with the area tool ends: the selection (page space),
// the page index and the owner's data.
typedef void (*PageAreaSelectedProc)(const host::ASFixedRect& selection, int nPageIndex, void* pUserData);

class CPageViewControl : public CStatic {
public:
    CPageViewControl();
    ~CPageViewControl() override;

    // Null: every paint takes the document of the host's active view.
    host::PDDoc m_pdDoc{};
    bool m_bShowSelection = false;
    bool m_bAreaToolsEnabled = false;
    bool m_bZoomMode = false;
    // The cursor over the page in zoom mode (the system arrow at first).
    HCURSOR m_hZoomCursor = nullptr;
    host::ASFixedRect m_rectSelection{};
    PageAreaSelectedProc m_pfnSelectionCallback = nullptr;
    void* m_pUserData = nullptr;
    // 0-based; negative: no page (nothing drawn but "No Preview Available").
    // A paint clamps it to the document's pages.
    int m_nPageIndex = 0;

    // The whole page again (the zoom rectangle made undefined).
    void ResetZoom();
    // The current page holds at least one text element; false without a
    // page or when its content cannot be read.
    bool HasSearchableText();

    // The rectangle of client pixels in page space through the last paint's
    // matrix (the normalised result of the inverse matrix).
    bool WindowToPageRect(const RECT& window, host::ASFixedRect& page) const;
    // The page rectangle in client pixels through the last paint's matrix,
    // rounded as the paint rounds (negative coordinates become 0).
    bool PageToWindowRect(const host::ASFixedRect& page, RECT& window) const;
    // The displayed crop box of the last paint, in client pixels.
    const RECT& GetPageArea() const { return m_rectPageArea; }
    const host::ASFixedRect& GetZoomRect() const { return m_rectZoom; }

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    // Draws into the back buffer (made at the first paint, of the client's
    // size then) and copies it to the window.
    void DrawPage(HDC target);

    DECLARE_MESSAGE_MAP()

private:
    void DrawNoPreview(HDC dc, const RECT& client);
    // Inverts the frame of the rectangle with the drag brush on the
    // control's surface.
    void InvertDragFrame(const RECT& rect);
    RECT NormalisedRect(POINT a, POINT b) const;

    HBITMAP m_hBackBuffer = nullptr;
    HDC m_hBackDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nBufferWidth = 0;
    int m_nBufferHeight = 0;
    RECT m_rectDrag{};
    POINT m_ptAnchor{};
    bool m_bDragging = false;
    HBRUSH m_hDragBrush = nullptr;
    RECT m_rectPageArea{};
    host::ASFixedRect m_rectMediaBox{};
    host::ASFixedRect m_rectZoom{};
    host::ASFixedMatrix m_matrixPage{};
    host::ASFixedMatrix m_matrixInverse{};
    bool m_bHasMatrix = false;
};
