/*
 * Checks how the share of white on a page is measured, and how blank pages and nearly blank scans
 * are told from pages with marks. Each helper acquires the page in a wrapper of its own, so one
 * measurement leaves no state for the next. Generated pages pin the arithmetic to exact pixel
 * counts, while fixture scans check the yes or no answers. ShiftPage then moves a page's boxes and
 * content together, and the same answers are expected again, because the measurement must not
 * depend on where the boxes start.
 */
#include "AcrobatPage.h"

#include "PageContentTestBase.h"

namespace {

class AcrobatPageWhiteRatioTest : public PageContentTestBase {
protected:
    double Ratio(int pageIndex)
    {
        CAcrobatPage page;
        EXPECT_TRUE(m_doc.AcquirePage(page, pageIndex));
        // Starts at a value no share can have, so a call that leaves it unset shows up in the
        // comparison.
        double ratio = -1;
        EXPECT_TRUE(page.GetWhiteRatio(ratio));
        return ratio;
    }
    bool IsBlank(int pageIndex)
    {
        CAcrobatPage page;
        EXPECT_TRUE(m_doc.AcquirePage(page, pageIndex));
        return page.IsBlankPage();
    }
    bool IsBlankImage(int pageIndex, double tolerance)
    {
        CAcrobatPage page;
        EXPECT_TRUE(m_doc.AcquirePage(page, pageIndex));
        return page.IsBlankImagePage(tolerance);
    }

