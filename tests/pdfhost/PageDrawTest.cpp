#include "PdeTestBase.h"
#include "ScopedEnv.h"

#include "pdfhost/Cancel.h"
#include "pdfhost/PageAhead.h"
#include "win32/Gdi.h"

#include <cmath>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>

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
            m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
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
        std::vector<unsigned char> Bytes() const
        {
            const auto* bytes = static_cast<const unsigned char*>(m_bits);
            return std::vector<unsigned char>(bytes, bytes + static_cast<size_t>(m_width) * m_height * 4);
        }

    private:
        int m_width;
        int m_height;
        void* m_bits = nullptr;
        HBITMAP m_bitmap;
        HDC m_dc;
        HGDIOBJ m_old;
    };

    // A document whose pages differ: a black band, text, a stroked path and
    // (on every third page) a grey image, each placed by the page's number.
    // Each page links to the next page by its number and to the first by its
    // dictionary (the engine reads links as it loads a page; drawing leaves
    // them out).
    static SmallPdf Book(int pages, const std::string& word = "Page")
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray"
                                  " /BitsPerComponent 8",
                                  std::string("\x00\x40\x80\xC0\x40\x80\xC0\xFF\x80\xC0\xFF\x00\xC0\xFF\x00\x40", 16));
        // A page is its content stream, then its dictionary.
        const int firstPage = pdf.NextNumber() + 1;
        for (int i = 0; i < pages; ++i) {
            std::string y = std::to_string(100 + 37 * i);
            std::string content = "0 g 40 " + y + " 500 30 re f BT /F1 " + std::to_string(24 + i) + " Tf 60 " +
                                  std::to_string(500 - 11 * i) + " Td (" + word + " " + std::to_string(i + 1) +
                                  ") Tj ET 3 w 0.2 0.4 0.8 RG 50 50 m " + std::to_string(300 + 20 * i) + " 700 l S";
            if (i % 3 == 0)
                content += " q 120 0 0 120 " + std::to_string(300 + 10 * i) + " 600 cm /Im1 Do Q";
            const std::string links = "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 40 40] /Dest [" +
                                      std::to_string((i + 1) % pages) +
                                      " /Fit] >> << /Type /Annot /Subtype /Link /Rect [40 0 80 40] /Dest [" +
                                      SmallPdf::Ref(firstPage) + " /Fit] >>]";
            pdf.AddPage(content, "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> /XObject << /Im1 " +
                                     SmallPdf::Ref(image) + " >> >>", links);
        }
        return pdf;
    }

    // Draws pages of an open document one after the other at half size, each
    // into a fresh bitmap filled with its background (white unless named), as
    // a caller measuring page after page does; the bitmaps' bytes.
    static std::vector<std::vector<unsigned char>> DrawInTurn(host::PDDoc doc, int first, int last,
                                                       const std::map<int, COLORREF>& backgrounds = {})
    {
        std::vector<std::vector<unsigned char>> drawn;
        for (int i = first; i <= last; ++i) {
            host::PDPage page = PD::DocAcquirePage(doc, i);
            auto background = backgrounds.find(i);
            Canvas canvas(306, 396, background != backgrounds.end() ? background->second : RGB(255, 255, 255));
            host::ASFixedMatrix m = Matrix(0.5, 0, 0, -0.5, 0, 396);
            PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, nullptr, nullptr);
            PD::PageRelease(page);
            drawn.push_back(canvas.Bytes());
        }
        return drawn;
    }

    // The pages of the file drawn one after the other with no workers, as
    // DrawInTurn draws them.
    std::vector<std::vector<unsigned char>> DrawWithoutWorkers(const std::string& path, int first, int last)
    {
        ScopedEnv none("MORVANTIS_DRAW_THREADS", std::string("0"));
        host::PDDoc doc = Open(path);
        std::vector<std::vector<unsigned char>> drawn = DrawInTurn(doc, first, last);
        PD::DocClose(doc);
        return drawn;
    }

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

