/*
 * Checks how a document's information entries are read, written and copied, along with
 * document-level catalog entries. Each test builds its input PDF with a factory, opens it through
 * CAcrobatDoc and calls the method under test. Reads and writes are checked through GetInfo on the
 * open document, while the copy is saved first and then read by the external tools pdfinfo and
 * qpdf, which shows that the entries reach the file.
 */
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
    // GetInfo must overwrite this text. The same string is reused down to the missing Author
    // entry, where a failed read has to leave it empty.
    CString value = "stale";
    EXPECT_TRUE(doc.GetInfo("Title", value));
    EXPECT_STREQ(value, "Quarterly report");
    EXPECT_TRUE(doc.GetInfo("Keywords", value));
    // The entry was written with 300 characters, so the read is cut.
    EXPECT_EQ(value.GetLength(), 255);
    // 255 characters, however many bytes they take: "\xE9" in PDF text is
    // two bytes of UTF-8, a character beyond the basic plane four.
    CAcrobatDoc accented;
    testsupport::PdfFactory accentedFactory(1);
    accentedFactory.SetInfo("Title", std::string(300, '\xE9'));
    ASSERT_TRUE(accented.Open(MakePdf("accented.pdf", accentedFactory).c_str()));
    EXPECT_TRUE(accented.GetInfo("Title", value));
    std::string accents;
    for (int i = 0; i < 255; ++i)
        accents += "\xC3\xA9";
    EXPECT_STREQ(value, accents.c_str());
    std::string clefs;
    for (int i = 0; i < 300; ++i)
        clefs += "\xF0\x9D\x84\x9E";
    EXPECT_TRUE(accented.SetInfo("Subject", clefs.c_str()));
    EXPECT_TRUE(accented.GetInfo("Subject", value));
    // Each clef takes four bytes, so the first 1020 of the 1200 bytes written are expected. A cut
    // counted in bytes would keep far fewer clefs.
    EXPECT_STREQ(value, clefs.substr(0, 4 * 255).c_str());
    EXPECT_FALSE(doc.GetInfo("Author", value));
    EXPECT_TRUE(value.IsEmpty());

    // An empty text is accepted but changes nothing: the title still reads as before.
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
    // The Author is missing in the source and must survive the copy; the PageMode is set in both,
    // and the source's value must win.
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
    // These are the spellings qpdf prints: text strings get a "u:" prefix, names keep their slash.
    for (const char* expected : {"\"/Lang\": \"u:de-CH\"", "\"/PageMode\": \"/UseOutlines\"",
                                 "\"/PageLayout\": \"/TwoColumnLeft\"", "\"/OutputIntents\"", "\"/GTS_PDFA1\"",
                                 "\"/HideToolbar\": true", "\"/Marked\": true"})
        EXPECT_NE(catalog.find(expected), std::string::npos) << expected;

    // Here the target is what fails: it has no document to copy into, although the source is open.
    CAcrobatDoc empty;
    EXPECT_FALSE(empty.CopyInfoAndCatalogFrom(source));
}

}  // namespace
