// CAcrobatPage: the blank-page measure. The page is drawn by the host into a
// bitmap of one eighth of its size on white, and the share of pixels that
// stayed light is its white ratio. The pixels are counted straight from the
// bitmap's rows (blue, green, red, unused), top row first.
#include "AcrobatPage.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "FixedGeometry.h"
#include "NumericHelpers.h"
#include "host/Host.h"
#include "win32/Gdi.h"

namespace {

const int kPointsPerPixel = 8;
// A drawing that takes longer may have been stopped by the user's cancel.
constexpr std::chrono::milliseconds kSlowDraw{50};
const int kDarkThreshold = 20;
// The lowest red or green value of a pixel that is not dark.
const int kLightest = 255 - kDarkThreshold;

// 16.16 to whole points, halves rounded up.
int RoundFixed(host::ASFixed value)
{
    return static_cast<int>((static_cast<int64_t>(value) + 0x8000) >> 16);
}

// A memory device context with a 32-bit bitmap selected, released in
// reverse order.
class CMeasureBitmap {
public:
    CMeasureBitmap(int width, int height)
    {
        m_bitmap = win32::CreateBitmap32(width, height, true, &m_bits);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_dc != nullptr && m_bitmap != nullptr)
            m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~CMeasureBitmap()
    {
        if (m_dc != nullptr && m_previous != nullptr)
            SelectObject(m_dc, m_previous);
        if (m_dc != nullptr)
            DeleteDC(m_dc);
        if (m_bitmap != nullptr)
            DeleteObject(m_bitmap);
    }
    CMeasureBitmap(const CMeasureBitmap&) = delete;
    CMeasureBitmap& operator=(const CMeasureBitmap&) = delete;

    HDC GetDC() const { return m_dc; }
    // Row y of the pixels, 4 bytes each, rows from the top down; null when
    // the bitmap could not be made.
    const unsigned char* Row(int width, int y) const
    {
        if (m_bits == nullptr)
            return nullptr;
        return static_cast<const unsigned char*>(m_bits) + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    }

private:
    void* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace

bool CAcrobatPage::GetWhiteRatio(double& ratio)
{
    ratio = 1.0;
    if (!HasPage())
        return false;
    host::ASFixedRect mediaBox;
    host::ASFixedRect cropBox;
    GetMediaBox(mediaBox);
    GetCropBox(cropBox);
    const host::ASFixed widthFixed = FixedRectWidth(mediaBox);
    const host::ASFixed heightFixed = FixedRectHeight(mediaBox);
    const int w = std::max(1, RoundFixed(widthFixed) / kPointsPerPixel);
    const int h = std::max(1, RoundFixed(heightFixed) / kPointsPerPixel);

    CMeasureBitmap bitmap(w, h);
    HDC dc = bitmap.GetDC();
    RECT all;
    SetRect(&all, 0, 0, w, h);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    const double widthPoints = widthFixed / 65536.0;
    const double heightPoints = heightFixed / 65536.0;
    const double s = std::min((w + 1) / (widthPoints + 1), (h + 1) / (heightPoints + 1));
    // Page space is scaled and flipped so that the bottom of the media box
    // lands on the bitmap's bottom row and its left edge on the first column.
    const double left = std::min(mediaBox.left, mediaBox.right) / 65536.0;
    const double bottom = std::min(mediaBox.top, mediaBox.bottom) / 65536.0;
    host::ASFixedMatrix matrix;
    matrix.a = DoubleToASFixed(s);
    matrix.b = 0;
    matrix.c = 0;
    matrix.d = DoubleToASFixed(-s);
    matrix.h = DoubleToASFixed(-s * left);
    matrix.v = DoubleToASFixed(h + s * bottom);

    host::ASFixedRect cropPixels;
    TransformRect(cropBox, cropPixels, matrix);
    const int clipLeft = std::max(0, RoundFixed(cropPixels.left));
    const int clipTop = std::max(0, RoundFixed(cropPixels.top));
    const int clipRight = std::max(0, RoundFixed(cropPixels.right));
    const int clipBottom = std::max(0, RoundFixed(cropPixels.bottom));
    // The transformed rectangle keeps top above bottom, so its top is the
    // larger row number.
    IntersectClipRect(dc, clipLeft, clipBottom, clipRight, clipTop);

    // A page that takes seconds to draw stops at the user's cancel: its
    // ratio is not known then. A drawing that took that long is asked
    // about (a quick one never is: asking may pump the user interface).
    void* cancelClient = nullptr;
    const host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);
    const auto drawStart = std::chrono::steady_clock::now();
    host::PDModel::PageDraw(m_pdPage, nullptr, dc, nullptr, &matrix, 0, cancel, cancelClient);
    if (cancel != nullptr && std::chrono::steady_clock::now() - drawStart >= kSlowDraw && cancel(cancelClient))
        return false;

    int64_t dark = 0;
    const int lastRow = std::min(clipTop, h - 1);
    const int lastColumn = std::min(clipRight, w - 1);
    // The rows and columns counted lie inside the clip and the bitmap.
    for (int y = clipBottom; y < lastRow; ++y) {
        const unsigned char* row = bitmap.Row(w, y);
        if (row == nullptr)
            break;
        // A pixel is dark when its red or green is more than the threshold
        // under 255; counted without a branch a pixel.
        const unsigned char* pixel = row + static_cast<size_t>(clipLeft) * 4;
        unsigned rowDark = 0;
        for (int x = clipLeft; x < lastColumn; ++x, pixel += 4)
            rowDark += static_cast<unsigned>(pixel[2] < kLightest) | static_cast<unsigned>(pixel[1] < kLightest);
        dark += rowDark;
    }
    ratio = 1.0 - static_cast<double>(dark) / (static_cast<double>(w) * static_cast<double>(h));
    return true;
}

bool CAcrobatPage::IsBlankWithTolerance(double tolerance)
{
    double ratio = 1.0;
    if (!GetWhiteRatio(ratio))
        return false;
    return tolerance > std::fabs(1.0 - ratio) || tolerance > std::fabs(ratio);
}

bool CAcrobatPage::IsBlankPage()
{
    return IsBlankWithTolerance(1e-9);
}

bool CAcrobatPage::IsBlankImagePage(double tolerance)
{
    return IsBlankWithTolerance(tolerance);
}
