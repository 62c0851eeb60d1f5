/*
 * Runs a page-preview dialog from a scripted answer and checks the result in a PNG of its window.
 * The script drags across CPreview, which tracks the mouse and keeps the selection, clicks the
 * owner-drawn CToolButton and presses OK. OnOK writes the picture while the window still exists,
 * and the test reads it back and compares single pixels and colour counts. Positions in the
 * preview are offset by (10, 10) in the picture, because that is where the control sits in the
 * dialog.
 */
#include "mfc/Button.h"
#include "mfc/DC.h"
#include "mfc/Dialog.h"
#include "mfc/Static.h"
#include "win32/PngFile.h"

#include "TestSupport.h"
#include "UiTestFixture.h"

#include <cstdlib>

using win32::UiAnswer;
using win32::UiPoint;

namespace {

const char kPreviewTemplate[] = R"({
  "id": 950, "caption": "Sample Page", "rect": [0, 0, 220, 200],
  "controls": [
    {"kind": "static", "id": 1250, "rect": [10, 10, 120, 150], "styles": ["notify"]},
    {"kind": "ownerdraw", "id": 1251, "text": "Zoom", "rect": [140, 10, 60, 20]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [90, 175, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [150, 175, 50, 14]}
  ]})";

const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kBackground = RGB(128, 128, 128);
const COLORREF kSelection = RGB(255, 0, 0);

