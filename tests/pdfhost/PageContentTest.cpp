/*
 * Checks that the host reads a page's content stream as typed elements with the right boxes,
 * clips, fonts and text, and that added content lands where it was placed. Small PDFs built in the
 * tests give boxes and widths that can be worked out by hand, while fixtures are tallied against
 * operators counted separately from mutool's output. Content is reached through a HeldContent in a
 * block of its own, which ends before the document is closed. Changes reach the page by Commit and
 * the file by Save, after which other tools or a second opening read them.
 */
#include "PdeTestBase.h"

#include "host/Cos.h"

#include <cmath>

namespace {

namespace ER = host::PDFEditRead;
namespace EW = host::PDFEditWrite;
namespace PD = host::PDModel;

class PageContentTest : public PdeTestBase {
protected:
    // A page with one element of every kind the stream can give, a clip and
    // an unknown operator.
    SmallPdf EveryKind()
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x80");
        int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0]",
                                 "0 0 10 10 re f");
        int shading = pdf.Add("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /BBox [0 0 50 40] "
                              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
        std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> /XObject << /Im1 " +
                                SmallPdf::Ref(image) + " /Fm1 " + SmallPdf::Ref(form) + " >> /Shading << /Sh1 " +
                                SmallPdf::Ref(shading) + " >> >>";
        pdf.AddPage("q 1 0 0 rg 0 0 100 100 re f Q\n"
                    "BT /F1 12 Tf 72 700 Td (Hello) Tj ET\n"
                    "q 10 10 200 200 re W n\n"
                    "100 0 0 100 50 50 cm /Im1 Do\n"
                    "Q\n"
                    "q 1 0 0 1 300 300 cm /Fm1 Do Q\n"
                    "q 20 0 0 20 400 100 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q\n"
                    "/Sh1 sh\n"
                    "/Span <</MCID 0>> BDC BT /F1 10 Tf 72 600 Td (In) Tj ET EMC\n"
                    "/Tag MP\n"
                    "12 34 xyz\n"
                    "0 0 m 10 10 l S\n",
                    resources);
        return pdf;
    }
};

// Decoded content of a page as mutool shows it (all its streams).
std::string OracleContent(const std::string& path, int pageNumber)
{
    // Finds the page's object number first, from a line such as "page 1 = 5 0 R", since the
    // content is then asked for by object.
    std::string pages = testsupport::RunCommand("mutool show " + testsupport::ShellQuote(path) + " pages 2>/dev/null");
    std::smatch match;
    std::regex pagePattern("page " + std::to_string(pageNumber) + " = ([0-9]+) 0 R");
    // A page that is not listed gives an empty text; the tally test refuses content without
    // painting operators, so it cannot pass by comparing zeros.
    if (!std::regex_search(pages, match, pagePattern))
        return std::string();
    std::string object = match[1];
    std::string contents = testsupport::RunCommand("mutool show " + testsupport::ShellQuote(path) + " " + object +
                                                   "/Contents 2>/dev/null | head -c 2000");
    // Contents may be one stream or an array of references. A stream, or anything without a
    // bracket, is fetched whole; an array goes on to be read piece by piece.
    if (contents.find("stream") != std::string::npos || contents.find('[') == std::string::npos)
        return testsupport::RunCommand("mutool show -b " + testsupport::ShellQuote(path) + " " + object +
                                       "/Contents 2>/dev/null");
    std::string all;
    std::regex refPattern("([0-9]+) 0 R");
    // The line feed after each stream keeps the last token of one apart from the first of the
    // next: a Q followed by a q would otherwise read as the single token Qq.
    for (auto it = std::sregex_iterator(contents.begin(), contents.end(), refPattern); it != std::sregex_iterator();
         ++it)
        all += testsupport::RunCommand("mutool show -b " + testsupport::ShellQuote(path) + " " +
                                       std::string((*it)[1]) + " 2>/dev/null") +
               "\n";
    return all;
}

