// Named destinations, destination comparison and Cos text helpers.
#include "NavigationTestBase.h"

#include "AcrobatAction.h"
#include "NamedDestinations.h"

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Each test starts on its own freshly opened four-page document without named destinations, so the
// tests can add names and compare counts without affecting one another.
class NamedDestinationsTest : public NavigationTestBase {
protected:
    void SetUp() override
    {
        NavigationTestBase::SetUp();
        m_doc.OpenPath(MakePdf("doc.pdf", 4).c_str());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // document that did not open.
        ASSERT_TRUE(m_doc.HasDocument());
    }
    // Pages count from 0 and the rectangle is given as left, top, right, bottom; the fit decides
    // which of these values matter.
    host::PDViewDestination View(int page, const char* fit, host::ASFixedRect rect, host::ASFixed zoom = 0)
    {
        return NewViewDestination(m_doc.GetPDDoc(), page, Atom(fit), rect, zoom);
    }

    CAcrobatDoc m_doc;
};

namespace {

// The client must point to an int; answering true lets the enumeration go on to the next entry.
bool CountEntry(host::CosObj, host::CosObj, void* client)
{
    ++*static_cast<int*>(client);
    return true;
}

}  // namespace

TEST_F(NamedDestinationsTest, AddedDestinationsAreFoundAgain)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    int calls = 0;
    EXPECT_FALSE(HasDestsNameTree(doc));
    // A document without a name tree still enumerates successfully, just with no calls.
    EXPECT_TRUE(EnumNamedDestinations(doc, &CountEntry, &calls));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(HasNamedDestination(doc, "Résumé"));

    // The zoom is 16.16 fixed point: 0x18000 / 0x10000 = 1.5, the last number of the saved line
    // checked below.
    host::PDViewDestination dest = View(2, "XYZ", Rect(72, 700, 0, 0), 0x18000);
    EXPECT_TRUE(AddNamedDestination(doc, "Résumé", dest, false));
    EXPECT_TRUE(AddNamedDestination(doc, "raw", View(1, "Fit", host::ASFixedRect{}), true));
    EXPECT_FALSE(AddNamedDestination(doc, "", dest, false));
    EXPECT_FALSE(AddNamedDestination(doc, nullptr, dest, false));
    EXPECT_TRUE(HasDestsNameTree(doc));
    EXPECT_TRUE(HasNamedDestination(doc, "Résumé"));
    // Lookup takes the name as it is spelled: neither case nor accents are folded.
    EXPECT_FALSE(HasNamedDestination(doc, "resume"));
    EXPECT_FALSE(HasNamedDestination(doc, nullptr));
    host::PDViewDestination found;
    ASSERT_TRUE(FindNamedDestination(doc, "Résumé", found));
    EXPECT_TRUE(DestinationsEqual(doc, found, dest));
    EXPECT_TRUE(NamedDestinationEquals(doc, "Résumé", dest));
    EXPECT_FALSE(NamedDestinationEquals(doc, "raw", dest));
    EXPECT_FALSE(FindNamedDestination(doc, "none", found));
    EXPECT_TRUE(EnumNamedDestinations(doc, &CountEntry, &calls));
    // The counter still held 0 from the first enumeration, so 2 also shows that the empty and null
    // names left no entry.
    EXPECT_EQ(calls, 2);

    // Stored as dictionaries, the name in PDFDocEncoding; a named GoTo
    // action resolves through it.
    CAcrobatAction action;
    action.CreateGoToNamed(doc, "Résumé");
    // Starting from -1, which is no page index, shows that the call itself wrote the 2.
    int page = -1;
    EXPECT_TRUE(action.GetTargetPage(page));
    EXPECT_EQ(page, 2);
    std::vector<std::string> lines = SavedNavigation(doc, "dests.pdf");
    EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest R\xc3\xa9sum\xc3\xa9 [2 XYZ 72 700 1.5]",
                                                              "dest raw [1 Fit]"}));
    EXPECT_FALSE(EnumNamedDestinations(host::PDDoc{}, &CountEntry, &calls));
}

