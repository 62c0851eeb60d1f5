#include "AcrobatDoc.h"

#include "PdfKitTestBase.h"

namespace {

class AcrobatDocInfoTest : public PdfKitTestBase {};

TEST_F(AcrobatDocInfoTest, InformationEntriesReadAndWrite)
{
    testsupport::PdfFactory factory(1);
    factory.SetInfo("Title", "Quarterly report").SetInfo("Keywords", std::string(300, 'k'));
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", factory).c_str()));
    CString value = "stale";
    EXPECT_TRUE(doc.GetInfo("Title", value));
    EXPECT_STREQ(value, "Quarterly report");
    EXPECT_TRUE(doc.GetInfo("Keywords", value));
    EXPECT_EQ(value.GetLength(), 255);
    EXPECT_FALSE(doc.GetInfo("Author", value));
    EXPECT_TRUE(value.IsEmpty());

    EXPECT_TRUE(doc.SetInfo("Title", ""));
    EXPECT_TRUE(doc.GetInfo("Title", value));
    EXPECT_STREQ(value, "Quarterly report");
    EXPECT_TRUE(doc.SetInfo("Author", "Ana \xC3\x81lvarez"));
    EXPECT_TRUE(doc.GetInfo("Author", value));
    EXPECT_STREQ(value, "Ana \xC3\x81lvarez");

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.GetInfo("Title", value));
    EXPECT_FALSE(empty.SetInfo("Title", "x"));
}

TEST_F(AcrobatDocInfoTest, CopyTakesInformationAndDocumentLevelCatalogEntries)
{
    testsupport::PdfFactory sourceFactory(2);
    sourceFactory.SetInfo("Title", "Source title")
        .SetInfo("Subject", "Source subject")
        .SetInfo("CreationDate", "D:20240102030405")
        .AddCatalogEntries("/Lang (de-CH) /PageMode /UseOutlines /PageLayout /TwoColumnLeft"
                           " /ViewerPreferences << /HideToolbar true >>"
                           " /OutputIntents [ << /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >> ]"
                           " /MarkInfo << /Marked true >>");
    testsupport::PdfFactory targetFactory(1);
    targetFactory.SetInfo("Author", "Target author").AddCatalogEntries("/PageMode /UseThumbs");
    CAcrobatDoc source;
    ASSERT_TRUE(source.Open(MakePdf("source.pdf", sourceFactory).c_str()));
    CAcrobatDoc target;
    ASSERT_TRUE(target.Open(MakePdf("target.pdf", targetFactory).c_str()));
    EXPECT_TRUE(target.CopyInfoAndCatalogFrom(source));

    std::string out = m_dir.File("out.pdf");
    ASSERT_TRUE(target.Save(out.c_str()));
    std::string info = testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(out));
    EXPECT_NE(info.find("Source title"), std::string::npos);
    EXPECT_NE(info.find("Source subject"), std::string::npos);
    EXPECT_NE(info.find("Target author"), std::string::npos);
    std::string catalog = testsupport::RunCommand("qpdf --json=2 --json-key=qpdf " + testsupport::ShellQuote(out));
    for (const char* expected : {"\"/Lang\": \"u:de-CH\"", "\"/PageMode\": \"/UseOutlines\"",
                                 "\"/PageLayout\": \"/TwoColumnLeft\"", "\"/OutputIntents\"", "\"/GTS_PDFA1\"",
                                 "\"/HideToolbar\": true", "\"/Marked\": true"})
        EXPECT_NE(catalog.find(expected), std::string::npos) << expected;

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.CopyInfoAndCatalogFrom(source));
}

}  // namespace
