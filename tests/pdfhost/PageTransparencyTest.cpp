/*
 * Checks PageHasTransparency on small PDFs built in memory and written out by OpenSmall. One
 * document has a page for each way of using transparency, matched by position with a table of
 * expected answers; the other has forms that refer to each other, to show that the search ends.
 * Objects are added before the pages that refer to them, since a reference needs the number that
 * adding returns.
 */
#include "PdeTestBase.h"

namespace {

namespace PD = host::PDModel;

class PageTransparencyTest : public PdeTestBase {};

// Each page uses transparency in one way, or not at all; the answer with
// and without the annotations.
TEST_F(PageTransparencyTest, FindsTransparencyInResourcesGroupsAndAnnotations)
{
    SmallPdf pdf;
    int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x80");
    int mask = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                             "/BitsPerComponent 8",
                             "\x40");
    // The soft mask alone makes this image count; its sample is the same as the plain image's.
    int masked = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                               "/BitsPerComponent 8 /SMask " + SmallPdf::Ref(mask),
                               "\x80");
    // The blend mode stands only in the inner form's own resources. The page names just the outer
    // form, so the search must go down two levels to find it.
    int innerForm = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /ExtGState << "
                                  "/G << /BM /Multiply >> >> >>",
                                  "/G gs 0 0 5 5 re f");
    int outerForm = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /F " +
                                      SmallPdf::Ref(innerForm) + " >> >>",
                                  "/F Do");
    // The opacity is inside the appearance stream, and the stamp that uses it has no /CA. The
    // faded square is the reverse: it has /CA but no appearance.
    int appearance = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /ExtGState << "
                                   "/G << /ca 0.3 >> >> >>",
                                   "/G gs 0 0 10 10 re f");
    int faded = pdf.Add("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /CA 0.5 >>");
    int drawn = pdf.Add("<< /Type /Annot /Subtype /Stamp /Rect [0 0 10 10] /AP << /N " + SmallPdf::Ref(appearance) +
                        " >> >>");
    struct Case {
        const char* name;
        bool withAnnots;
        bool withoutAnnots;
    };
    // Entry i describes page i, so this table and the AddPage calls below must keep the same order
    // and length.
    const Case cases[] = {
        {"nothing", false, false},
        {"opaque graphics state", false, false},
        {"fill opacity", true, true},
        {"blend mode in a nested form", true, true},
        {"soft-masked image", true, true},
        {"transparency group", true, true},
        {"faded annotation", true, false},
        {"annotation appearance", true, false},
        {"plain image", false, false},
    };
    pdf.AddPage("0 0 10 10 re f");
    // Each key that could bring transparency is present but has its opaque value, so looking for
    // the keys alone would give a wrong true.
    pdf.AddPage("/G gs 0 0 10 10 re f", "<< /ExtGState << /G << /CA 1 /ca 1.0 /BM /Normal /SMask /None >> >> >>");
    pdf.AddPage("/G gs 0 0 10 10 re f", "<< /ExtGState << /G << /ca 0.5 >> >> >>");
    pdf.AddPage("/F Do", "<< /XObject << /F " + SmallPdf::Ref(outerForm) + " >> >>");
    pdf.AddPage("/I Do", "<< /XObject << /I " + SmallPdf::Ref(masked) + " >> >>");
    // The page draws only an opaque rectangle; the /Group entry by itself must give true.
    pdf.AddPage("0 0 10 10 re f", "<< >>", "/Group << /S /Transparency /CS /DeviceRGB >>");
    pdf.AddPage("", "<< >>", "/Annots [" + SmallPdf::Ref(faded) + "]");
    pdf.AddPage("", "<< >>", "/Annots [" + SmallPdf::Ref(drawn) + "]");
    pdf.AddPage("/I Do", "<< /XObject << /I " + SmallPdf::Ref(image) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        host::PDPage page = PD::DocAcquirePage(doc, static_cast<int32_t>(i));
        // Asking both ways separates the two annotation pages, which are transparent only when
        // annotations count, from pages whose own content or group decides.
        EXPECT_EQ(PD::PageHasTransparency(page, true), cases[i].withAnnots) << cases[i].name;
        EXPECT_EQ(PD::PageHasTransparency(page, false), cases[i].withoutAnnots) << cases[i].name;
        PD::PageRelease(page);
    }
}

// Forms that draw each other do not send the search round for ever.
TEST_F(PageTransparencyTest, ReferenceLoopsEnd)
{
    SmallPdf pdf;
    // Objects 3 and 4 are the two forms; each lists the other.
    pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /B 4 0 R >> >>", "");
    // This form lists itself as well as the first one, so there is a loop of one step and a loop
    // of two. The references are written as fixed numbers, so these two streams must be added
    // first and in this order.
    pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /A 3 0 R /B 4 0 R >> >>", "");
    pdf.AddPage("", "<< /XObject << /A 3 0 R >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    // Nothing on the page or in either form is transparent, so the search finds no early way out;
    // it must recognise forms it has already seen to come back with false.
    EXPECT_FALSE(PD::PageHasTransparency(page, true));
    PD::PageRelease(page);
}

}  // namespace
