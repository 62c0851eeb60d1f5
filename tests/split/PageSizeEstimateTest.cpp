// The page-size estimate and the split by file size.
#include "SplitEngineTestSupport.h"

#include "PageSizeEstimate.h"

#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

namespace Cos = host::Cos;
using testsupport::PdfFactory;

class PageSizeEstimateTest : public splittest::EngineTest {};

TEST(PageSizeEstimateDigitsTest, CountsDigitsAndTheSign)
{
    const std::pair<int64_t, int> cases[] = {{0, 1}, {7, 1}, {10, 2}, {12345, 5}, {-3, 2}, {-12345, 2}, {999, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CountDecimalDigits(c.first), c.second) << c.first;
}

TEST_F(PageSizeEstimateTest, LimitsFromZeroToEverythingCutAsAsked)
{
    CAcrobatDoc doc(MakePdf("six.pdf", PdfFactory(6)).c_str());
    CSplitCommand command;
    CGroupOfPageRangesArray groups;
    ASSERT_TRUE(command.BuildRangesByFileSize(doc, groups, 0));
    ASSERT_EQ(groups.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(groups[i].m_arrRanges[0].m_nStartPage, i);
    ASSERT_TRUE(command.BuildRangesByFileSize(doc, groups, 100000000));
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups[0].GetRequestedPageCount(), 6);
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
    CEstimateSeenSet fresh;
    EXPECT_EQ(EstimatePageSize(doc, 1, fresh), first);

    // An array holding itself counts 6 for the inner reference.
    const host::CosDoc cosDoc = doc.GetCosDoc();
    const host::CosObj array = Cos::NewArray(cosDoc, true, 1);
    Cos::ArrayPut(array, 0, array);
    CEstimateSeenSet empty;
    const int digits = CountDecimalDigits(Cos::ObjNumber(array));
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
    CEstimateSeenSet other;
    const int64_t plain = EstimatePageSize(doc, 1, other);
    EXPECT_LT(withAnnotations - plain, 600) << withAnnotations << " against " << plain;
}

}  // namespace
