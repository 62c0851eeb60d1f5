// Page operations, saving and form fields on files written by others.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "FormField.h"
#include "PdfKitTestBase.h"

namespace {

// The helpers give one value per file or page, so that a test can compare a whole document before
// and after a change.
class AcrobatDocFixturesTest : public PdfKitTestBase {
protected:
    static std::vector<int> Rotations(CAcrobatDoc& doc)
    {
        std::vector<int> rotations;
        for (int i = 0; i < doc.GetNumPages(); ++i) {
            CAcrobatPage page;
            // A failed page is reported without ending the loop, so the vector keeps one entry per
            // page and its indexes still match page numbers.
            EXPECT_TRUE(doc.AcquirePage(page, i));
            rotations.push_back(page.GetRotation());
        }
        return rotations;
    }

    static std::string PdfVersionOf(const std::string& path)
    {
        std::string info = testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(path) + " 2>/dev/null");
        size_t at = info.find("PDF version:");
        // The label is 12 characters long. The search skips it and the padding behind it, then
        // takes three characters such as "1.4". A report without the label gives an empty string.
        return at == std::string::npos ? std::string() : info.substr(info.find_first_not_of(' ', at + 12), 3);
    }
};

// The rotations and texts of the source are read first. The filtered copies go into new documents
// and leave the source as it was; ReversePageRange changes the source itself, so it comes last.
TEST_F(AcrobatDocFixturesTest, ReversedAndFilteredPagesKeepTheirRotationAndTheFileItsVersion)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "rotated/qpdf__rotated.pdf");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    const std::vector<int> original = Rotations(doc);
    ASSERT_EQ(original.size(), 20u);
    const std::vector<std::string> texts = testsupport::PdfPageTexts(path);

    CAcrobatDoc target;
    ASSERT_TRUE(target.CreateNew());
    EXPECT_TRUE(doc.InsertPagesFiltered(target, 0, 20, 5));
    std::vector<int> filtered = Rotations(target);
    // A blank first page, then 19, 17, ..., 1 with their own rotations.
    ASSERT_EQ(filtered.size(), 11u);
    // Index 18 - 2k walks the odd page numbers from the back: k = 0 takes index 18, page 19, and k
    // = 9 takes index 0, page 1. With the blank page in front that makes 11 pages.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(filtered[1 + k], original[18 - 2 * k]) << k;

    CAcrobatDoc allReversed;
    ASSERT_TRUE(allReversed.CreateNew());
    EXPECT_TRUE(doc.InsertPagesFiltered(allReversed, 0, 20, 4));
    // This mode also starts with a blank page. It has to go before the comparison, or all
    // rotations would be off by one place.
    EXPECT_TRUE(allReversed.DeletePages(0, 0));
    EXPECT_EQ(Rotations(allReversed), std::vector<int>(original.rbegin(), original.rend()));

    EXPECT_TRUE(doc.ReversePageRange(0, 19));
    std::string out = m_dir.File("reversed.pdf");
    ASSERT_TRUE(doc.SaveAs(out.c_str()));
    EXPECT_EQ(PdfVersionOf(out), "1.4");
    EXPECT_EQ(testsupport::PdfPageTexts(out), std::vector<std::string>(texts.rbegin(), texts.rend()));
}

TEST_F(AcrobatDocFixturesTest, DuplicatesOfOddlyRotatedPagesLookLikeTheirSource)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "rotated/qpdf__fxo-red-rotate.pdf");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    const std::vector<int> original = Rotations(doc);
    CString reason;
    // Working from the back keeps the lower indexes valid, because a copy only moves the pages
    // behind it. Going forward, index 1 would already be the copy of page 0.
    for (int i = 3; i >= 0; --i)
        ASSERT_TRUE(doc.DuplicatePage(i, i, reason)) << i << ": " << reason.GetString();
    std::string out = m_dir.File("duplicated.pdf");
    ASSERT_TRUE(doc.SaveAs(out.c_str()));
    EXPECT_EQ(PdfVersionOf(out), "1.3");

    CAcrobatDoc saved;
    ASSERT_TRUE(saved.Open(out.c_str()));
    std::vector<int> rotations = Rotations(saved);
    ASSERT_EQ(rotations.size(), 20u);
    const std::vector<std::string> sourceTexts = testsupport::PdfPageTexts(path);
    const std::vector<std::string> texts = testsupport::PdfPageTexts(out);
    ASSERT_EQ(texts.size(), 20u);
    // After the four copies, source page i sits at 2i and its duplicate at 2i + 1, so page 3 is at
    // 6 and 7. The pages behind them only count towards the total of 20.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rotations[2 * i], original[i]) << i;
        EXPECT_EQ(rotations[2 * i + 1], original[i]) << i;
        EXPECT_EQ(texts[2 * i + 1], sourceTexts[i]) << i;
    }
}

TEST_F(AcrobatDocFixturesTest, EveryFieldOfARealFormIsRenamed)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "forms/qpdf__fields-two-pages.pdf");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    CFormFieldArray before;
    ASSERT_TRUE(doc.GetFormFields(before));
    // An empty list would let the loop at the end pass without checking a name.
    ASSERT_GT(before.GetSize(), 0);
    EXPECT_TRUE(doc.RenameFormFields("X_", "_9"));
    std::string out = m_dir.File("renamed.pdf");
    ASSERT_TRUE(doc.Save(out.c_str()));
    std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=acroform " + testsupport::ShellQuote(out));
    // The names were collected before the renaming, so each expected name is built from the old
    // one: a field "Name" has to appear as "X_Name_9". qpdf reads the saved file, which keeps the
    // check apart from the code that did the renaming.
    for (INT_PTR i = 0; i < before.GetSize(); ++i) {
        std::string name = "\"fullname\": \"X_" + std::string(before[i].m_strName) + "_9\"";
        EXPECT_NE(json.find(name), std::string::npos) << name;
    }
}

}  // namespace
