/*
 * Extracts text from chosen areas of a page and pins down which words and annotations count. The
 * tests first ask the host's word finder where a word lies in page space, derive an area from that
 * box, convert it to view space with the page's own conversion, and compare the extracted text
 * exactly. The expected strings therefore also fix the separators: a blank between words, a line
 * break after a line, and "\r\n" before and between annotation parts. One finder is shared per
 * test and must be created after the document is opened. Bates number text is read from marked
 * form objects instead, without the finder.
 */
#include "AcrobatPage.h"

#include "AcrobatDoc.h"
#include "FixedGeometry.h"
#include "PageContentTestBase.h"
#include "TextInAreaRequest.h"
#include "WordFinder.h"

#include <utility>

namespace {

// The box comes from the host's word quad, so it must be converted before it can serve as an area,
// which is in view space.
struct PageWord {
    std::string text;
    host::ASFixedRect box;  // page space
};

bool CollectWord(host::PDWordFinder, host::PDWord word, int32_t, void* client)
{
    auto* words = static_cast<std::vector<PageWord>*>(client);
    // The buffer starts zeroed, so a word without text gives an empty string.
    char buffer[512] = {};
    host::PDModel::WordText(word, buffer, sizeof buffer);
    host::ASFixedQuad quad;
    host::PDModel::WordQuad(word, 0, &quad);
    PageWord entry;
    entry.text = buffer;
    QuadBoundingBox(quad, entry.box);
    words->push_back(entry);
    return true;
}

class AcrobatPageAreaTextTest : public PageContentTestBase {
protected:
    // Page 1: "Alpha Beta" and "Gamma" on two lines, a text note with a
    // subject and contents, a free-text annotation. Page 2: "Delta" on a
    // page rotated by 90 degrees.
    void OpenSample()
    {
        SmallPdf pdf;
        int font = pdf.AddHelvetica();
        std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
        int note = pdf.Add("<< /Type /Annot /Subtype /Text /Rect [100 500 120 520] /Subj (Subject) /Contents "
                           "(Note\\nline) >>");
        int free = pdf.Add("<< /Type /Annot /Subtype /FreeText /Rect [300 500 400 520] /Contents (Free) /DA (/F1 "
                           "12 Tf) >>");
        pdf.AddPage("BT /F1 24 Tf 100 700 Td (Alpha Beta) Tj 0 -40 Td (Gamma) Tj ET", resources,
                    "/Annots [" + SmallPdf::Ref(note) + " " + SmallPdf::Ref(free) + "]");
        pdf.AddPage("BT /F1 24 Tf 100 300 Td (Delta) Tj ET", resources, "/Rotate 90");
        Open(pdf);
        // The finder is tied to the document just opened; the helpers and tests below all use this
        // one.
        ASSERT_TRUE(m_finder.Create(m_doc.GetPDDoc(), 4));
    }

    std::vector<PageWord> Words(int pageIndex)
    {
        std::vector<PageWord> words;
        host::PDModel::WordFinderEnumPage(m_finder.Get(), pageIndex, &CollectWord, &words);
        return words;
    }

    // Returns the first word with this text. ADD_FAILURE does not stop the test, so a missing word
    // is reported and the test goes on with an empty box.
    PageWord Word(int pageIndex, const std::string& text)
    {
        for (const PageWord& word : Words(pageIndex))
            if (word.text == text)
                return word;
        ADD_FAILURE() << "no word " << text;
        return PageWord();
    }

    // The text taken from page 1 inside a page-space rectangle.
    std::string TextInPageRect(const host::ASFixedRect& pageRect, bool annotations = false)
    {
        CAcrobatPage page;
        EXPECT_TRUE(m_doc.AcquirePage(page, 0));
        CTextInAreaRequest request;
        request.wordFinder = m_finder.Get();
        // The request takes view coordinates. The page does the conversion, so the helper's
        // callers can work with word boxes as the host reports them.
        EXPECT_TRUE(page.PageToViewRect(pageRect, request.area));
        request.bUseArea = true;
        request.bAnnotations = annotations;
        EXPECT_TRUE(page.GetTextInArea(request));
        return std::string(request.text);
    }

