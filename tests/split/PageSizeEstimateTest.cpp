// The page-size estimate and the split by file size.
#include "SplitEngineTestSupport.h"

#include "PageSizeEstimate.h"
#include "SmallPdf.h"

#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

namespace Cos = host::Cos;
using testsupport::PdfFactory;

class PageSizeEstimateTest : public splittest::EngineTest {};

// Needs no document, so it runs without the engine fixture.
TEST(PageSizeEstimateDigitsTest, CountsDigitsAndTheSign)
{
    // Zero still takes one digit. Both negative cases expect 2, for -12345 as for -3, so their
    // length does not enter the result.
    const std::pair<int64_t, int> cases[] = {{0, 1}, {7, 1}, {10, 2}, {12345, 5}, {-3, 2}, {-12345, 2}, {999, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CountDecimalDigits(c.first), c.second) << c.first;
}

TEST_F(PageSizeEstimateTest, LimitsFromZeroToEverythingCutAsAsked)
{
    CAcrobatDoc doc(MakePdf("six.pdf", PdfFactory(6)).c_str());
    CSplitCommand command;
    CGroupOfPageRangesArray groups;
    // No page fits a limit of 0, yet each must land somewhere: every page gets a group of its own
    // and no group is empty.
    ASSERT_TRUE(command.BuildRangesByFileSize(doc, groups, 0));
    ASSERT_EQ(groups.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(groups[i].m_arrRanges[0].m_nStartPage, i);
    // The same array is passed again; one group afterwards shows that the old six were replaced.
    ASSERT_TRUE(command.BuildRangesByFileSize(doc, groups, 100000000));
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups[0].GetRequestedPageCount(), 6);
    // A document object with nothing opened is refused.
    EXPECT_FALSE(command.BuildRangesByFileSize(*std::make_unique<CAcrobatDoc>(), groups, 10));
}

TEST_F(PageSizeEstimateTest, SharedObjectsCountOncePerOutputAndCyclesEnd)
{
    CAcrobatDoc doc(MakePdf("two.pdf", PdfFactory(2)).c_str());
    // Both pages share their font: the second page costs less than the first.
    CEstimateSeenSet seen;
    const int64_t first = EstimatePageSize(doc, 0, seen);
    const int64_t second = EstimatePageSize(doc, 1, seen);
    EXPECT_LT(second, first);
    // With an empty set the font is charged again, so the second page costs what the first did.
    CEstimateSeenSet fresh;
    EXPECT_EQ(EstimatePageSize(doc, 1, fresh), first);

    // An array holding itself counts 6 for the inner reference.
    const host::CosDoc cosDoc = doc.GetCosDoc();
    const host::CosObj array = Cos::NewArray(cosDoc, true, 1);
    // Closes the cycle; a walk that did not remember visited objects would never end here.
    Cos::ArrayPut(array, 0, array);
    CEstimateSeenSet empty;
    const int digits = CountDecimalDigits(Cos::ObjNumber(array));
    // For an object number of two digits this is 2 + 22 + 4 + 6 + 1 = 35. The second call finds
    // the array in the set and charges only the reference, 2 + 4 = 6.
    EXPECT_EQ(EstimateObjectSize(array, empty), digits + 22 + 4 + 6 + 1);
    EXPECT_EQ(EstimateObjectSize(array, empty), digits + 4);
}

TEST_F(PageSizeEstimateTest, AnnotationsDoNotPullInThePageTree)
{
    // A note pointing at its page and a link to another page: the estimate
    // takes them as references, not as the whole document behind them.
    PdfFactory factory(300);
    factory.AddAnnotation(0, "/Subtype /Text /Rect [0 0 10 10] /Contents (note) /P %PAGE%");
    factory.AddLink(0, 250);
    CAcrobatDoc doc(MakePdf("tree.pdf", factory).c_str());
    CEstimateSeenSet seen;
    const int64_t withAnnotations = EstimatePageSize(doc, 0, seen);
    // A set of its own, so that page 1 is not made cheaper by what page 0 already counted.
    CEstimateSeenSet other;
    const int64_t plain = EstimatePageSize(doc, 1, other);
    // Page 1 has no annotations, so the difference is what the note and the link cost.
    EXPECT_LT(withAnnotations - plain, 600) << withAnnotations << " against " << plain;
}

TEST_F(PageSizeEstimateTest, EachPageCountsAtLeastWhatItsCopyTakesAndNotTheWholeSharedDictionary)
{
    // Six images of 5,000 bytes in one dictionary all pages share: a page
    // naming one or two of them (itself, through a form without resources,
    // through a form sharing the dictionary, through an annotation's
    // appearance) is copied with those only; content whose end cannot be
    // found keeps everything.
    SmallPdf pdf;
    std::string images;
    for (int i = 0; i < 6; ++i) {
        // 50 by 100 gray pixels of 8 bits make exactly 5,000 bytes.
        std::string samples(5000, '\0');
        // Each image gets its own seed, so the samples differ between images and repeat on every
        // run. Noise hardly compresses, which keeps the file sizes near the raw 5,000 bytes. The
        // unsigned arithmetic is meant to wrap.
        unsigned state = 2654435761u * static_cast<unsigned>(i + 1);
        for (char& sample : samples) {
            state = state * 1103515245u + 12345u;
            sample = static_cast<char>(state >> 16);
        }
        const int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 50 /Height 100 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8",
                                        samples);
        images += " /Im" + std::to_string(i) + " " + SmallPdf::Ref(image);
    }
    const int helvetica = pdf.AddHelvetica();
    // Without /Resources of its own, the form's /Im2 is looked up in the resources of the page
    // that draws it.
    const int inheriting = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]", "/Im2 Do");
    // The form and the dictionary refer to each other, so both numbers are needed in advance: the
    // form takes this one and the dictionary the next. Nothing may be added between the two calls
    // below.
    const int sharing = pdf.NextNumber();
    const std::string shared = SmallPdf::Ref(sharing + 1);
    pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources " + shared, "/Im3 Do");
    pdf.Add("<< /Font << /F1 " + SmallPdf::Ref(helvetica) + " >> /XObject <<" + images + " /Fx0 " +
            SmallPdf::Ref(inheriting) + " /Fx1 " + SmallPdf::Ref(sharing) + " >> >>");
    // Needs two images: Im0 directly and Im2 through the form Fx0.
    pdf.AddPage("BT /F1 24 Tf 72 700 Td (One) Tj ET /Im0 Do /Fx0 Do", shared);
    const int appearance = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 40]", "/Im4 Do");
    // Also two: Im1 from the content and Im4 only through the annotation's appearance.
    pdf.AddPage("/Im1 Do", shared,
                "/Annots [<< /Type /Annot /Subtype /Square /Rect [72 72 172 112] /AP << /N " +
                    SmallPdf::Ref(appearance) + " >> >>]");
    // One image, Im3, reached through a form that names the whole shared dictionary.
    pdf.AddPage("/Fx1 Do", shared);
    // The inline image has no EI, so the end of its data is unknown and names after it cannot be
    // ruled out.
    pdf.AddPage("BI /W 1 /H 1 /CS /G /BPC 8 ID \x80\x80 Q", shared);
    const std::string input = m_dir.File("shared.pdf");
    pdf.Write(input);

    // One page per document, so each output file can be held against the estimate of a single
    // page.
    CSplitCommand command = CommandFromCabinet(splittest::CommandJson(
        0, "\"EqualPagesNumber\": 1", "\"OutPutFolder\": \"" + OutDir() + "\", \"BaseFilename\": \"page\", \"FileAutoPrefix\": 0"));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 4);
    CAcrobatDoc doc(input.c_str());
    CPageSizeEstimator estimator(doc);
    // What an output costs apart from its pages; it is added once per file.
    const int64_t base = estimator.OutputBaseSize(&command.m_Settings);
    for (int i = 0; i < 4; ++i) {
        // A new set for each page, because each page goes to a separate file and shares nothing
        // with the others.
        CEstimateSeenSet seen;
        const int64_t estimate = base + estimator.PageSize(i, seen, &command.m_Settings);
        const int64_t actual =
            static_cast<int64_t>(testsupport::ReadFile(command.m_arrOutputFiles[i].GetString()).size());
        // The estimate may run high but not low, or a split by size could exceed its limit.
        EXPECT_GE(estimate, actual) << "page " << i + 1;
        if (i < 3) {
            // The slack is worth two images. Counting all six for a page that needs two would add
            // 4 x 5,000 = 20,000 and fail.
            EXPECT_LT(estimate, actual + 10000) << "page " << i + 1;
        } else {
            // Here all six images must be counted: 6 x 5,000 = 30,000 before anything else.
            EXPECT_GT(estimate, 30000) << "page " << i + 1;
        }
    }
}

}  // namespace
