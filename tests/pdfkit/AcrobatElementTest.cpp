/*
 * Edits page elements through the element wrapper and checks the effect on the host's matrices and
 * on the words found afterwards. The sample page gives three elements in content order: text,
 * image and container, and the main test addresses them by that index. Edits are made on acquired
 * page content, which has to be marked as modified and released before a new word search is used
 * for comparison. Two more tests cover the expansion of ligature bytes and the conversion of a
 * text run to the host's text.
 */
#include "AcrobatElement.h"

#include "AcrobatPage.h"
#include "FixedGeometry.h"
#include "PDEText.h"
#include "PageContentTestBase.h"
#include "TextRunText.h"
#include "WordFinder.h"

namespace {

// Converts points to the host's fixed numbers with 16 fraction bits: 1 point is 65536 and -5
// points are -327680. The cast drops any remainder toward zero.
host::ASFixed Pt(double points)
{
    return static_cast<host::ASFixed>(points * 65536);
}

// Called by the host for each word; the client pointer is the vector to fill. Just the first quad
// is measured, which is enough for these unbroken words. Returning true keeps the enumeration
// going.
bool FirstQuadProc(host::PDWordFinder, host::PDWord word, int32_t, void* client)
{
    auto* boxes = static_cast<std::vector<host::ASFixedRect>*>(client);
    host::ASFixedQuad quad;
    host::PDModel::WordQuad(word, 0, &quad);
    host::ASFixedRect box;
    QuadBoundingBox(quad, box);
    boxes->push_back(box);
    return true;
}

class AcrobatElementTest : public PageContentTestBase {
protected:
    // One text element of two runs, an image, and a marked-content
    // container holding a path.
    void OpenSample()
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  "\x80");
        pdf.AddPage("BT /F1 20 Tf 100 700 Td (One) Tj 0 -40 Td (Two) Tj ET q 10 0 0 10 50 50 cm /Im1 Do Q "
                    "/Art BMC 0 0 5 5 re f EMC",
                    "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> /XObject << /Im1 " + SmallPdf::Ref(image) +
                        " >> >>");
        Open(pdf);
    }

    std::vector<host::ASFixedRect> WordBoxes()
    {
        // A new finder is made on each call, so words read before an edit are not reused after it.
        CWordFinder finder(m_doc.GetPDDoc(), 4);
        std::vector<host::ASFixedRect> boxes;
        host::PDModel::WordFinderEnumPage(finder.Get(), 0, &FirstQuadProc, &boxes);
        return boxes;
    }
};

TEST_F(AcrobatElementTest, NoElement)
{
    CAcrobatElement element;
    // 18 is the type reported when there is no element. The changing calls return false in that
    // state, and the text wrapper counts no runs.
    EXPECT_EQ(element.GetType(), 18);
    EXPECT_FALSE(element.Move(Pt(1), Pt(1)));
    EXPECT_FALSE(element.Scale(2, 2));
    EXPECT_FALSE(element.SetPosition(0, 0));
    EXPECT_FALSE(element.Transform(host::ASFixedMatrix()));
    CPDEText text;
    EXPECT_EQ(text.GetRunCount(), 0);
}

TEST_F(AcrobatElementTest, TextMovesRunByRunAndContainersStay)
{
    OpenSample();
    const std::vector<host::ASFixedRect> before = WordBoxes();
    ASSERT_EQ(before.size(), 2u);

    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    ASSERT_TRUE(page.AcquireContent());
    host::PDEContent content = page.GetContent();
    ASSERT_EQ(host::PDFEditRead::ContentCount(content), 3);

    CAcrobatElement text(host::PDFEditRead::ContentElement(content, 0));
    ASSERT_EQ(text.GetType(), host::kPDEText);
    // The text element holds "One" and "Two" as separate runs with their own positions. A move
    // that shifted just the first would leave the second word behind, which the comparison at the
    // end would catch.
    EXPECT_EQ(CPDEText(text.GetElement()).GetRunCount(), 2);
    EXPECT_TRUE(text.Move(Pt(10), Pt(-5)));

    CAcrobatElement container(host::PDFEditRead::ContentElement(content, 2));
    ASSERT_EQ(container.GetType(), host::kPDEContainer);
    // The call succeeds without shifting anything: the path inside the container keeps an offset
    // of 0.
    EXPECT_TRUE(container.Move(Pt(10), Pt(10)));
    host::PDEElement path = host::PDFEditRead::ContentElement(host::PDFEditRead::ContainerContent(container.GetElement()), 0);
    host::ASFixedMatrix pathMatrix;
    host::PDFEditRead::ElementMatrix(path, &pathMatrix);
    EXPECT_EQ(pathMatrix.h, 0);
    EXPECT_EQ(pathMatrix.v, 0);

    CAcrobatElement image(host::PDFEditRead::ContentElement(content, 1));
    ASSERT_EQ(image.GetType(), host::kPDEImage);
    // The scaling also applies to the offset, because it is done about the page origin. The size
    // goes from 10 by 10 to 20 by 5, and the position from (50, 50) to (100, 25).
    EXPECT_TRUE(image.Scale(2, 0.5));
    host::ASFixedMatrix matrix;
    host::PDFEditRead::ElementMatrix(image.GetElement(), &matrix);
    EXPECT_EQ(matrix.a, Pt(20));
    EXPECT_EQ(matrix.d, Pt(5));
    EXPECT_EQ(matrix.h, Pt(100));
    EXPECT_EQ(matrix.v, Pt(25));
    // SetPosition replaces the offset, while Transform adds to what is there: 300 + 1 and 400 + 2.
    // The width of 20 from the scaling survives both.
    EXPECT_TRUE(image.SetPosition(Pt(300), Pt(400)));
    host::ASFixedMatrix shift;
    shift.h = Pt(1);
    shift.v = Pt(2);
    EXPECT_TRUE(image.Transform(shift));
    host::PDFEditRead::ElementMatrix(image.GetElement(), &matrix);
    EXPECT_EQ(matrix.h, Pt(301));
    EXPECT_EQ(matrix.v, Pt(402));
    EXPECT_EQ(matrix.a, Pt(20));

    // The mark has to come before the release, so that releasing writes the edited content back
    // for the word search below.
    page.SetContentModified();
    ASSERT_TRUE(page.ReleaseContent());

    const std::vector<host::ASFixedRect> after = WordBoxes();
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Allows a difference of 2 units, that is 2/65536 of a point, for rounding when the
        // content is written and read again.
        EXPECT_NEAR(after[i].left - before[i].left, Pt(10), 2);
        EXPECT_NEAR(after[i].bottom - before[i].bottom, Pt(-5), 2);
    }
}

