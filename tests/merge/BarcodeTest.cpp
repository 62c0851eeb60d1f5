/*
 * Draws barcodes on real PDF pages and judges them from outside. DrawOnNewPage makes a one-page
 * file, draws the symbol and saves it; RenderPart turns the page into a grey image with pdftoppm,
 * which a decoder program reads back or CRender measures by its dark pixels. Other tests cover
 * storing a barcode in a cabinet and refusing text that cannot be encoded. Locations count y
 * upwards from the bottom of the page but images count it downwards from the top, so on these
 * pages of 792 points a location y appears at 792 - y.
 */
#include "Barcode.h"

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "PdfKitTestBase.h"

#include "host/Host.h"

#include <cstdio>
#include <string>

namespace {

namespace AX = host::ASExtra;
using testsupport::HasTool;
using testsupport::RunCommand;
using testsupport::ShellQuote;

// Page 1 drawn by pdftoppm in grey at 144 dpi: two pixels a point, y from
// the top of the page.
struct CRender {
    // Both sizes stay 0 when no image could be read, so the tests assert a width above 0 before
    // they ask about single pixels.
    int width = 0;
    int height = 0;
    std::string pixels;

    // One byte a pixel, row after row. The position is not checked, so it must lie inside the
    // image. The cast matters where char is signed: a light pixel of 200 would otherwise be
    // negative and count as dark.
    bool Dark(int x, int y) const
    {
        return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 128;
    }

    // The box of the dark pixels inside the window, in points from the
    // top-left corner: left, top, right, bottom.
    std::vector<double> DarkBox(int fromX, int fromY, int toX, int toY) const
    {
        // Starts with the edges swapped, so that the first dark pixel sets all four. A window
        // without dark pixels returns them swapped, left beyond right, which no expected box
        // matches.
        int left = toX, top = toY, right = fromX, bottom = fromY;
        for (int y = fromY; y < toY; ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (!Dark(x, y))
                    continue;
                left = std::min(left, x);
                // Right and bottom lie one past the last dark pixel. Dark columns 199 to 388
                // therefore give 99.5 and 194.5 points, a width of 95.
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
        // Halves are exact in a double, so the tests can compare the box with plain equality.
        return {left / 2.0, top / 2.0, right / 2.0, bottom / 2.0};
    }
};

// Renders the part of page 1 from (left, top) points, y from the top of the
// page, at two pixels a point into prefix.pgm; an empty size renders the
// whole page.
std::string RenderPart(const std::string& pdf, const std::string& prefix, int left = 0, int top = 0, int width = 0,
                       int height = 0)
{
    std::string crop;
    // pdftoppm takes the crop in pixels, hence the factor of two: left 0, top 702, width 420 and
    // height 90 become -x 0 -y 1404 -W 840 -H 180. The width alone decides whether there is a
    // crop.
    if (width > 0)
        crop = " -x " + std::to_string(2 * left) + " -y " + std::to_string(2 * top) + " -W " +
               std::to_string(2 * width) + " -H " + std::to_string(2 * height);
    // With -singlefile the tool adds no page number to the name, so the result is found at
    // prefix.pgm.
    RunCommand("pdftoppm -r 144 -gray -singlefile" + crop + " " + ShellQuote(pdf) + " " + ShellQuote(prefix));
    return prefix + ".pgm";
}

CRender RenderPage(const std::string& pdf, const std::string& prefix)
{
    CRender render;
    const std::string pgm = testsupport::ReadFile(RenderPart(pdf, prefix));
    int maxValue = 0;
    int headerLength = 0;
    // %n is not counted in the result, so 3 means that all three numbers were read. The one
    // whitespace byte after the largest grey value still belongs to the header, hence the + 1.
    // Text that does not start with P5 leaves the width at 0 and the pixels empty.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &render.width, &render.height, &maxValue, &headerLength) == 3)
        render.pixels = pgm.substr(static_cast<size_t>(headerLength) + 1);
    return render;
}

host::ASFixed Pt(double points)
{
    // 16.16 fixed point, with the fraction beyond it cut off: 100.5 becomes 6586368 exactly, 100.4
    // becomes 6579814.
    return static_cast<host::ASFixed>(points * 65536);
}

class BarcodeTest : public PdfKitTestBase {
protected:
    // Draws the barcode on the one page of a new file and saves it under
    // the name; the drawing's answer and message go to drawn and error.
    std::string DrawOnNewPage(const CBarcode& barcode, const std::string& name, bool& drawn, CString& error)
    {
        const std::string in = MakePdf(name + ".in.pdf", 1);
        CAcrobatDoc doc;
        EXPECT_TRUE(doc.OpenPath(in.c_str()));
        CAcrobatPage page;
        EXPECT_TRUE(doc.AcquirePage(page, 0));
        drawn = barcode.Draw(page, &error);
        page.Detach();
        const std::string out = m_dir.File(name);
        EXPECT_TRUE(doc.Save(out.c_str()));
        return out;
    }

