#include "PageViewControl.h"

#include <algorithm>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "FixedGeometry.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "host/PDModel.h"
#include "mfc/DC.h"
#include "win32/Gdi.h"

namespace {

// 16.16 to whole pixels, halves away from zero; negative results are 0.
int ToPixel(host::ASFixed value)
{
    const int64_t rounded = value >= 0 ? (static_cast<int64_t>(value) + 0x8000) >> 16
                                       : -((-static_cast<int64_t>(value) + 0x8000) >> 16);
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageViewControl, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPageViewControl::~CPageViewControl()
{
    if (m_hBackBuffer != nullptr)
        DeleteObject(m_hBackBuffer);
}

void CPageViewControl::OnPaint()
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    if (m_hBackBuffer == nullptr) {
        m_hBackBuffer = CreateCompatibleBitmap(paint.GetSafeHdc(), width, height);
        m_nBufferWidth = width;
        m_nBufferHeight = height;
    }
    HDC buffer = CreateCompatibleDC(paint.GetSafeHdc());
    if (buffer == nullptr || m_hBackBuffer == nullptr) {
        if (buffer != nullptr)
            DeleteDC(buffer);
        return;
    }
    HGDIOBJ previous = SelectObject(buffer, m_hBackBuffer);
    RECT area = {0, 0, m_nBufferWidth, m_nBufferHeight};
    DrawPage(buffer, area);
    BitBlt(paint.GetSafeHdc(), 0, 0, m_nBufferWidth, m_nBufferHeight, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteDC(buffer);
}

void CPageViewControl::DrawPage(HDC dc, const RECT& client)
{
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, face);

    bool drawn = false;
    // A page the host cannot give or draw leaves the placeholder text.
    host::RunInFrame([&] {
        host::PDDoc doc = m_pdDoc;
        if (host::IsNull(doc)) {
            host::AVDoc view = host::AcroView::ActiveDocView();
            if (!host::IsNull(view))
                doc = host::AcroView::ViewDoc(view);
        }
        if (host::IsNull(doc) || m_nPageIndex < 0)
            return;
        CAcrobatDoc document(doc, DocOwnership::Borrow);
        const int pages = document.GetNumPages();
        if (pages <= 0)
            return;
        if (m_nPageIndex > pages - 1)
            m_nPageIndex = pages - 1;
        CAcrobatPage page;
        if (!document.AcquirePage(page, m_nPageIndex))
            return;
        host::ASFixedRect mediaBox;
        host::ASFixedRect cropBox;
        page.GetMediaBox(mediaBox);
        page.GetCropBox(cropBox);
        host::ASFixedRect target;
        target.left = 0;
        target.top = 0;
        target.right = static_cast<host::ASFixed>((client.right - client.left) * 65536);
        target.bottom = static_cast<host::ASFixed>((client.bottom - client.top) * 65536);
        host::ASFixedMatrix matrix;
        if (!ComputeFitMatrix(target, mediaBox, page.GetRotation(), matrix))
            return;
        host::ASFixedRect cropPixels;
        TransformRect(cropBox, cropPixels, matrix);
        const int left = ToPixel(std::min(cropPixels.left, cropPixels.right));
        const int right = ToPixel(std::max(cropPixels.left, cropPixels.right));
        const int top = ToPixel(std::min(cropPixels.top, cropPixels.bottom));
        const int bottom = ToPixel(std::max(cropPixels.top, cropPixels.bottom));
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, left, top, right, bottom);
        RECT paper = {left, top, right, bottom};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &paper, white);
        DeleteObject(white);
        host::PDModel::PageDraw(page.GetPage(), nullptr, dc, nullptr, &matrix, 0, nullptr, nullptr);
        RestoreDC(dc, saved);
        drawn = true;
    });
    if (drawn)
        return;

    const char text[] = "No Preview Available";
    CWnd* parent = GetParent();
    HGDIOBJ font = parent != nullptr ? reinterpret_cast<HGDIOBJ>(parent->SendMessage(WM_GETFONT)) : nullptr;
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(sizeof text - 1), &size);
    const int x = client.left + (client.right - client.left - size.cx) / 2;
    const int y = client.top + (client.bottom - client.top) / 2 - 4;
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, static_cast<int>(sizeof text - 1));
    if (previous != nullptr)
        SelectObject(dc, previous);
}