// Operators of a content stream counted without the host: strings,
// comments and inline image data skipped, everything else split at blanks
// and delimiters.
std::map<std::string, int> CountOperators(const std::string& s)
{
    // Numbers and other bare operands are counted as well as operators; callers look up only the
    // operator names they need.
    std::map<std::string, int> counts;
    size_t i = 0;
    auto delimiter = [](char c) { return std::string("()<>[]{}/%").find(c) != std::string::npos; };
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0; };
    while (i < s.size()) {
        char c = s[i];
        if (blank(c)) {
            ++i;
        } else if (c == '%') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r')
                ++i;
        } else if (c == '(') {
            // The loop starts on the opening parenthesis, so depth is 1 inside the string. In
            // (a(b)c) it runs 1, 2, 1, 0 and stops at the last one. A backslash skips the byte
            // after it, so an escaped parenthesis does not count.
            int depth = 0;
            for (; i < s.size(); ++i) {
                if (s[i] == '\\') {
                    ++i;
                } else if (s[i] == '(') {
                    ++depth;
                } else if (s[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] != '<') {
            i = s.find('>', i);
            // Without a closing bracket the rest of the text is taken, so the scan still ends.
            i = i == std::string::npos ? s.size() : i + 1;
        } else if (c == '/') {
            // Names are skipped whole: the name /S would otherwise add to the operator S.
            ++i;
            while (i < s.size() && !blank(s[i]) && !delimiter(s[i]))
                ++i;
        } else if (delimiter(c)) {
            ++i;
        } else {
            size_t start = i;
            while (i < s.size() && !blank(s[i]) && !delimiter(s[i]))
                ++i;
            std::string token = s.substr(start, i - start);
            ++counts[token];
            if (token == "ID") {
                // Image data can hold any bytes, some of which would look like operators, so the
                // scan jumps past EI. The image has already been counted by its BI.
                size_t end = s.find("EI", i);
                i = end == std::string::npos ? s.size() : end + 2;
            }
        }
    }
    return counts;
}

TEST_F(PageContentTest, EveryKindOfElementIsReadWithItsPlaceAndClip)
{
    host::PDDoc doc = OpenSmall(EveryKind());
    {
        HeldContent held(doc, 0);
        host::PDEContent content = held.Content();
        // In stream order: path, text, image, form, inline image, shading, marked content, marked
        // point, path. The clipping path and the unknown xyz give no entry of their own, and the
        // text inside the marked content is not listed at this level.
        EXPECT_EQ(Types(content), (std::vector<int>{2, 1, 3, 4, 3, 16, 12, 13, 2}));

        // The image sits under its cm, clipped by the rectangle before it.
        host::PDEElement image = ER::ContentElement(content, 2);
        // An image fills the unit square, which the matrix 100 0 0 100 50 50 maps to 50 through
        // 150 both ways.
        host::ASFixedRect box;
        ER::ElementBBox(image, &box);
        EXPECT_DOUBLE_EQ(Fixed(box.left), 50);
        EXPECT_DOUBLE_EQ(Fixed(box.bottom), 50);
        EXPECT_DOUBLE_EQ(Fixed(box.right), 150);
        EXPECT_DOUBLE_EQ(Fixed(box.top), 150);
        host::PDEClip clip = ER::ElementClip(image);
        // A null buffer of size 0 asks only for the count; the second call fetches the element.
        ASSERT_EQ(ER::ClipElements(clip, nullptr, 0), 1);
        host::PDEElement clipPath;
        ER::ClipElements(clip, &clipPath, 1);
        EXPECT_EQ(ER::ElementType(clipPath), 2);
        ER::ElementBBox(clipPath, &box);
        // The clip rectangle starts at 10 and is 200 wide. It was set before the cm, so the
        // image's matrix must not change it.
        EXPECT_DOUBLE_EQ(Fixed(box.right), 210);
        // Nothing clips the first path; the form's box is its BBox by its matrix.
        EXPECT_EQ(ER::ClipElements(ER::ElementClip(ER::ContentElement(content, 0)), nullptr, 0), 0);
        // The BBox of 10 by 10 becomes 20 by 20 under the form's own matrix, and the cm moves it
        // by 300, so it reaches from 300 to 320.
        ER::ElementBBox(ER::ContentElement(content, 3), &box);
        EXPECT_DOUBLE_EQ(Fixed(box.left), 300);
        EXPECT_DOUBLE_EQ(Fixed(box.top), 320);
        // The shading has no path of its own; its box is the BBox of its dictionary, 50 by 40.
        ER::ElementBBox(ER::ContentElement(content, 5), &box);
        EXPECT_DOUBLE_EQ(Fixed(box.right), 50);
        EXPECT_DOUBLE_EQ(Fixed(box.top), 40);

        // The marked content holds its text and keeps its tag.
        host::PDEElement container = ER::ContentElement(content, 6);
        // The inner text belongs to the container's own content.
        EXPECT_EQ(Types(ER::ContainerContent(container)), (std::vector<int>{1}));

        // A text run: bytes, font, matrix and a box as wide as the metrics.
        host::PDEText text = ER::ContentElement(content, 1);
        ASSERT_EQ(ER::TextRunCount(text), 1);
        // The index test answers 0 for a run that exists and a negative number past the last one.
        EXPECT_EQ(ER::TextRunTest(text, 0), 0);
        EXPECT_LT(ER::TextRunTest(text, 1), 0);
        uint8_t bytes[16] = {};
        // With a null buffer the call gives the length alone, so a caller can size its buffer
        // first.
        ASSERT_EQ(ER::TextRunBytes(text, 1, 0, nullptr), 5);
        ER::TextRunBytes(text, 1, 0, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), "Hello");
        host::PDEFontAttrs attrs;
        ER::FontAttributes(ER::TextRunFont(text, 1, 0), &attrs);
        EXPECT_EQ(AtomText(attrs.name), "Helvetica");
        EXPECT_EQ(AtomText(attrs.encoding), "WinAnsiEncoding");
        host::ASFixedMatrix m;
        ER::TextRunMatrix(text, 1, 0, &m);
        EXPECT_DOUBLE_EQ(Fixed(m.h), 72);
        EXPECT_DOUBLE_EQ(Fixed(m.v), 700);
        ER::TextRunBBox(text, 1, 0, &box);
        // Widths of H, e, l, l and o in thousandths of the font size: 2278 * 12 / 1000 = 27.336.
        EXPECT_NEAR(Fixed(box.right) - Fixed(box.left), (722 + 556 + 222 + 222 + 556) * 12 / 1000.0, 1e-3);
        // The box reaches below the baseline by the font's descent: 700 - 2.484 = 697.516.
        EXPECT_NEAR(Fixed(box.bottom), 700 - 0.207 * 12, 1e-3);
    }
    PD::DocClose(doc);
}