// Two quick pages, then two that take seconds to draw (a form of a
// thousand fills, drawn five hundred times).
SmallPdf QuickThenSlowPages()
{
    std::string fills;
    for (int i = 0; i < 1000; ++i)
        fills += std::to_string(i % 2) + " g " + std::to_string(i % 50) + " " + std::to_string(i % 70) +
                 " 500 700 re f\n";
    SmallPdf pdf;
    const int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]", fills);
    std::string slow;
    for (int i = 0; i < 500; ++i)
        slow += "q /F Do Q\n";
    for (int i = 0; i < 4; ++i)
        pdf.AddPage(i < 2 ? "0 g 40 100 500 30 re f" : slow, "<< /XObject << /F " + SmallPdf::Ref(form) + " >> >>");
    return pdf;
}

// A page that takes seconds to draw stops at the user's cancel when the
// call gives a cancel procedure: drawn on the host's thread, and drawn
// ahead on the workers for calls going through the pages in order.
TEST_F(PageDrawTest, TheUserCancelStopsASlowPageOnTheHostAndOnTheWorkers)
{
    const std::string path = m_dir.File("slow.pdf");
    QuickThenSlowPages().Write(path);
    void* client = nullptr;
    const host::HostCancelProc cancel = host::AcroView::AppCancelProc(&client);
    ASSERT_NE(cancel, nullptr);
    for (const char* workers : {"0", "2"}) {
        SCOPED_TRACE(std::string("workers: ") + workers);
        ScopedEnv threads("MORVANTIS_DRAW_THREADS", std::string(workers));
        pdfhost::ClearCancel();
        host::PDDoc doc = Open(path);
        auto draw = [&](int index) {
            host::PDPage page = PD::DocAcquirePage(doc, index);
            Canvas canvas(77, 99);
            host::ASFixedMatrix m = Matrix(0.125, 0, 0, -0.125, 0, 99);
            PD::PageDraw(page, nullptr, canvas.Dc(), nullptr, &m, 0, cancel, client);
            PD::PageRelease(page);
        };
        draw(0);
        draw(1);
        std::thread interrupt([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pdfhost::RequestCancel();
        });
        const auto start = std::chrono::steady_clock::now();
        draw(2);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        interrupt.join();
        EXPECT_LT(seconds, 1.5);
        PD::DocClose(doc);
        pdfhost::ClearCancel();
    }
}

TEST_F(PageDrawTest, PagesDrawnAheadOnWorkersMatchPagesDrawnInTurn)
{
    SmallPdf pdf = Book(14);
    const std::string path = m_dir.File("book.pdf");
    pdf.Write(path);
    // A page drawn over colour: the page drawn ahead on white must not be used.
    const std::map<int, COLORREF> backgrounds = {{7, RGB(250, 200, 0)}};
    std::vector<std::vector<unsigned char>> inTurn;
    {
        ScopedEnv none("MORVANTIS_DRAW_THREADS", std::string("0"));
        host::PDDoc doc = Open(path);
        inTurn = DrawInTurn(doc, 0, 13, backgrounds);
        PD::DocClose(doc);
        EXPECT_EQ(pdfhost::CurrentDrawAheadCounts().done, 0u);
    }
    ScopedEnv two("MORVANTIS_DRAW_THREADS", std::string("2"));
    host::PDDoc doc = Open(path);
    // Two pages in order hand pages 3 to 6 to the workers; they have time
    // to draw them.
    std::vector<std::vector<unsigned char>> ahead = DrawInTurn(doc, 0, 1, backgrounds);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (auto& bytes : DrawInTurn(doc, 2, 13, backgrounds))
        ahead.push_back(std::move(bytes));
    PD::DocClose(doc);
    ASSERT_EQ(ahead.size(), inTurn.size());
    for (size_t i = 0; i < ahead.size(); ++i)
        EXPECT_TRUE(ahead[i] == inTurn[i]) << "page " << i + 1;
    EXPECT_NE(inTurn[7], inTurn[8]);
    // Pages after the second are drawn ahead; the coloured one is not used.
    pdfhost::PageAheadCounts counts = pdfhost::CurrentDrawAheadCounts();
    EXPECT_GE(counts.used, 4u);
    EXPECT_LE(counts.used, 11u);
}

