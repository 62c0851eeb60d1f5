#include "PdeTestBase.h"

#include "win32/Gdi.h"

#include <cmath>

namespace {

namespace PD = host::PDModel;

class PageDrawTest : public PdeTestBase {
protected:
    // A 32-bit DIB section selected into a memory device context, filled
    // with one colour; the bitmap's rows are kept bottom-up as on Windows.
    class Canvas {
    public:
        Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height)
        {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            m_dc = CreateCompatibleDC(nullptr);
            m_old = SelectObject(m_dc, m_bitmap);
            Fill(fill);
        }
        ~Canvas()
        {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
            DeleteObject(m_bitmap);
        }
        Canvas(const Canvas&) = delete;
        Canvas& operator=(const Canvas&) = delete;

        void Fill(COLORREF colour)
        {
            RECT all{0, 0, m_width, m_height};
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(m_dc, &all, brush);
            DeleteObject(brush);
        }
        HDC Dc() const { return m_dc; }
        COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }

    private:
        int m_width;
        int m_height;
        HBITMAP m_bitmap;
        HDC m_dc;
        HGDIOBJ m_old;
    };

    static bool IsDark(COLORREF c) { return 255 - GetRValue(c) > 20 || 255 - GetGValue(c) > 20; }

    // The share of light pixels of a page drawn at 1/divisor of its size
    // on white, clipped to its crop box, as the blank-page measure does it
    // (which draws at one eighth).
    static double WhiteRatio(host::PDDoc doc, int index, int divisor = 8)
    {
        host::PDPage page = PD::DocAcquirePage(doc, index);
        host::ASFixedRect media;
        host::ASFixedRect crop;
        PD::PageMediaBox(page, &media);
        PD::PageCropBox(page, &crop);
        double W = std::fabs(Fixed(media.right - media.left));
        double H = std::fabs(Fixed(media.top - media.bottom));
        int w = std::max(1, static_cast<int>(std::lround(W)) / divisor);
        int h = std::max(1, static_cast<int>(std::lround(H)) / divisor);
        Canvas canvas(w, h);
        double s = std::min((w + 1) / (W + 1), (h + 1) / (H + 1));
        host::ASFixedMatrix m = Matrix(s, 0, 0, -s, 0, h);
        int left = std::max(0, static_cast<int>(std::lround(Fixed(crop.left) * s)));
        int right = std::max(0, static_cast<int>(std::lround(Fixed(crop.right) * s)));
        int top = std::max(0, static_cast<int>(std::lround(h - Fixed(crop.top) * s)));
        int bottom = std::max(0, static_cast<int>(std::lround(h - Fixed(crop.bottom) * s)));
        IntersectClipRect(canvas.Dc(), left, top, right, bottom);
        PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, nullptr, nullptr);
        PD::PageRelease(page);
        int dark = 0;
        for (int y = top; y < std::min(bottom, h - 1); ++y)
            for (int x = left; x < std::min(right, w - 1); ++x)
                dark += IsDark(canvas.Pixel(x, y)) ? 1 : 0;
        return 1.0 - static_cast<double>(dark) / (w * h);
    }
};