TEST_F(PageContentTest, FixtureTalliesMatchTheirOperators)
{
    struct Case {
        const char* file;
        // Counted from 1, as mutool does; the host counts from 0, hence the - 1 when the content
        // is held.
        int page;
    };
    const Case cases[] = {
        {"links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf", 1},
        {"links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf", 5},
        {"scanned-blank/pypdf__indirect-rotation-epson-scan.pdf", 1},
        {"forms/qpdf__form-filled-by-acrobat.pdf", 1},
        {"large/samplefiles__GeoTopo-komprimiert.pdf", 20},
        {"stamps/pdfjs__comments.pdf", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page));
        std::string path = testsupport::Fixture(c.file);
        if (path.empty())
            GTEST_SKIP() << "fixtures folder absent";
        std::map<std::string, int> ops = CountOperators(OracleContent(path, c.page));
        ASSERT_GT(ops["BT"] + ops["Do"] + ops["f"] + ops["S"], 0);

        host::PDDoc doc = Open(path);
        std::map<int, int> tally;
        {
            HeldContent held(doc, c.page - 1);
            Tally(held.Content(), tally);
        }
        PD::DocClose(doc);
        int paints = 0;
        // The operators that fill or stroke a path. The operator n is left out because it ends a
        // path without painting it and so gives no path element.
        for (const char* op : {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*"})
            paints += ops[op];
        EXPECT_EQ(tally[host::kPDEText], ops["BT"]);
        EXPECT_EQ(tally[2], paints);
        EXPECT_EQ(tally[host::kPDEContainer], ops["BMC"] + ops["BDC"]);
        // Only the sum can be compared: Do draws whatever kind of object its name leads to, and
        // the operator alone does not tell which.
        EXPECT_EQ(tally[host::kPDEImage] + tally[host::kPDEForm] + tally[host::kPDEPostScript] + tally[6],
                  ops["Do"] + ops["BI"]);
        EXPECT_EQ(tally[host::kPDEShading], ops["sh"]);
    }
}

TEST_F(PageContentTest, UntouchedContentLeavesThePageAsItWas)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf");
    host::PDDoc doc = Open(path);
    host::CosObj before;
    {
        HeldContent held(doc, 0);
        before = host::Cos::DictGet(PD::PageCosObj(held.Page()), Atom("Contents"));
        // Makes sure that real content has been read before the commit, so the test does not pass
        // on an empty page.
        ASSERT_GT(ER::ContentCount(held.Content()), 10);
        // Reading an element's matrix and clip changes nothing.
        host::ASFixedMatrix m;
        ER::ElementMatrix(ER::ContentElement(held.Content(), 0), &m);
        // Commits although nothing was changed; the checks that follow expect neither a flag on
        // the document nor a new Contents object.
        held.Commit();
    }
    EXPECT_EQ(PD::DocFlags(doc) & 1u, 0u);
    {
        HeldContent held(doc, 0);
        // Compares with the object noted before the commit, so a rewritten stream would show even
        // if it drew the same page.
        EXPECT_TRUE(host::Cos::ObjEqual(host::Cos::DictGet(PD::PageCosObj(held.Page()), Atom("Contents")), before));
    }
    PD::DocClose(doc);
}