TEST_F(NamedDestinationsTest, DestinationsCompareByTheParametersTheirFitUses)
{
    struct Case {
        const char* name;
        int pageA;
        const char* fitA;
        host::ASFixedRect rectA;
        host::ASFixed zoomA;
        int pageB;
        const char* fitB;
        host::ASFixedRect rectB;
        host::ASFixed zoomB;
        bool equal;
    };
    const host::ASFixedRect r1 = Rect(10, 700, 300, 100);
    // XYZ ignores the left edge at zoom 0 but compares it at 0x20000 (zoom 2), and its top counts
    // even at zoom 0. FitH ignores left, FitBV ignores top, Fit ignores the whole rectangle, and
    // for FitR a bottom of 90 against 100 is enough to differ.
    const Case cases[] = {
        {"XYZ zoom 0, lefts differ", 1, "XYZ", Rect(10, 700, 0, 0), 0, 1, "XYZ", Rect(50, 700, 0, 0), 0, true},
        {"XYZ zoom 2, lefts differ", 1, "XYZ", Rect(10, 700, 0, 0), 0x20000, 1, "XYZ", Rect(50, 700, 0, 0), 0x20000,
         false},
        {"XYZ tops differ", 1, "XYZ", Rect(10, 700, 0, 0), 0, 1, "XYZ", Rect(10, 600, 0, 0), 0, false},
        {"FitR bottoms differ", 1, "FitR", r1, 0, 1, "FitR", Rect(10, 700, 300, 90), 0, false},
        {"FitR same", 1, "FitR", r1, 0, 1, "FitR", r1, 0, true},
        {"FitH lefts differ", 1, "FitH", Rect(10, 700, 0, 0), 0, 1, "FitH", Rect(90, 700, 0, 0), 0, true},
        {"FitBV tops differ", 1, "FitBV", Rect(10, 700, 0, 0), 0, 1, "FitBV", Rect(10, 100, 0, 0), 0, true},
        {"Fit", 1, "Fit", r1, 0, 1, "Fit", Rect(0, 0, 0, 0), 0, true},
        {"another page", 1, "Fit", r1, 0, 2, "Fit", r1, 0, false},
        {"another fit", 1, "Fit", r1, 0, 1, "FitB", r1, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DestinationsEqual(m_doc.GetPDDoc(), View(c.pageA, c.fitA, c.rectA, c.zoomA),
                                    View(c.pageB, c.fitB, c.rectB, c.zoomB)),
                  c.equal)
            << c.name;
    }
    EXPECT_FALSE(DestinationsEqual(m_doc.GetPDDoc(), host::PDViewDestination{}, View(1, "Fit", r1)));
}

TEST_F(NamedDestinationsTest, CosStringsBecomeText)
{
    const host::CosDoc cosDoc = m_doc.GetCosDoc();
    CString text;
    host::CosObj withBreak = Cos::NewString(cosDoc, false, "a\nb\t", 4);
    // Each control character becomes one space, so the line break and the trailing tab both
    // survive as blanks and nothing is trimmed.
    EXPECT_TRUE(CosStringToText(withBreak, text, true, true));
    EXPECT_EQ(text, "a b ");
    EXPECT_TRUE(CosStringToText(withBreak, text, false, false));
    EXPECT_EQ(text, "a\nb\t");
    EXPECT_FALSE(CosStringToText(Cos::NewName(cosDoc, false, Atom("Name")), text, true, true));
    // The text still held the previous result, so a failed call must clear it.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(CosStringToText(Cos::NewString(cosDoc, false, "", 0), text, true, true));

    // Unicode text travels as UTF-16BE, and PDFDocEncoding grows to UTF-8.
    host::CosObj unicode = TextToCosString(cosDoc, "\xe2\x82\xac 5", true);
    // Two bytes of byte order mark plus three UTF-16 units of two bytes each (euro sign, space, 5)
    // make 8.
    EXPECT_EQ(Cos::StringCopyBytes(unicode, nullptr, 0), 8);
    EXPECT_TRUE(CosStringToText(unicode, text, true, false));
    EXPECT_EQ(text, "\xe2\x82\xac 5");
    // Each accented letter is one byte in PDFDocEncoding but two in UTF-8, so 3 bytes grow to 6
    // and a buffer sized by the input would be too small.
    EXPECT_TRUE(CosStringToText(TextToCosString(cosDoc, "\xc3\xa9\xc3\xa9\xc3\xa9", false), text, true, false));
    EXPECT_EQ(text, "\xc3\xa9\xc3\xa9\xc3\xa9");
    // Without conversion a UTF-16 string stops at its first zero byte.
    EXPECT_TRUE(CosStringToText(unicode, text, false, false));
    // The mark FE FF and the euro sign 20 AC come through; the space is 00 20, and its leading
    // zero ends the text.
    EXPECT_EQ(text, "\xfe\xff\x20\xac");

    EXPECT_TRUE(IsControlChar('\t'));
    EXPECT_TRUE(IsControlChar('\x7f'));
    EXPECT_FALSE(IsControlChar(' '));
    // 0xC3 is negative where char is signed, so a plain signed "less than space" test would
    // wrongly match this UTF-8 lead byte.
    EXPECT_FALSE(IsControlChar('\xc3'));
}