// A page preview: a white page on grey, a red frame around the selection,
// and a rubber band dragged with the mouse, drawn through a back buffer as
// the page-area picker's preview does.
class CPreview : public CStatic {
public:
    CRect m_page{10, 10, 110, 140};
    CRect m_selection;
    // The band as last drawn on the screen. Erasing repeats that drawing, so this must change
    // together with it.
    CRect m_drag;
    CPoint m_anchor;
    bool m_dragging = false;
    int m_moves = 0;
    bool m_capturedDuringDrag = false;

protected:
    void OnPaint()
    {
        // Constructing this marks the window's invalid area as painted; without it paint messages
        // would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC back;
        back.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        // The bitmap is made from the window's DC, because a new memory DC holds a monochrome
        // bitmap and would yield another one.
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* oldBitmap = back.SelectObject(&bitmap);
        back.FillSolidRect(&client, kBackground);
        back.FillSolidRect(&m_page, kPaper);
        back.SetBkMode(TRANSPARENT);
        back.SetTextColor(RGB(0, 0, 0));
        CRect title(m_page.left, m_page.top + 4, m_page.right, m_page.top + 20);
        back.DrawText("Page 1", -1, &title, DT_CENTER | DT_SINGLELINE);
        if (!m_selection.IsRectEmpty()) {
            CPen red(PS_SOLID, 1, kSelection);
            CPen* oldPen = back.SelectObject(&red);
            // Rectangle also fills its inside with the current brush; the null brush keeps the
            // paper and title visible there.
            CGdiObject* oldBrush = back.SelectStockObject(NULL_BRUSH);
            back.Rectangle(&m_selection);
            // The pen is destroyed at the end of this block, so it must be out of the DC by then.
            back.SelectObject(oldPen);
            back.SelectObject(static_cast<CBrush*>(oldBrush));
        }
        dc.BitBlt(0, 0, client.Width(), client.Height(), &back, 0, 0, SRCCOPY);
        // Locals are destroyed in reverse order, the bitmap before its DC, so it has to be
        // deselected first.
        back.SelectObject(oldBitmap);
    }
    // Inverts a one-pixel frame with XOR, so drawing the same frame again restores the pixels
    // below. The vertical sides start one row down and are two rows shorter, since a corner
    // inverted by two edges would cancel itself out.
    void DrawDragFrame(const CRect& rect)
    {
        CClientDC dc(this);
        CBrush magenta(RGB(255, 0, 255));
        CBrush* old = dc.SelectObject(&magenta);
        dc.PatBlt(rect.left, rect.top, rect.Width(), 1, PATINVERT);
        dc.PatBlt(rect.left, rect.bottom - 1, rect.Width(), 1, PATINVERT);
        dc.PatBlt(rect.left, rect.top + 1, 1, rect.Height() - 2, PATINVERT);
        dc.PatBlt(rect.right - 1, rect.top + 1, 1, rect.Height() - 2, PATINVERT);
        dc.SelectObject(old);
    }
    // Spans the anchor and the point, clipped to the page. Normalizing comes first, because a drag
    // up or to the left gives negative sizes that an intersection would treat as empty. From
    // anchor (20, 30), the point (200, 300) gives (20, 30, 110, 140).
    CRect Band(CPoint point) const
    {
        CRect band(m_anchor, point);
        band.NormalizeRect();
        band &= m_page;
        return band;
    }
    void OnLButtonDown(UINT, CPoint point)
    {
        if (m_dragging)
            return;
        // With the capture, moves and the release still arrive here when the mouse leaves the
        // control.
        SetCapture();
        m_dragging = true;
        m_anchor = point;
        m_drag = CRect(point, point);
    }
    void OnMouseMove(UINT nFlags, CPoint point)
    {
        if (!m_dragging || (nFlags & MK_LBUTTON) == 0)
            return;
        ++m_moves;
        // Noted during the drag because the capture is gone by the time the test can look.
        m_capturedDuringDrag = GetCapture() == this;
        CRect band = Band(point);
        // An unchanged band is left alone; otherwise the old frame is inverted away before the new
        // one is drawn.
        if (band != m_drag) {
            DrawDragFrame(m_drag);
            DrawDragFrame(band);
            m_drag = band;
        }
    }
    void OnLButtonUp(UINT, CPoint point)
    {
        if (!m_dragging)
            return;
        // The frame is taken off using the stored band, before the final point gives a new one.
        DrawDragFrame(m_drag);
        ReleaseCapture();
        m_dragging = false;
        CRect band = Band(point);
        // A plain click yields an empty band, so the earlier selection stays.
        if (band.Width() > 1 && band.Height() > 1)
            m_selection = band;
        Invalidate();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreview, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// An owner-drawn tool button: a frame, a face that shows whether it is
// checked, and its caption.
class CToolButton : public CButton {
public:
    bool m_checked = false;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        // FromHandle wraps the caller's DC without owning it, so nothing is deleted here.
        CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
        CRect rect(lpDrawItemStruct->rcItem);
        dc->FillSolidRect(&rect, m_checked ? RGB(0, 0, 160) : RGB(240, 240, 240));
        dc->Draw3dRect(&rect, RGB(255, 255, 255), RGB(64, 64, 64));
        CFont font;
        font.CreatePointFont(80, "Tahoma");
        CFont* old = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_checked ? RGB(255, 255, 255) : RGB(0, 0, 0));
        CString text;
        GetWindowText(text);
        dc->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The font dies when this function returns, so the DC gets its old one back first.
        dc->SelectObject(old);
    }
};

class CPreviewDlg : public CDialog {
public:
    CPreviewDlg() : CDialog(950) {}
    CPreview m_preview;
    CToolButton m_zoom;
    std::string m_png;

protected:
    BOOL OnInitDialog() override
    {
        m_preview.SubclassDlgItem(1250, this);
        m_zoom.SubclassDlgItem(1251, this);
        return CDialog::OnInitDialog();
    }
    void OnZoom()
    {
        m_zoom.m_checked = !m_zoom.m_checked;
        m_zoom.Invalidate();
    }
    void OnOK() override
    {
        std::string error;
        // This must precede the base OnOK, which ends the dialog.
        EXPECT_TRUE(win32::WriteWindowPng(m_hWnd, m_png, error)) << error;
        CDialog::OnOK();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewDlg, CDialog)
    ON_BN_CLICKED(1251, &CPreviewDlg::OnZoom)
END_MESSAGE_MAP()

class CDCTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kPreviewTemplate);
    }
    // The pictures go to a temporary folder, or to the folder named by
    // MORVANTIS_UI_PICTURES for a person to look at.
    std::string Picture(const std::string& name) const
    {
        // An empty variable counts as unset, and the temporary folder is used.
        const char* keep = std::getenv("MORVANTIS_UI_PICTURES");
        return (keep != nullptr && *keep != '\0' ? std::string(keep) : m_dir.Path()) + "/" + name;
    }
    testsupport::TempDir m_dir;
};