TEST_F(PageContentTest, AddedTextLandsWhereItWasPlacedWhateverStateTheStreamLeaves)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    // The stream scales by 2 and paints red without q/Q around it.
    pdf.AddPage("2 0 0 2 0 0 cm 1 0 0 rg BT /F1 12 Tf 10 10 Td (Old) Tj ET",
                "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDEFont helvetica = NewFont();
    // The font size and the position are both in the matrix: size 12 at 100, 500 in page units.
    host::PDEText after = NewText(helvetica, "Placed", Matrix(12, 0, 0, 12, 100, 500));
    host::PDEText before = NewText(helvetica, "Behind", Matrix(10, 0, 0, 10, 300, 300));
    {
        HeldContent held(doc, 0);
        // The old stream leaves a scale of 2 in force. Text simply appended after it would land at
        // 200, 1000 in double size and in red.
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, after);
        EW::ContentAddElement(held.Content(), host::kPDEBeforeFirst, before);
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{1, 1, 1}));
        held.Commit();
    }
    // The elements and the font were made by this test, which releases them itself once the block
    // that committed them has ended.
    ER::Release(after);
    ER::Release(before);
    ER::Release(helvetica);
    std::string out = m_dir.File("placed.pdf");
    Save(doc, out);
    PD::DocClose(doc);

    std::vector<Word> words = OracleWords(out, 1);
    const Word* placed = FindWord(words, "Placed");
    ASSERT_NE(placed, nullptr);
    // The metrics of the six letters add up to 3057, so at size 12 the word is 36.684 wide and
    // ends near 136.684.
    double width = (667 + 222 + 556 + 500 + 556 + 556) * 12 / 1000.0;
    EXPECT_NEAR(placed->xMin, 100, 0.5);
    EXPECT_NEAR(placed->xMax, 100 + width, 0.5);
    // The word list measures y downwards from the top of a page 792 high, so yMax is the lower
    // edge: 292 plus a descent of 2.484.
    EXPECT_NEAR(placed->yMax, 792 - 500 + 0.207 * 12, 0.5);
    const Word* behind = FindWord(words, "Behind");
    ASSERT_NE(behind, nullptr);
    EXPECT_NEAR(behind->xMin, 300, 0.5);
    const Word* old = FindWord(words, "Old");
    ASSERT_NE(old, nullptr);
    // The old text keeps its scaling: 10 in the stream is 20 on the page.
    EXPECT_NEAR(old->xMin, 20, 0.5);

    // Read back, the new text is first and last, the old one between.
    host::PDDoc reopened = Open(out);
    {
        HeldContent held(reopened, 0);
        EXPECT_EQ(Types(held.Content()), (std::vector<int>{1, 1, 1}));
        host::ASFixedMatrix m;
        // Index 2 is the text added last. Its matrix has to read back as it was given, not halved
        // or doubled by the scale in the old stream.
        ER::TextRunMatrix(ER::ContentElement(held.Content(), 2), 1, 0, &m);
        EXPECT_NEAR(Fixed(m.a), 12, 1e-4);
        EXPECT_NEAR(Fixed(m.h), 100, 1e-4);
    }
    PD::DocClose(reopened);
}