TEST_F(PageDrawTest, BlankPagesDrawAllWhiteAndScannedPagesDoNot)
{
    struct Case {
        const char* file;
        int page;
        int divisor;
        bool blank;
    };
    const Case cases[] = {
        {"scanned-blank/pdfium__about_blank.pdf", 0, 8, true},
        {"scanned-blank/pdfium__about_blank.pdf", 0, 1, true},
        {"scanned-blank/pdfjs__bug1708041.pdf", 1, 8, true},
        {"scanned-blank/pdfjs__bug1708041.pdf", 4, 8, true},
        {"scanned-blank/pdfjs__bug1708041.pdf", 0, 8, false},
        {"scanned-blank/pdfjs__issue14847.pdf", 1, 8, true},
        {"scanned-blank/pdfjs__issue14847.pdf", 0, 8, false},
        {"scanned-blank/tika__testOCR.pdf", 0, 8, false},
        {"scanned-blank/pypdf__indirect-rotation-epson-scan.pdf", 0, 8, false},
        {"scanned-blank/pypdf__Seige_of_Vicksburg_Sample_OCR.pdf", 0, 8, false},
        // A scanned blank sheet: its specks vanish at one eighth, not at full size.
        {"scanned-blank/pdfcpu__blank-scan.pdf", 0, 8, true},
        {"scanned-blank/pdfcpu__blank-scan.pdf", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page + 1) + " at 1/" +
                     std::to_string(c.divisor));
        std::string path = testsupport::Fixture(c.file);
        if (path.empty())
            GTEST_SKIP() << "fixtures folder absent";
        host::PDDoc doc = Open(path);
        double ratio = WhiteRatio(doc, c.page, c.divisor);
        if (c.blank)
            EXPECT_EQ(ratio, 1.0);
        else
            EXPECT_LT(ratio, 1.0);
        PD::DocClose(doc);
    }
}

TEST_F(PageDrawTest, TheMatrixMapsPageSpaceToDevicePixelsAndTheClipHolds)
{
    SmallPdf pdf;
    // A black square at the page's lower-left corner, a grey one at its top right.
    pdf.AddPage("0 g 0 0 80 80 re f 0.5 g 532 712 80 80 re f", "<< >>", "/Rotate 90");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    {
        // One pixel per 8 points, page y = 0 on the bottom row; /Rotate is not applied.
        Canvas canvas(76, 99);
        host::ASFixedMatrix m = Matrix(0.125, 0, 0, -0.125, 0, 99);
        PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, nullptr, nullptr);
        EXPECT_EQ(canvas.Pixel(2, 97), RGB(0, 0, 0));
        EXPECT_EQ(canvas.Pixel(12, 97), RGB(255, 255, 255));
        COLORREF grey = canvas.Pixel(73, 2);
        EXPECT_NEAR(GetRValue(grey), 128, 2);
        EXPECT_EQ(canvas.Pixel(40, 50), RGB(255, 255, 255));
    }
    {
        // Outside the clip the bitmap keeps what it had.
        Canvas canvas(76, 99, RGB(0, 255, 0));
        IntersectClipRect(canvas.Dc(), 0, 50, 76, 99);
        RECT whole{0, 50, 76, 99};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(canvas.Dc(), &whole, white);
        DeleteObject(white);
        host::ASFixedMatrix m = Matrix(0.125, 0, 0, -0.125, 0, 99);
        PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, nullptr, nullptr);
        EXPECT_EQ(canvas.Pixel(2, 97), RGB(0, 0, 0));
        SelectClipRgn(canvas.Dc(), nullptr);
        EXPECT_EQ(canvas.Pixel(73, 2), RGB(0, 255, 0));
    }
    {
        // A cancel procedure that answers yes leaves the bitmap alone.
        Canvas canvas(76, 99);
        host::ASFixedMatrix m = Matrix(0.125, 0, 0, -0.125, 0, 99);
        PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, [](void*) { return true; }, nullptr);
        EXPECT_EQ(canvas.Pixel(2, 97), RGB(255, 255, 255));
    }
    PD::PageRelease(page);
    PD::DocClose(doc);
}

TEST_F(PageDrawTest, PlainBitmapsAndBadDeviceContexts)
{
    SmallPdf pdf;
    pdf.AddPage("0 g 0 0 612 792 re f");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    host::ASFixedMatrix m = Matrix(0.125, 0, 0, -0.125, 0, 99);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PD::PageDraw(page, nullptr, dc, nullptr, &m, 0, nullptr, nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_THROW(PD::PageDraw(page, nullptr, dc, nullptr, &m, 0, nullptr, nullptr), host::HostError);
    EXPECT_THROW(PD::PageDraw(page, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr), host::HostError);
    PD::PageRelease(page);
    PD::DocClose(doc);
}

}  // namespace