TEST_F(AcrobatElementTest, LigaturesOfTwoEncodings)
{
    const host::ASAtom standard = Atom("StandardEncoding");
    const host::ASAtom macRoman = Atom("MacRomanEncoding");
    const host::ASAtom winAnsi = Atom("WinAnsiEncoding");
    // The same bytes mean different things in the two encodings. In StandardEncoding 0xAE is "fi"
    // and 0xAF is "fl", so the first four bytes become "filefl" and the rest stay.
    // MacRomanEncoding leaves those two alone and expands the last three bytes. With another
    // encoding, or none, nothing changes.
    const uint8_t source[] = {0xAE, 'l', 'e', 0xAF, 0xDE, 0x8C, 0xDF};
    // The expected strings are split after a hex escape on purpose: an "f" directly after "\xAF"
    // would be read as another hex digit.
    struct {
        host::ASAtom encoding;
        std::string expected;
    } cases[] = {
        {standard, "file" "fl" "\xDE\x8C\xDF"},
        {macRoman, "\xAE" "le" "\xAF" "fififl"},
        {winAnsi, std::string(reinterpret_cast<const char*>(source), sizeof source)},
        {host::kNullAtom, std::string(reinterpret_cast<const char*>(source), sizeof source)},
    };
    for (const auto& c : cases) {
        // One byte becomes two characters at most, so twice the source length plus the closing
        // zero is enough: 15 bytes for the 7 here.
        uint8_t destination[2 * sizeof source + 1];
        int32_t length = -1;
        ExpandLigatures(c.encoding, source, sizeof source, destination, length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(destination), static_cast<size_t>(length)), c.expected);
        EXPECT_EQ(destination[length], 0);
    }
    int32_t count = -1;
    EXPECT_STREQ(FindLigature(macRoman, 0xDF, count), "fl");
    EXPECT_EQ(count, 2);
    // A byte that is no ligature in the given encoding gives null and sets the count to 0,
    // replacing the 2 from the call before.
    EXPECT_EQ(FindLigature(standard, 0xDE, count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(AcrobatElementTest, RunTextInHostText)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    // The second run is empty, to tell a run without text from one that does not exist.
    pdf.AddPage("BT /F1 20 Tf 100 700 Td (Caf\xE9) Tj () Tj ET", "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    Open(pdf);
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    ASSERT_TRUE(page.AcquireContent());
    host::PDEText text = host::PDFEditRead::ContentElement(page.GetContent(), 0);
    int32_t length = -1;
    // The caller owns the returned array, which needs the array form of delete. The single byte
    // 0xE9 comes back as the two UTF-8 bytes 0xC3 0xA9, so the length counts bytes and not
    // characters.
    std::unique_ptr<char[]> run(GetTextRunText(text, 0, length));
    ASSERT_TRUE(run);
    EXPECT_EQ(std::string(run.get(), static_cast<size_t>(length)), "Caf\xC3\xA9");
    length = -1;
    // An empty run and an index past the last run both return null, so callers have to test for
    // null before using the text.
    EXPECT_EQ(GetTextRunText(text, 1, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetTextRunText(text, 7, length), nullptr);
    page.ReleaseContent();
}

}  // namespace