TEST_F(PageDrawTest, PagesDrawnAheadAfterTheirObjectsWereForgottenMatchPagesDrawnInTurn)
{
    // 150 pages under three nodes of the page tree, or all in one node: the
    // workers find each page through the host's map of the pages, forget
    // each page they draw, stop once the last page is drawn, and start again
    // with their own parses when the document is drawn a second time.
    struct Case {
        const char* tree;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"three nodes", {"--body-lines", "6"}},
        {"one node", {"--body-lines", "6", "--flat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const std::string path = m_dir.File("long.pdf");
        ASSERT_TRUE(testsupport::MakeSamplePdf(path, 150, c.options));
        const std::vector<std::vector<unsigned char>> inTurn = DrawWithoutWorkers(path, 0, 149);
        ScopedEnv two("MORVANTIS_DRAW_THREADS", std::string("2"));
        host::PDDoc doc = Open(path);
        const uint64_t before = pdfhost::CurrentDrawAheadCounts().used;
        for (int pass = 1; pass <= 2; ++pass) {
            std::vector<std::vector<unsigned char>> ahead = DrawInTurn(doc, 0, 148);
            EXPECT_EQ(pdfhost::CurrentDrawAheadCounts().workers, 2) << "pass " << pass;
            for (auto& bytes : DrawInTurn(doc, 149, 149))
                ahead.push_back(std::move(bytes));
            EXPECT_EQ(pdfhost::CurrentDrawAheadCounts().workers, 0) << "pass " << pass;
            ASSERT_EQ(ahead.size(), inTurn.size());
            for (size_t i = 0; i < ahead.size(); ++i)
                EXPECT_TRUE(ahead[i] == inTurn[i]) << "pass " << pass << ", page " << i + 1;
        }
        PD::DocClose(doc);
        EXPECT_GE(pdfhost::CurrentDrawAheadCounts().used, before + 100);
    }
}

TEST_F(PageDrawTest, ADocumentChangedSinceItWasOpenedDrawsWhatItHoldsNow)
{
    const std::string path = m_dir.File("book.pdf");
    Book(10).Write(path);
    const std::vector<std::vector<unsigned char>> original = DrawWithoutWorkers(path, 0, 9);
    ScopedEnv two("MORVANTIS_DRAW_THREADS", std::string("2"));
    struct Case {
        const char* change;
        std::function<void(host::PDDoc)> apply;
        bool beforeDrawing;
        // The pages expected at indexes 3, 4 and 5 after the change (-1: not
        // the original page of that index).
        int expected[3];
    };
    const Case cases[] = {
        {"page 4 deleted", [](host::PDDoc doc) { PD::DocDeletePages(doc, 3, 3, nullptr, nullptr); }, false, {4, 5, 6}},
        {"page 5's black band taken out",
         [](host::PDDoc doc) {
             HeldContent held(doc, 4);
             host::PDFEditWrite::ContentRemoveElement(held.Content(), 0);
             held.Commit();
         },
         false,
         {3, -1, 5}},
        // The document in memory is still the first file's.
        {"the file rewritten on disk", [&](host::PDDoc) { Book(10, "Other").Write(path); }, true, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Book(10).Write(path);
        host::PDDoc doc = Open(path);
        if (c.beforeDrawing)
            c.apply(doc);
        // In order: the following pages are handed to the workers, which
        // have time to draw them before the change.
        const uint64_t before = pdfhost::CurrentDrawAheadCounts().done;
        DrawInTurn(doc, 0, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (!c.beforeDrawing) {
            EXPECT_GE(pdfhost::CurrentDrawAheadCounts().done, before + 3);
            c.apply(doc);
        }
        std::vector<std::vector<unsigned char>> after = DrawInTurn(doc, 3, 5);
        for (int i = 0; i < 3; ++i) {
            if (c.expected[i] >= 0)
                EXPECT_TRUE(after[i] == original[c.expected[i]]) << "index " << i + 3;
            else
                EXPECT_FALSE(after[i] == original[i + 3]) << "index " << i + 3;
        }
        PD::DocClose(doc);
    }
}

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