TEST_F(PageContentTest, MeasuredHelveticaWidthIsTheMetricSum)
{
    host::PDEFont font = NewFont();
    struct Case {
        const char* text;
        int metricSum;  // widths of the font's metrics, 1/1000 em
    };
    const Case cases[] = {
        {"Hello World", 722 + 556 + 222 + 222 + 556 + 278 + 944 + 556 + 333 + 222 + 556},
        {"A", 667},
        {"iiii", 4 * 222},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host::PDEText text = NewText(font, c.text, Matrix(10, 0, 0, 10, 0, 0));
        host::ASFixedRect box;
        ER::TextRunBBox(text, 1, 0, &box);
        // For "Hello World" the sum is 5167, which makes 51.67 at size 10. The empty text must
        // give a box of width 0 and no error.
        EXPECT_NEAR(Fixed(box.right) - Fixed(box.left), c.metricSum * 10 / 1000.0, 2e-4);
        ER::Release(text);
    }
    // Host text is UTF-8; the run keeps the WinAnsi code of each letter.
    host::PDEText cafe = NewText(font, "Caf\xC3\xA9", Matrix(10, 0, 0, 10, 0, 0));
    uint8_t bytes[8] = {};
    // Five bytes of UTF-8 become four codes, because the last letter takes two bytes in UTF-8 and
    // the single code 0xE9 in WinAnsi.
    ASSERT_EQ(ER::TextRunBytes(cafe, 1, 0, bytes), 4);
    EXPECT_EQ(bytes[3], 0xE9);
    host::ASFixedRect box;
    ER::TextRunBBox(cafe, 1, 0, &box);
    // The accented letter has the width of a plain e, 556, so the sum is 2112 and the width 21.12.
    EXPECT_NEAR(Fixed(box.right) - Fixed(box.left), (722 + 556 + 278 + 556) * 10 / 1000.0, 2e-4);
    ER::Release(cafe);

    host::PDEFontAttrs attrs;
    ER::FontAttributes(font, &attrs);
    EXPECT_EQ(AtomText(attrs.name), "Helvetica");
    EXPECT_EQ(AtomText(attrs.type), "Type1");
    EXPECT_EQ(attrs.ascent, 718);
    EXPECT_EQ(attrs.descent, -207);
    ER::Release(font);

    // Only the standard 14 can be made.
    host::PDEFontAttrs unknown;
    // Only the name is filled in; a name outside the standard fonts has to raise an error and not
    // fall back to another font.
    unknown.name = Atom("NoSuchFont");
    EXPECT_THROW(EW::FontNew(&unknown, sizeof unknown, 0, 255, nullptr, nullptr, host::kNullAtom, nullptr, 0,
                             nullptr, 0),
                 host::HostError);
}

TEST_F(PageContentTest, TextRunsReadAsHostTextThroughTheirFonts)
{
    SmallPdf pdf;
    int helvetica = pdf.AddHelvetica();
    // Differences puts the fi ligature at code 65, so the byte A reads as fi, while the octal 216
    // is an accented e through MacRoman.
    int times = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding "
                        "/BaseEncoding /MacRomanEncoding /Differences [65 /fi] >> >>");
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (Caf\\351 na\\357ve) Tj /F2 12 Tf 0 -20 Td (A\\216) Tj ET",
                "<< /Font << /F1 " + SmallPdf::Ref(helvetica) + " /F2 " + SmallPdf::Ref(times) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    {
        HeldContent held(doc, 0);
        host::PDEText text = ER::ContentElement(held.Content(), 0);
        // One BT and ET pair gives one text element; the change of font inside it starts a second
        // run.
        ASSERT_EQ(ER::TextRunCount(text), 2);
        struct Case {
            int run;
            const char* encoding;
            std::string host;
        };
        const Case cases[] = {
            {0, "WinAnsiEncoding", "Caf\xC3\xA9 na\xC3\xAFve"},
            {1, "MacRomanEncoding", "\xEF\xAC\x81\xC3\xA9"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.run);
            host::PDEFont font = ER::TextRunFont(text, 1, c.run);
            host::PDEFontAttrs attrs;
            ER::FontAttributes(font, &attrs);
            EXPECT_EQ(AtomText(attrs.encoding), c.encoding);
            host::CosObj dict = ER::FontCosObj(font);
            ASSERT_FALSE(dict.IsNull());
            host::PDFont hostFont = PD::FontFromCosObj(dict);
            // Asking again with the same dictionary must give the same font, not a second one.
            EXPECT_EQ(PD::FontFromCosObj(dict), hostFont);
            int32_t n = ER::TextRunBytes(text, 1, c.run, nullptr);
            // The translation is made in place (a ligature takes 3 bytes).
            std::vector<char> buffer(static_cast<size_t>(4 * n + 2), '\0');
            ER::TextRunBytes(text, 1, c.run, reinterpret_cast<uint8_t*>(buffer.data()));
            // Source and target are the same memory, so the host must not overwrite codes it has
            // yet to read.
            int32_t length = PD::FontBytesToHost(hostFont, reinterpret_cast<const uint8_t*>(buffer.data()), n,
                                                 buffer.data(), 4 * n + 1, dict);
            EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), c.host);
        }
        // A short buffer ends on a character boundary.
        host::PDEFont font = ER::TextRunFont(text, 1, 0);
        // The whole text needs 3 + 2 bytes and a closing zero, 6 in all. With 5, the two-byte
        // letter is dropped whole, and the 3 returned counts the bytes without the zero.
        char small[5];
        EXPECT_EQ(PD::FontBytesToHost(PD::FontFromCosObj(ER::FontCosObj(font)),
                                      reinterpret_cast<const uint8_t*>("Caf\xE9"), 4, small, sizeof small,
                                      host::CosObj{}),
                  3);
        EXPECT_STREQ(small, "Caf");
    }
    PD::DocClose(doc);
}

}  // namespace
