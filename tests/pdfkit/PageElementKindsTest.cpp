/*
 * Checks the per-page tally of element, annotation and page-property kinds, first on the counter
 * object alone and then on pages of a PDF built in the test or read from a fixture. The page tests
 * go through Survey, which acquires a page, has it fill a tally and hands back the non-zero
 * counters as a map. Comparing whole maps therefore also fails when an unexpected kind was
 * counted. The last test reads the display names of the kinds and changes the language table while
 * doing so, so it has to put the old text back.
 */
#include "PageElementKinds.h"

#include "AcrobatPage.h"
#include "LanguageTable.h"
#include "PageContentTestBase.h"

#include <map>

namespace {

// The non-zero counters of the tally.
std::map<int, uint32_t> Counts(const CPageElementKinds& kinds)
{
    std::map<int, uint32_t> counts;
    // Codes with a zero counter get no entry, so adding 3 twice gives {3: 2} and an untouched
    // tally gives an empty map.
    for (int code = 0; code < kPageElementKindCount; ++code)
        if (kinds.GetCount(code) != 0)
            counts[code] = kinds.GetCount(code);
    return counts;
}

class PageElementKindsTest : public PageContentTestBase {
protected:
    std::map<int, uint32_t> Survey(int pageIndex)
    {
        CAcrobatPage page;
        // The page index is zero-based. EXPECT does not stop the helper, so a page that cannot be
        // acquired is reported as a failure and the caller still gets a map.
        EXPECT_TRUE(m_doc.AcquirePage(page, pageIndex));
        CPageElementKinds kinds;
        EXPECT_TRUE(page.CollectElementKinds(kinds));
        return Counts(kinds);
    }
};

TEST(PageElementKindsTallyTest, CodesOutsideTheTallyAreIgnored)
{
    CPageElementKinds kinds;
    kinds.Add(3);
    kinds.Add(3);
    // 47 is the last code the tally takes; 48 and -1 lie just outside its two ends. Both Add and
    // GetCount must check the range, since reading such a code has to give 0.
    kinds.Add(47);
    kinds.Add(48);
    kinds.Add(-1);
    EXPECT_EQ(kinds.GetCount(3), 2u);
    EXPECT_EQ(kinds.GetCount(47), 1u);
    EXPECT_EQ(kinds.GetCount(48), 0u);
    EXPECT_EQ(kinds.GetCount(-1), 0u);
    kinds.Reset();
    EXPECT_EQ(kinds.GetCount(3), 0u);
}

TEST_F(PageElementKindsTest, ContentAnnotationsAndPageProperties)
{
    SmallPdf pdf;
    // One pixel of 8-bit grey needs exactly one byte of data, which is the whole stream.
    int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x80");
    // The form brings its own resources, so /Im1 inside it resolves without help from the page
    // that draws the form.
    int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Im1 " +
                                 SmallPdf::Ref(image) + " >> >>",
                             "q 10 0 0 10 0 0 cm /Im1 Do Q");
    // Page 1: an image inside a marked-content container.
    pdf.AddPage("/P << /MCID 0 >> BDC q 10 0 0 10 0 0 cm /Im1 Do Q EMC",
                "<< /XObject << /Im1 " + SmallPdf::Ref(image) + " >> >>");
    // Page 2: a form (holding an image, not counted), a shading and one
    // annotation of each kind.
    std::string annots;
    // Each entry becomes an annotation object of its own, and the references are joined with
    // spaces to fill the page's /Annots array.
    for (const char* entries : {
             "/Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D [3 0 R /Fit] >>",
             "/Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (http://example.com/) >>",
             "/Subtype /Link /Rect [0 0 10 10] /A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>",
             "/Subtype /Link /Rect [0 0 10 10] /A << /S /Launch /F (run.exe) >>",
             "/Subtype /Widget /FT /Btn /Ff 65536 /T (s) /Rect [0 0 10 10] /A << /S /SubmitForm /F (http://x/) >>",
             "/Subtype /Widget /FT /Btn /Ff 65536 /T (r) /Rect [0 0 10 10] /A << /S /ResetForm >>",
             "/Subtype /Widget /FT /Btn /Ff 65536 /T (j) /Rect [0 0 10 10] /A << /S /JavaScript /JS (1) >>",
             "/Subtype /FreeText /Rect [0 0 10 10] /Contents (f) /DA (/Helv 12 Tf)",
             "/Subtype /Text /Rect [0 0 10 10] /Contents (t)",
             "/Subtype /Popup /Rect [0 0 10 10]",
             "/Subtype /Highlight /Rect [0 0 10 10] /QuadPoints [0 10 10 10 0 0 10 0]",
             "/Subtype /Stamp /Rect [0 0 10 10] /Name /Approved",
         })
        annots += SmallPdf::Ref(pdf.Add(std::string("<< /Type /Annot ") + entries + " >>")) + " ";
    pdf.AddPage("q /Fm1 Do Q /Sh1 sh",
                "<< /XObject << /Fm1 " + SmallPdf::Ref(form) +
                    " >> /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> >>",
                "/Annots [" + annots + "]");
    // Page 3: rotated, with a transition and a half-transparent fill.
    pdf.AddPage("/GS1 gs 0 0 10 10 re f", "<< /ExtGState << /GS1 << /ca 0.5 >> >> >>",
                "/Rotate 90 /Trans << /S /Dissolve >>");
    Open(pdf);