    // For symbols that must succeed: a refusal fails the test and shows the drawing's message.
    std::string DrawOnNewPage(const CBarcode& barcode, const std::string& name)
    {
        bool drawn = false;
        CString error;
        const std::string out = DrawOnNewPage(barcode, name, drawn, error);
        EXPECT_TRUE(drawn) << error;
        return out;
    }

    // The tests search the result for the /BARCODE and /BARCODE_PDF417 markers; the tool's own
    // messages are dropped.
    std::string PageContent(const std::string& pdf)
    {
        return RunCommand("mutool show -b " + ShellQuote(pdf) + " pages/1/Contents 2>/dev/null");
    }

    static CBarcode Make(int type, const std::string& text)
    {
        CBarcode barcode;
        barcode.m_nType = type;
        // The size is passed along because the PDF417 test uses all byte values, and a NUL would
        // otherwise end the text.
        barcode.m_strBarcodeText = CString(text.c_str(), static_cast<int>(text.size()));
        return barcode;
    }
};

TEST_F(BarcodeTest, DefaultsAndCabinetForm)
{
    CBarcode barcode;
    EXPECT_EQ(barcode.m_strBarcodeText, "NO DATA");
    EXPECT_EQ(barcode.m_nType, CBarcode::kPDF417);
    EXPECT_EQ(barcode.m_rectLocation, Rect(10, 72, 144, 10));

    barcode.m_nType = CBarcode::kCode128;
    barcode.m_strBarcodeText = "Cover 7";
    // The order is left, top, right, bottom, with top the larger y: 700 is what the cabinet must
    // hold under "Top".
    barcode.m_rectLocation = Rect(36, 700, 300, 650);
    host::ASCab parent = AX::CabNew();
    ASSERT_TRUE(barcode.SaveToCab("Barcode", parent));
    host::ASCab stored = AX::CabGetCab(parent, "Barcode");
    ASSERT_FALSE(host::IsNull(stored));
    EXPECT_EQ(AX::CabGetInt(stored, "Type", -1), CBarcode::kCode128);
    EXPECT_EQ(AX::CabValueType(stored, "BarcodeText"), host::kCabText);
    EXPECT_DOUBLE_EQ(AX::CabGetDouble(AX::CabGetCab(stored, "Location"), "Top", 0), 700.0);

    CBarcode loaded;
    // Neither the default nor the stored location, so the comparison after loading can only
    // succeed if the location was really read.
    loaded.m_rectLocation = Rect(1, 2, 3, 4);
    ASSERT_TRUE(loaded.LoadFromCab("Barcode", parent));
    EXPECT_EQ(loaded.m_nType, CBarcode::kCode128);
    EXPECT_EQ(loaded.m_strBarcodeText, "Cover 7");
    EXPECT_EQ(loaded.m_rectLocation, Rect(36, 700, 300, 650));

    // No sub-cabinet: nothing changes.
    EXPECT_FALSE(loaded.LoadFromCab("Other", parent));
    EXPECT_EQ(loaded.m_strBarcodeText, "Cover 7");

    // An empty sub-cabinet: PDF417, no text, the location kept.
    AX::CabPutCab(parent, "Empty", AX::CabNew());
    ASSERT_TRUE(loaded.LoadFromCab("Empty", parent));
    EXPECT_EQ(loaded.m_nType, CBarcode::kPDF417);
    EXPECT_TRUE(loaded.m_strBarcodeText.IsEmpty());
    EXPECT_EQ(loaded.m_rectLocation, Rect(36, 700, 300, 650));
    AX::CabDestroy(parent);

    CBarcode copy = barcode;
    EXPECT_EQ(copy.m_strBarcodeText, "Cover 7");
    EXPECT_EQ(copy.m_rectLocation, barcode.m_rectLocation);
}

TEST_F(BarcodeTest, LinearSymbolsDecodeToTheirText)
{
    // The decoder is an outside program, so its absence skips the test and does not fail it.
    if (!HasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    struct {
        int type;
        // Where a byte escape comes before digits or letters from A to F, the literal is split in
        // two, as a hex escape would otherwise swallow them: "\xc8" "AB" is three bytes.
        std::string text;
        // What the scanner reads can differ from the text. Code 39 raises letters to upper case,
        // and the bytes \xc7 and \xc8 do not come back. EAN-13 pads with zeros on the right and
        // works out the last digit itself. For 123456789012, the odd places add up to 26 and the
        // even ones to 22, and 26 + 3 * 22 = 92 needs 8 to reach 100. "12345" becomes 123450000000
        // plus 3, and a wrong thirteenth digit is replaced, 0 by 7.
        std::string decoded;
    } cases[] = {
        {CBarcode::kCode39, "abc-123", "ABC-123"},
        {CBarcode::kCode39, "COVER 7/12 $+%.", "COVER 7/12 $+%."},
        {CBarcode::kCode93, "Merge: page 7 of 12", "Merge: page 7 of 12"},
        {CBarcode::kCode128, "Cover-7 x", "Cover-7 x"},
        {CBarcode::kCode128, "\xc7" "123456\xc8" "AB", "123456AB"},
        {CBarcode::kEAN13, "123456789012", "1234567890128"},
        {CBarcode::kEAN13, "12345", "1234500000003"},
        {CBarcode::kEAN13, "5901234123450", "5901234123457"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "linear" + std::to_string(++n);
        const std::string pdf = DrawOnNewPage(Make(c.type, c.text), name + ".pdf");
        // The bottom-left corner of the page, where the symbol stands.
        const std::string image = RenderPart(pdf, m_dir.File(name), 0, 702, 420, 90);
        // The crop shows page y from 90 down to 0, which takes in the default location between 72
        // and 10.
        const std::string decoded = RunCommand("zbarimg --raw -q " + ShellQuote(image));
        // The newline is the one zbarimg puts after a result, so a second symbol found in the
        // image would fail the comparison too.
        EXPECT_EQ(decoded, c.decoded + "\n") << "type " << c.type << " " << c.text;
    }
}

TEST_F(BarcodeTest, Pdf417DecodesToItsBytes)
{
    if (!HasTool("ZXingReader"))
        GTEST_SKIP() << "ZXingReader (zxing-cpp-tools) is not installed";
    std::string bytes;
    // Counts down with an int, since an unsigned char is never below 0 and the loop would not end.
    for (int b = 255; b >= 0; --b)
        bytes += static_cast<char>(b);
    std::string prose;
    while (prose.size() < 1000)
        prose += "Chapter " + std::to_string(prose.size()) + ": the merged pages, [copy] ~ {draft}; ";
    // The cases differ in the kind of bytes they hold: plain capitals, mixed text with UTF-8 and
    // control characters, every byte value once, a long run of digits, and prose that keeps
    // switching between letters, digits and punctuation.
    const std::string cases[] = {
        "NO DATA",
        "PDF417 cover: 1234567890123456 M\xc3\xbcller & S\xc3\xb6hne, total $1,234.56\t(copy)\r\n",
        bytes,
        std::string(2710, '7'),
        prose,
    };
    int n = 0;
    for (const std::string& text : cases) {
        const std::string name = "pdf417-" + std::to_string(++n);
        CBarcode barcode = Make(CBarcode::kPDF417, text);
        // Below the page's own text.
        barcode.m_rectLocation = Rect(20, 600, 592, 20);
        const std::string pdf = DrawOnNewPage(barcode, name + ".pdf");
        const std::string image = RenderPart(pdf, m_dir.File(name), 0, 180, 612, 320);
        // The crop starts at page y 612, 12 points above the symbol's top at 600, and ends at 292.
        // The decoder's output is compared without a newline, byte for byte.
        const std::string decoded = RunCommand("ZXingReader -bytes -format PDF417 " + ShellQuote(image));
        EXPECT_EQ(decoded, text) << "case " << n;
    }
}

TEST_F(BarcodeTest, SymbolsSitAtTheRoundedLocationWithoutQuietZone)
{
    // EAN-13: 95 one-point lines from bottom to top, each centred on its
    // module's left edge, with round caps half a point beyond the ends.
    CBarcode ean = Make(CBarcode::kEAN13, "123456789012");
    // Left 100.4 rounds down to 100 and top 300.5 up to 301, while bottom 250 stays. Half a line
    // width puts the left edge at 99.5, and the round caps stretch the height to 301.5 and 249.5.
    ean.m_rectLocation.left = Pt(100.4);
    ean.m_rectLocation.top = Pt(300.5);
    ean.m_rectLocation.bottom = Pt(250);
    // Only one point is left between left and right, yet the symbol must still be 95 points wide:
    // the right edge does not squeeze it.
    ean.m_rectLocation.right = Pt(101);
    const std::string linear = DrawOnNewPage(ean, "ean.pdf");
    EXPECT_NE(PageContent(linear).find("/BARCODE"), std::string::npos);
    const CRender eanRender = RenderPage(linear, m_dir.File("ean"));
    ASSERT_GT(eanRender.width, 0);
    // The window starts at pixel row 200, 100 points down, to keep out the page's own text.
    EXPECT_EQ(eanRender.DarkBox(0, 200, eanRender.width, eanRender.height),
              (std::vector<double>{99.5, 792 - 301.5, 99.5 + 95, 792 - 249.5}));

    // PDF417: one column of 13 rows, 86 by 39 points hanging from the
    // top-left corner; every row starts with the start pattern's 8 bars.
    CBarcode pdf417;
    // 10.5 rounds up to 11. The top stays at the default 72, so the symbol begins 792 - 72 = 720
    // points from the top of the page.
    pdf417.m_rectLocation.left = Pt(10.5);
    const std::string twoD = DrawOnNewPage(pdf417, "pdf417.pdf");
    EXPECT_NE(PageContent(twoD).find("/BARCODE_PDF417"), std::string::npos);
    const CRender render = RenderPage(twoD, m_dir.File("pdf417"));
    ASSERT_GT(render.width, 0);
    EXPECT_EQ(render.DarkBox(0, 1000, render.width, render.height),
              (std::vector<double>{11, 792 - 72, 11 + 86, 792 - 72 + 39}));
    for (int row = 0; row < 13; ++row) {
        // Each row is 3 points high, and the + 1 lands inside it, away from its edges: row 0 is
        // probed at pixel 1442, row 12 at 1514.
        const int y = (720 + 3 * row + 1) * 2;
        // The first bar runs from 11 to 19 points, which is pixel columns 22 to 37; column 38 must
        // be light again.
        EXPECT_TRUE(render.Dark(22, y) && render.Dark(37, y) && !render.Dark(38, y)) << "row " << row;
    }
}

TEST_F(BarcodeTest, TextThatCannotBeEncodedDrawsNothing)
{
    // An invalid character is named with its place counted from 1, so the "_" in "a_b" is
    // character 2. Type 9 has no symbol of its own and is reported as a linear one.
    struct {
        int type;
        std::string text;
        std::string message;
    } cases[] = {
        {CBarcode::kCode39, "a_b", "Code 39 cannot encode \"_\" (character 2)"},
        {CBarcode::kCode128, "A\xcc" "B", "it stands for a start or stop code"},
        {CBarcode::kEAN13, "", "the barcode text is empty"},
        {CBarcode::kPDF417, "", "the barcode text is empty"},
        {CBarcode::kPDF417, std::string(5421, 'x'), "the PDF417 barcode cannot hold the text of 5421 bytes"},
        {9, "123", "unknown linear barcode type 9"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const CBarcode barcode = Make(c.type, c.text);
        CString reason;
        EXPECT_FALSE(barcode.CanEncode(reason));
        EXPECT_NE(std::string(reason).find(c.message), std::string::npos) << reason;

        // Starts as true, so the false expected below must have come from Draw.
        bool drawn = true;
        CString error;
        const std::string pdf = DrawOnNewPage(barcode, "bad" + std::to_string(++n) + ".pdf", drawn, error);
        EXPECT_FALSE(drawn) << c.text;
        // Draw must give the very message CanEncode gave, so a caller who asks first sees the same
        // reason.
        EXPECT_EQ(error, reason);
        // The refused symbol must leave no marker behind either; the page is still saved.
        EXPECT_EQ(PageContent(pdf).find("BARCODE"), std::string::npos) << c.text;
    }
    CString none;
    // A barcode nobody has filled in holds "NO DATA", which must itself be encodable.
    EXPECT_TRUE(CBarcode().CanEncode(none)) << none;
}

}  // namespace