    // Moves the page's media box, crop box and content by (dx, dy) points:
    // the page looks the same, but its boxes no longer start at 0, 0.
    void ShiftPage(int pageIndex, double dx, double dy)
    {
        CAcrobatPage page;
        ASSERT_TRUE(m_doc.AcquirePage(page, pageIndex));
        host::ASFixedRect media, crop;
        page.GetMediaBox(media);
        page.GetCropBox(crop);
        // Converts points to 16.16 fixed point: 500 points become 500 * 65536 = 32768000.
        const host::ASFixed fdx = static_cast<host::ASFixed>(dx * 65536);
        const host::ASFixed fdy = static_cast<host::ASFixed>(dy * 65536);
        for (host::ASFixedRect* box : {&media, &crop}) {
            box->left += fdx;
            box->right += fdx;
            box->top += fdy;
            box->bottom += fdy;
        }
        host::PDModel::PageSetMediaBox(page.GetPage(), &media);
        page.SetCropBox(crop);

        host::CosObj dict = host::PDModel::PageCosObj(page.GetPage());
        host::CosDoc cosDoc = host::Cos::ObjCosDoc(dict);
        const host::ASAtom contentsKey = Atom("Contents");
        host::CosObj contents = host::Cos::DictGet(dict, contentsKey);
        // The cm operator translates everything drawn after it, and q is paired with the Q in the
        // closing stream, so the shift ends with the page content. The newlines keep these
        // operators from running into the neighbouring streams.
        const std::string before = "q 1 0 0 1 " + std::to_string(dx) + " " + std::to_string(dy) + " cm\n";
        const std::string after = "\nQ\n";
        host::CosObj wrapped = host::Cos::NewArray(cosDoc, false, 3);
        int32_t n = 0;
        host::Cos::ArrayPut(wrapped, n++, host::Cos::NewStream(cosDoc, before.data(), static_cast<int32_t>(before.size()),
                                                               host::Cos::NullObj()));
        // Contents may be one stream or an array of streams. An array is copied item by item,
        // because nesting it whole would put an array where a stream is expected. A page with
        // neither gets just the opening and closing streams.
        if (host::Cos::ObjType(contents) == host::kCosArray) {
            for (int32_t i = 0; i < host::Cos::ArrayLength(contents); ++i)
                host::Cos::ArrayPut(wrapped, n++, host::Cos::ArrayGet(contents, i));
        } else if (host::Cos::ObjType(contents) == host::kCosStream) {
            host::Cos::ArrayPut(wrapped, n++, contents);
        }
        host::Cos::ArrayPut(wrapped, n++, host::Cos::NewStream(cosDoc, after.data(), static_cast<int32_t>(after.size()),
                                                               host::Cos::NullObj()));
        host::Cos::DictPut(dict, contentsKey, wrapped);
        // The dictionary was changed directly, so the library has to be told; otherwise a later
        // measurement could use content it had already read.
        host::PDModel::PageContentsChanged(page.GetPage());
    }
};

TEST_F(AcrobatPageWhiteRatioTest, MeasuresOnAnEighthSizedBitmap)
{
    SmallPdf pdf;
    pdf.AddPage("");                                          // no marks
    pdf.AddPage("0 g 0 0 612 792 re f");                      // all black
    // 7 points at one eighth scale give a single pixel, which is both the last row and the last
    // column. No pixel is tested, so this fully black page is expected to measure 1.0.
    pdf.AddPage("0 g 0 0 7 7 re f", "<< >>", "", "[0 0 7 7]");  // a 1 x 1 bitmap
    pdf.AddPage("1 1 0 rg 0 0 612 792 re f");                 // red and green at full
    pdf.AddPage("0 g 0 0 612 792 re f", "<< >>", "/CropBox [0 0 306 396]");
    Open(pdf);

    EXPECT_EQ(Ratio(0), 1.0);
    EXPECT_TRUE(IsBlank(0));

    // Letter: 76 x 99 pixels, the last row and column never tested.
    const double black = Ratio(1);
    // 612 / 8 = 76.5 gives 76 columns and 792 / 8 gives 99 rows. Only 75 x 98 = 7350 of the 7524
    // pixels are tested and found black, so even an all black page keeps a ratio of about 0.023.
    // That is why the tolerance of 0.05 below accepts it as a blank image and 0.01 does not.
    EXPECT_NEAR(black, 1.0 - (98.0 * 75.0) / (76.0 * 99.0), 1e-9);
    EXPECT_FALSE(IsBlank(1));
    EXPECT_TRUE(IsBlankImage(1, 0.05));
    EXPECT_FALSE(IsBlankImage(1, 0.01));

    EXPECT_EQ(Ratio(2), 1.0);
    // Yellow counts as white here: full red and green are enough, whatever blue is.
    EXPECT_EQ(Ratio(3), 1.0);

    // The crop box limits the tested pixels; the divisor stays the bitmap.
    EXPECT_NEAR(Ratio(4), 1.0 - (49.0 * 38.0) / (76.0 * 99.0), 1e-9);
}

TEST_F(AcrobatPageWhiteRatioTest, NoPageMeasuresNothing)
{
    CAcrobatPage page;
    double ratio = 0.5;
    EXPECT_FALSE(page.GetWhiteRatio(ratio));
    // The ratio is overwritten with 1.0 even on failure. By itself that would look like a blank
    // page, so callers must check the return value, and IsBlankPage has to answer false here.
    EXPECT_EQ(ratio, 1.0);
    EXPECT_FALSE(page.IsBlankPage());
}

// A page whose media box does not start at 0, 0 is drawn from its own
// origin: its marks land on the bitmap.
TEST_F(AcrobatPageWhiteRatioTest, AMediaBoxAwayFromTheOriginIsMeasured)
{
    SmallPdf pdf;
    pdf.AddPage("0 g 1000 2000 612 792 re f", "<< >>", "", "[1000 2000 1612 2792]");
    // The black area is half the width and half the height, about a quarter of the page, so the
    // ratio should be near 0.75. The loose bounds below leave room for edge pixels.
    pdf.AddPage("0 g 1000 2000 306 396 re f", "<< >>", "", "[1000 2000 1612 2792]");
    pdf.AddPage("", "<< >>", "", "[-300 -400 312 392]");
    Open(pdf);
    EXPECT_NEAR(Ratio(0), 1.0 - (98.0 * 75.0) / (76.0 * 99.0), 1e-9);
    EXPECT_FALSE(IsBlank(0));
    const double quarter = Ratio(1);
    EXPECT_GT(quarter, 0.7);
    EXPECT_LT(quarter, 0.8);
    EXPECT_TRUE(IsBlank(2));
}

// One page of a fixture file with its expected answers. The index is zero-based, while the trace
// message prints it plus one.
struct FixturePage {
    const char* file;
    int pageIndex;
    bool blank;       // IsBlankPage
    bool blankImage;  // IsBlankImagePage with the tolerance below
};

// A blank-image threshold of 5 (in ten-thousandths, as the split stores it).
const double kImageTolerance = 0.0005;

const FixturePage kFixturePages[] = {
    {"scanned-blank/pdfjs__bug1708041.pdf", 0, false, false},
    {"scanned-blank/pdfjs__bug1708041.pdf", 1, true, true},
    {"scanned-blank/pdfjs__bug1708041.pdf", 4, true, true},
    {"scanned-blank/pdfjs__bug1708041.pdf", 5, false, false},
    {"scanned-blank/pdfjs__issue14847.pdf", 1, true, true},
    {"scanned-blank/pdfjs__issue14847.pdf", 2, false, false},
    {"scanned-blank/pdfium__about_blank.pdf", 0, true, true},
    {"scanned-blank/pdfcpu__blank-scan.pdf", 0, true, true},
    {"scanned-blank/tika__testOCR.pdf", 0, false, false},
    {"scanned-blank/pypdf__indirect-rotation-epson-scan.pdf", 0, false, false},
};

// Blank pages, blank scans and pages with marks are told apart, also once
// the page's boxes are moved away from the origin.
TEST_F(AcrobatPageWhiteRatioTest, FixturePagesAreToldApart)
{
    MORVANTIS_REQUIRE_FIXTURE(folder, "scanned-blank");
    for (const FixturePage& entry : kFixturePages) {
        SCOPED_TRACE(std::string(entry.file) + " page " + std::to_string(entry.pageIndex + 1));
        const std::string path = testsupport::Fixture(entry.file);
        ASSERT_TRUE(m_doc.OpenPath(path.c_str()));
        // Measured before the shift, to serve as the reference for the second round and as the
        // detail in failure messages.
        const double ratio = Ratio(entry.pageIndex);
        EXPECT_EQ(IsBlank(entry.pageIndex), entry.blank) << "ratio " << ratio;
        EXPECT_EQ(IsBlankImage(entry.pageIndex, kImageTolerance), entry.blankImage) << "ratio " << ratio;

        ShiftPage(entry.pageIndex, 500, -300);
        // Moving the boxes can change how edges fall on pixels, so the ratios need only agree
        // within 0.01. The blank answers below must not change at all.
        EXPECT_NEAR(Ratio(entry.pageIndex), ratio, 0.01);
        EXPECT_EQ(IsBlank(entry.pageIndex), entry.blank);
        EXPECT_EQ(IsBlankImage(entry.pageIndex, kImageTolerance), entry.blankImage);
        // The shift exists only in the open document. Closing it lets the next entry start from
        // its file, even when that is the same file as before.
        m_doc.Close();
    }
}

}  // namespace