    CWordFinder m_finder;
};

TEST_F(AcrobatPageAreaTextTest, WithoutAreaEveryWordIsTakenInOrder)
{
    OpenSample();
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    CTextInAreaRequest request;
    request.wordFinder = m_finder.Get();
    // Old content in the request must be replaced and not added to, since requests are used again.
    request.text = "stale";
    ASSERT_TRUE(page.GetTextInArea(request));
    EXPECT_EQ(std::string(request.text), "Alpha Beta\nGamma\n");

    // Turning annotations on adds their text after the page's. The separator "\r\n" comes after
    // the line break that already ends "Gamma".
    request.bAnnotations = true;
    ASSERT_TRUE(page.GetTextInArea(request));
    // The note's subject and contents (its line break as a blank); the free
    // text annotation never counts.
    EXPECT_EQ(std::string(request.text), "Alpha Beta\nGamma\n\r\nSubject\r\nNote line");

    // A missing word finder makes the call fail, and the text of the previous call is cleared so
    // that it cannot be mistaken for a result.
    request.wordFinder = host::PDWordFinder{};
    EXPECT_FALSE(page.GetTextInArea(request));
    EXPECT_TRUE(request.text.IsEmpty());
}

// The area reaches well above, below and to the right of "Beta", and covers
// a share of its width from the left: the word's own fraction decides.
TEST_F(AcrobatPageAreaTextTest, AWordIsTakenFromHalfInsideTheArea)
{
    OpenSample();
    const PageWord beta = Word(0, "Beta");
    const double left = beta.box.left / 65536.0;
    const double width = (beta.box.right - beta.box.left) / 65536.0;
    // With 10 points to spare above and below, the height is fully covered and only the share of
    // the width can decide.
    const double top = beta.box.top / 65536.0 + 10;
    const double bottom = beta.box.bottom / 65536.0 - 10;
    struct Case {
        const char* name;
        double areaLeft;
        double areaRight;
        const char* expected;
    };
    // Half is included: 0.5 takes the word and 0.49 does not. Starting 3 points before "Beta"
    // stays inside the blank after "Alpha", which is about 6.7 points wide in Helvetica at 24
    // points, so no other word joins in. An area without width still takes a word it crosses, so a
    // share of the word alone does not describe that case.
    const Case cases[] = {
        {"half inside", left - 3, left + width * 0.5, "Beta\n"},
        {"just under half", left - 3, left + width * 0.49, ""},
        {"touching the left edge", left - 3, left, ""},
        {"zero-width area across it", left + width * 0.9, left + width * 0.9, "Beta\n"},
        {"wholly inside a large area", left - 3, left + width + 50, "Beta\n"},
    };
    for (const Case& c : cases) {
        host::ASFixedRect area = View(c.areaLeft, top, c.areaRight, bottom);
        EXPECT_EQ(TextInPageRect(area), c.expected) << c.name;
    }
}

TEST_F(AcrobatPageAreaTextTest, AnnotationTextJoinsThePageText)
{
    OpenSample();
    // Only the note lies in the area: no page text, so no "\r\n" before it.
    EXPECT_EQ(TextInPageRect(View(90, 530, 130, 490), true), "Subject\r\nNote line");
    // The free-text annotation's area gives nothing.
    EXPECT_EQ(TextInPageRect(View(290, 530, 410, 490), true), "");

    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    CString text;
    CArray<host::ASAtom, host::ASAtom> subtypes;
    // Asked for by name, the free-text annotation does give its text, unlike in GetTextInArea. The
    // false argument means the empty rectangle is ignored and the whole page is searched.
    subtypes.Add(Atom("FreeText"));
    EXPECT_TRUE(page.GetAnnotationTextInArea(text, host::ASFixedRect(), false, subtypes));
    EXPECT_EQ(std::string(text), "Free");
    subtypes.RemoveAll();
    subtypes.Add(Atom("Stamp"));
    // No annotation of the asked kind gives false, and the "Free" from the call before is cleared.
    EXPECT_FALSE(page.GetAnnotationTextInArea(text, host::ASFixedRect(), false, subtypes));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(AcrobatPageAreaTextTest, SeveralAreasInOneEnumeration)
{
    OpenSample();
    const PageWord alpha = Word(0, "Alpha");
    const PageWord gamma = Word(0, "Gamma");
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    CTextInAreasRequest request;
    request.wordFinder = m_finder.Get();
    request.bUseArea = true;
    // Gamma's area first: the words still come in the page's order.
    for (const PageWord* word : {&gamma, &alpha}) {
        host::ASFixedRect view;
        // The areas are the words' exact boxes, so "Beta" on the first line is left out. The line
        // break goes with that last word of the line, which is why "Alpha" and "Gamma" are joined
        // by a blank.
        ASSERT_TRUE(page.PageToViewRect(word->box, view));
        request.areas.Add(view);
    }
    // This area is given in view coordinates, which run down from the top of the 792-point page.
    // The note from 500 to 520 in page space lies at 272 to 292 there, so the area overlaps it
    // without holding it whole.
    request.areas.Add(View(90, 280, 130, 310));  // the note
    request.bAnnotations = true;
    ASSERT_TRUE(page.GetTextInAreas(request));
    EXPECT_EQ(std::string(request.text), "Alpha Gamma\n\r\nSubject\r\nNote line");
}

TEST_F(AcrobatPageAreaTextTest, AreasAreViewRectanglesOfTheRotatedPage)
{
    OpenSample();
    const PageWord delta = Word(1, "Delta");
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 1));
    // Without the rotation the two ways of computing the area below would agree and the test would
    // prove nothing.
    ASSERT_EQ(page.GetRotation(), 90);
    CTextInAreaRequest request;
    request.wordFinder = m_finder.Get();
    request.bUseArea = true;
    // The conversion takes the rotation into account, so the area lands on the word as the page is
    // shown.
    ASSERT_TRUE(page.PageToViewRect(delta.box, request.area));
    ASSERT_TRUE(page.GetTextInArea(request));
    EXPECT_EQ(std::string(request.text), "Delta\n");