// The right and bottom edges are excluded, as is usual for a RECT. The area is not clipped to the
// image.
int CountColour(const win32::PngImage& image, const RECT& area, COLORREF colour)
{
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x)
            n += image.Pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST_F(CDCTest, DraggedSelectionIsDrawnAndThePngShowsIt)
{
    CPreviewDlg dlg;
    dlg.m_png = Picture("preview.png");
    Driver().Push(UiAnswer::Dialog(950)
                      .Drag(1250, {{20, 30}, {50, 60}, {200, 300}, {80, 90}})
                      .Click(1251)
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Only the anchor and the last point decide the selection; the third point, outside the page,
    // affects just the band shown on the way.
    EXPECT_EQ(dlg.m_preview.m_selection, CRect(20, 30, 80, 90));
    EXPECT_EQ(dlg.m_preview.m_moves, 3);  // through the second and third points, and to the last
    EXPECT_TRUE(dlg.m_preview.m_capturedDuringDrag);
    EXPECT_EQ(GetCapture(), nullptr);

    win32::PngImage image;
    std::string error;
    ASSERT_TRUE(win32::ReadPng(dlg.m_png, image, error)) << error;
    ASSERT_EQ(image.width, 220);
    ASSERT_EQ(image.height, 200);
    // The preview sits at (10, 10) in the dialog: grey around the page,
    // white paper, and the red frame of the selection, its inside left white.
    EXPECT_EQ(image.Pixel(12, 12), kBackground);
    EXPECT_EQ(image.Pixel(25, 25), kPaper);
    // The selection (20, 30, 80, 90) lands at (30, 40, 90, 100) in the picture. Right and bottom
    // are excluded, so its last frame pixel is (89, 99).
    EXPECT_EQ(image.Pixel(30, 40), kSelection);   // top-left corner
    EXPECT_EQ(image.Pixel(89, 99), kSelection);   // bottom-right corner
    EXPECT_EQ(image.Pixel(60, 40), kSelection);   // top edge
    EXPECT_EQ(image.Pixel(60, 70), kPaper);       // inside
    EXPECT_EQ(image.Pixel(90, 100), kPaper);      // right and bottom edges excluded
    // No trace of the rubber band is left.
    EXPECT_EQ(CountColour(image, RECT{10, 10, 130, 160}, RGB(0, 255, 0)), 0);
    // XOR with magenta turns white paper green and black title text magenta, hence the two colours
    // counted.
    EXPECT_EQ(CountColour(image, RECT{10, 10, 130, 160}, RGB(255, 0, 255)), 0);
    // The page title was drawn in black on the page.
    EXPECT_GT(CountColour(image, RECT{20, 24, 120, 36}, RGB(0, 0, 0)), 20);
    // The clicked tool button shows its checked face and white caption.
    EXPECT_EQ(image.Pixel(145, 14), RGB(0, 0, 160));
    EXPECT_GT(CountColour(image, RECT{140, 10, 200, 30}, RGB(255, 255, 255)), 20);
    EXPECT_EQ(image.Pixel(140, 10), RGB(255, 255, 255));  // the frame's light edge
    EXPECT_EQ(image.Pixel(199, 29), RGB(64, 64, 64));     // and its dark edge
}

TEST_F(CDCTest, ClickWithoutDragKeepsTheSelection)
{
    CPreviewDlg dlg;
    dlg.m_png = Picture("click.png");
    // A single point means press and release at the same place, which gives a band of zero width.
    Driver().Push(UiAnswer::Dialog(950).Drag(1250, {{40, 40}}).Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_preview.m_selection.IsRectEmpty());
    EXPECT_EQ(GetCapture(), nullptr);
}
