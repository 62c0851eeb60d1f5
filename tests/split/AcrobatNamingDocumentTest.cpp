/*
 * Checks the adapter through which file naming reads a PDF: page count, path, info entries, page
 * labels and page text. MakeSample writes a two-page PDF that the tests reach in two ways, through
 * m_doc after OpenFile or through an opener that returns a document of its own. The last test
 * never calls OpenFile, so the same wrapper then has to answer for a missing document.
 */
#include "AcrobatNamingDocument.h"

#include "AcrobatDoc.h"
#include "PageContentTestBase.h"

namespace {

class AcrobatNamingDocumentTest : public PageContentTestBase {
protected:
    std::string MakeSample()
    {
        testsupport::PdfFactory factory(2);
        // Style "r" numbers the first page in lowercase roman, giving "i". The second page has a
        // prefix but no style, so its label is just "Annex". Only the second page gets its text
        // here; the first keeps the factory's own "Page 1".
        factory.SetPageText(1, "Invoice 4711").AddPageLabel(0, "r").AddPageLabel(1, "", "Annex");
        factory.SetInfo("Title", "Quarterly").AddAnnotation(1, "/Subtype /Text /Rect [72 600 90 620] /Contents (seen)");
        return MakePdf("sample.pdf", factory);
    }
};

TEST_F(AcrobatNamingDocumentTest, ServesTheNamingSeamsOverADocument)
{
    OpenFile(MakeSample());
    CAcrobatNamingDocument naming(m_doc);
    INamingDocument& document = naming;
    EXPECT_TRUE(document.HasDocument());
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(std::string(document.GetFilePath()), m_dir.File("sample.pdf"));

    CString value;
    EXPECT_TRUE(document.GetInfo("Title", value));
    EXPECT_EQ(std::string(value), "Quarterly");
    EXPECT_FALSE(document.GetInfo("Author", value));
    EXPECT_TRUE(document.GetPageLabel(0, value));
    EXPECT_EQ(std::string(value), "i");
    EXPECT_TRUE(document.GetPageLabel(1, value));
    EXPECT_EQ(std::string(value), "Annex");

    CString text;
    EXPECT_TRUE(document.GetPageTextInArea(1, nullptr, false, text));
    EXPECT_EQ(std::string(text), "Invoice 4711\n");
    EXPECT_TRUE(document.GetPageTextInArea(1, nullptr, true, text));
    // The third argument adds annotation contents after the page text, with a line break between
    // them.
    EXPECT_EQ(std::string(text), "Invoice 4711\n\r\nseen");
    // View rectangles: the text sits 72 points below the top.
    const host::ASFixedRect top = View(0, 0, 400, 100);
    EXPECT_TRUE(document.GetPageTextInArea(1, &top, false, text));
    EXPECT_EQ(std::string(text), "Invoice 4711\n");
    const host::ASFixedRect bottom = View(0, 600, 612, 792);
    // The area lies at the foot of the first page, away from its text. An area without text is a
    // success with an empty result, unlike the invalid page indexes below.
    EXPECT_TRUE(document.GetPageTextInArea(0, &bottom, true, text));
    EXPECT_EQ(std::string(text), "");
    // The old value shows that a failed read clears the output rather than leaving it alone. Index
    // 2 is one past the last page.
    text = "stale";
    EXPECT_FALSE(document.GetPageTextInArea(2, nullptr, false, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(document.GetPageTextInArea(-1, nullptr, false, text));
}

TEST_F(AcrobatNamingDocumentTest, OpenerOpensFilesItOwns)
{
    const std::string path = MakeSample();
    CAcrobatNamingDocumentOpener opener;
    // A file that is missing and a null path both give a null pointer, so callers must test the
    // result before using it.
    EXPECT_EQ(opener.OpenNamingDocument(m_dir.File("missing.pdf").c_str()), nullptr);
    EXPECT_EQ(opener.OpenNamingDocument(nullptr), nullptr);
    std::unique_ptr<INamingDocument> document = opener.OpenNamingDocument(path.c_str());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPageCount(), 2);
    CString text;
    EXPECT_TRUE(document->GetPageTextInArea(0, nullptr, false, text));
    EXPECT_EQ(std::string(text), "Page 1\n");
}

TEST_F(AcrobatNamingDocumentTest, WithoutADocument)
{
    CAcrobatNamingDocument naming(m_doc);
    CString value = "stale";
    EXPECT_FALSE(naming.HasDocument());
    EXPECT_EQ(naming.GetPageCount(), 0);
    EXPECT_TRUE(naming.GetFilePath().IsEmpty());
    EXPECT_FALSE(naming.GetInfo("Title", value));
    EXPECT_FALSE(naming.GetPageLabel(0, value));
    EXPECT_FALSE(naming.GetPageTextInArea(0, nullptr, false, value));
    // The value began as "stale", so the failed reads above must have emptied it.
    EXPECT_TRUE(value.IsEmpty());
}

}  // namespace