    // The same numbers taken as if the page were upright miss the word.
    request.area = View(delta.box.left / 65536.0, 792 - delta.box.top / 65536.0, delta.box.right / 65536.0,
                        792 - delta.box.bottom / 65536.0);
    // Finding no word is not a failure: the call returns true with an empty text.
    ASSERT_TRUE(page.GetTextInArea(request));
    EXPECT_EQ(std::string(request.text), "");
}

TEST_F(AcrobatPageAreaTextTest, DocumentTextInAreaChecksThePageIndex)
{
    OpenSample();
    const PageWord gamma = Word(0, "Gamma");
    CString text = "stale";
    // The document has two pages, so -1 and 2 are the nearest indexes outside the range. Both must
    // clear the stale text as well as fail.
    EXPECT_FALSE(m_doc.GetPageTextInArea(-1, View(0, 0, 612, 792), text, false));
    EXPECT_TRUE(text.IsEmpty());
    text = "stale";
    EXPECT_FALSE(m_doc.GetPageTextInArea(2, View(0, 0, 612, 792), text, false));
    EXPECT_TRUE(text.IsEmpty());

    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    host::ASFixedRect view;
    ASSERT_TRUE(page.PageToViewRect(gamma.box, view));
    EXPECT_TRUE(m_doc.GetPageTextInArea(0, view, text, false));
    EXPECT_EQ(std::string(text), "Gamma\n");

    // A wrapper without a document fails even for page 0, which was valid a moment ago.
    CAcrobatDoc empty;
    EXPECT_FALSE(empty.GetPageTextInArea(0, view, text, false));
}

TEST_F(AcrobatPageAreaTextTest, BatesNumberTextComesFromMarkedForms)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    std::string fontResources = "/Resources << /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    // The form has two text elements. The first, "draft", must not appear in the result; the
    // second has two runs, which are joined without a separator into "ABC000123".
    int bates = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 50] " + fontResources +
                                  " /PieceInfo << /ADBE_CompoundType << /Private /BatesN >> >>",
                              "BT /F1 10 Tf 0 30 Td (draft) Tj ET BT /F1 10 Tf 0 10 Td (ABC) Tj (000123) Tj ET");
    // Built like the stamp except for the entry under /Private, so only that mark can tell the two
    // forms apart. The second page shows this form alone.
    int other = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 50] " + fontResources +
                                  " /PieceInfo << /ADBE_CompoundType << /Private /Header >> >>",
                              "BT /F1 10 Tf 0 10 Td (Header) Tj ET");
    std::string xobjects = "<< /XObject << /Fb " + SmallPdf::Ref(bates) + " /Fo " + SmallPdf::Ref(other) + " >> >>";
    pdf.AddPage("q 1 0 0 1 400 20 cm /Fb Do Q q 1 0 0 1 20 750 cm /Fo Do Q", xobjects);
    pdf.AddPage("q 1 0 0 1 20 750 cm /Fo Do Q", xobjects);
    Open(pdf);

    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    CString text;
    EXPECT_TRUE(page.GetBatesNumberText(text));
    // The runs of the last text element of the stamp.
    EXPECT_EQ(std::string(text), "ABC000123");

    // The page object is reused for the second page, and the text still holds the number from the
    // first. The check that it is empty therefore shows that a failed search clears it.
    ASSERT_TRUE(m_doc.AcquirePage(page, 1));
    EXPECT_FALSE(page.GetBatesNumberText(text));
    EXPECT_TRUE(text.IsEmpty());
}

// A real page: the rule holds for the words the host finds there.
TEST_F(AcrobatPageAreaTextTest, HalfInsideRuleOnAFixturePage)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "scanned-blank/pdfjs__bug1708041.pdf");
    OpenFile(path);
    ASSERT_TRUE(m_finder.Create(m_doc.GetPDDoc(), 4));
    std::vector<PageWord> words = Words(0);
    // The first word is used below, so an empty list has to stop the test here.
    ASSERT_FALSE(words.empty());
    const PageWord& word = words.front();
    const double left = word.box.left / 65536.0;
    const double width = (word.box.right - word.box.left) / 65536.0;
    const double top = word.box.top / 65536.0;
    const double bottom = word.box.bottom / 65536.0;
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    // The area reaches far to the left of the word (its first word has
    // nothing before it on its line), so the word's own fraction decides.
    for (double share : {0.5, 0.45}) {
        host::ASFixedRect pageArea = View(left - 3 * width, top, left + width * share, bottom);
        CTextInAreaRequest request;
        request.wordFinder = m_finder.Get();
        request.bUseArea = true;
        ASSERT_TRUE(page.PageToViewRect(pageArea, request.area));
        ASSERT_TRUE(page.GetTextInArea(request));
        std::string text(request.text);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The text may go on after the word, with a line break at least. Below half, the
        // word must not appear anywhere.
        if (share >= 0.5)
            EXPECT_EQ(text.rfind(word.text, 0), 0u) << "'" << text << "' does not start with " << word.text;
        else
            EXPECT_EQ(text.find(word.text), std::string::npos) << text;
    }
}

}  // namespace