    // The marked-content container adds nothing itself; just the image inside it is counted.
    EXPECT_EQ(Survey(0), (std::map<int, uint32_t>{{kElementKindImage, 1}}));
    // The 4 under forms fits the form XObject plus the three widgets, which count again under
    // their actions. The total agrees: 2 content elements, 12 annotations and 3 second counts make
    // 17. Both /Text and /FreeText fall under text annotations.
    EXPECT_EQ(Survey(1), (std::map<int, uint32_t>{{kElementKindForm, 4},
                                                  {kElementKindShading, 1},
                                                  {kElementKindTextAnnotation, 2},
                                                  {kElementKindLinkToPage, 1},
                                                  {kElementKindExternalLink, 1},
                                                  {kElementKindWebLink, 1},
                                                  {kElementKindPopupComment, 1},
                                                  {kElementKindSubmitForm, 1},
                                                  {kElementKindResetForm, 1},
                                                  {kElementKindJavaScript, 1},
                                                  {kElementKindLaunchAction, 1},
                                                  {kElementKindHighlight, 1},
                                                  {kElementKindRubberStamp, 1}}));
    // The path counts under the host's own type (2), which has no name.
    EXPECT_EQ(Survey(2), (std::map<int, uint32_t>{{2, 1},
                                                  {kElementKindPageTransition, 1},
                                                  {kElementKindTransparency, 1},
                                                  {kElementKindRotatedPage, 1}}));
}

TEST_F(PageElementKindsTest, NoPageGivesAResetTally)
{
    CAcrobatPage page;
    CPageElementKinds kinds;
    // A count is put in beforehand, so a call that failed without resetting the tally would leave
    // {3: 1} behind.
    kinds.Add(3);
    EXPECT_FALSE(page.CollectElementKinds(kinds));
    EXPECT_TRUE(Counts(kinds).empty());
}

TEST_F(PageElementKindsTest, StampsAndPopupsOfAFixture)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "stamps/pdfjs__stamps.pdf");
    OpenFile(path);
    std::map<int, uint32_t> counts = Survey(0);
    EXPECT_EQ(counts[kElementKindRubberStamp], 5u);
    EXPECT_EQ(counts[kElementKindPopupComment], 4u);
    // Indexing the map adds a zero for a missing kind, so absent kinds can be compared with 0
    // directly.
    EXPECT_EQ(counts[kElementKindImage], 0u);
    EXPECT_EQ(counts[kElementKindRotatedPage], 0u);
}

TEST_F(PageElementKindsTest, KindNamesComeFromTheLanguageTable)
{
    // A code without a name of its own gets the general word instead of an empty or null string.
    EXPECT_EQ(std::string(CAcrobatPage::GetElementKindName(17)), "Element");
    EXPECT_EQ(std::string(CAcrobatPage::GetElementKindName(kElementKindLinkToPage)), "Link to page");
    EXPECT_EQ(std::string(CAcrobatPage::GetElementKindName(kElementKindPlayMovie)), "Play Movie");
    // Copied into a string so that the old text outlives the change made on the next line.
    const std::string before = GetLanguageText("IDS_IMAGE", "Image");
    SetLanguageText("IDS_IMAGE", "Bild");
    EXPECT_EQ(std::string(CAcrobatPage::GetElementKindName(kElementKindImage)), "Bild");
    // The checks above are EXPECTs, which carry on after a failure, so the old text is put back
    // for later tests even then.
    SetLanguageText("IDS_IMAGE", before.c_str());
}

}  // namespace
