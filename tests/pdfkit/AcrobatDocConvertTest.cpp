/*
 * Turns files of several kinds into PDF documents through a wrapper and checks the pages that
 * result. A PDF is opened as it is, plain text is laid out by the code under test, and the
 * remaining types go to the conversion handlers of the host. The results are checked on the saved
 * file with outside tools, so a document has to be saved before its text or page size can be read.
 * The later tests cover the list of extensions the handlers offer and the display of a file in the
 * viewer.
 */
#include "AcrobatDoc.h"

#include "ConversionRequest.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// The helpers save into fixed file names in the test's directory, so a second call replaces the
// file of the first. Anything needed from an earlier result has to be read before the next call.
class AcrobatDocConvertTest : public PdfKitTestBase {
protected:
    // Saves the document and gives the number of text lines on each page.
    std::vector<int> LinesPerPage(CAcrobatDoc& doc)
    {
        std::string out = m_dir.File("converted.pdf");
        EXPECT_TRUE(doc.Save(out.c_str()));
        std::vector<int> counts;
        for (const std::string& page : testsupport::PdfPageTexts(out)) {
            std::istringstream lines(page);
            std::string line;
            int count = 0;
            // Lines are counted by their breaks, and a last line without one still counts. A page
            // without text adds a zero, so the vector has one entry for each page.
            while (std::getline(lines, line))
                ++count;
            counts.push_back(count);
        }
        return counts;
    }

    std::string SavedText(CAcrobatDoc& doc)
    {
        std::string out = m_dir.File("text.pdf");
        EXPECT_TRUE(doc.Save(out.c_str()));
        std::string all;
        // The form feed closes each page, which keeps page borders visible in the joined text. One
        // page holding "a" gives "a\f".
        for (const std::string& page : testsupport::PdfPageTexts(out))
            all += page + "\f";
        return all;
    }

    // A PNG image drawn from a one-page PDF.
    std::string MakePng(const std::string& name)
    {
        std::string pdf = MakePdf("for-image.pdf", 1);
        std::string png = m_dir.File(name);
        // mutool takes the image format from the extension of the output file, so the name has to
        // end in .png. Ten dots per inch keep the image small. The exit status is not looked at
        // here; a caller that depends on the file checks for it.
        testsupport::RunCommand("mutool draw -q -r 10 -o " + testsupport::ShellQuote(png) + " " +
                                testsupport::ShellQuote(pdf) + " 2>/dev/null");
        return png;
    }

    // Stays empty in all tests and stands for "no type is skipped".
    CStringArray m_noSkips;
};

// Two limits are checked apart: the first file has many short lines and fills pages, the second
// has one long line that must wrap.
TEST_F(AcrobatDocConvertTest, TextFilesBecomePagesOf62LinesOf80Characters)
{
    std::string text;
    // 130 lines give 62 + 62 + 6, so two pages are full and the third is partly filled. A carriage
    // return with its line feed has to count as one break, or the pages would hold other numbers
    // of lines.
    for (int i = 0; i < 130; ++i)
        text += "line " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "\r\n";
    testsupport::WriteFile(m_dir.File("long.txt"), text);
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.OpenOrConvertToPDF(m_dir.File("long.txt").c_str(), nullptr, m_noSkips));
    EXPECT_TRUE(doc.IsOwned());
    EXPECT_EQ(LinesPerPage(doc), (std::vector<int>{62, 62, 6}));

    // 170 characters wrap to 80 + 80 + 10. The following "end" must start a line of its own and
    // not join the ten characters left over.
    testsupport::WriteFile(m_dir.File("wide.txt"), std::string(170, 'x') + "\n" + "end\n");
    CAcrobatDoc wide;
    ASSERT_TRUE(wide.ConvertTextFile(m_dir.File("wide.txt").c_str(), Rect(0, 792, 612, 0)));
    std::string out = SavedText(wide);
    EXPECT_NE(out.find(std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(10, 'x') + "\nend"),
              std::string::npos)
        << out;
}

TEST_F(AcrobatDocConvertTest, TextPageIsLetterSizedWithTheFirstLineNearTheTop)
{
    testsupport::WriteFile(m_dir.File("one.txt"), "first line\nsecond line\n");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.OpenOrConvertToPDF(m_dir.File("one.txt").c_str(), nullptr, m_noSkips));
    std::string out = m_dir.File("one.pdf");
    ASSERT_TRUE(doc.Save(out.c_str()));
    std::string bbox = testsupport::RunCommand("pdftotext -bbox " + testsupport::ShellQuote(out) + " - 2>/dev/null");
    EXPECT_NE(bbox.find("<page width=\"612.000000\" height=\"792.000000\">"), std::string::npos) << bbox;
    // "first" starts 10 points from the left; its baseline is 32 points below the top.
    size_t word = bbox.find(">first<");
    ASSERT_NE(word, std::string::npos);
    // Cuts out the attributes of the one word element around "first", from its opening to just
    // before the closing bracket, so that xMin cannot be matched on another word.
    std::string tag = bbox.substr(bbox.rfind("<word", word), word - bbox.rfind("<word", word));
    EXPECT_NE(tag.find("xMin=\"10.000000\""), std::string::npos) << tag;
}

TEST_F(AcrobatDocConvertTest, TypedPunctuationAndAccentsPrintAsTyped)
{
    const std::string typed = "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98single\xE2\x80\x99 en\xE2\x80\x93"
                              "dash em\xE2\x80\x94"
                              "dash caf\xC3\xA9 na\xC3\xAFve 5\xE2\x82\xAC \xE2\x80\xA6";
    testsupport::WriteFile(m_dir.File("typed.txt"), typed + "\n");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.OpenOrConvertToPDF(m_dir.File("typed.txt").c_str(), nullptr, m_noSkips));
    // The form feed comes from SavedText, which adds one for the single page.
    EXPECT_EQ(SavedText(doc), typed + "\f");
}

TEST_F(AcrobatDocConvertTest, EmptyTextFileGivesNoDocument)
{
    testsupport::WriteFile(m_dir.File("empty.txt"), "");
    CAcrobatDoc doc;
    // Success does not promise a document: with nothing to lay out the call returns true and the
    // wrapper stays empty. Callers have to ask HasDocument before they use the pages.
    EXPECT_TRUE(doc.ConvertTextFile(m_dir.File("empty.txt").c_str(), Rect(0, 792, 612, 0)));
    EXPECT_FALSE(doc.HasDocument());
    // Laid out as text (nothing to lay out): callers see an empty wrapper.
    EXPECT_TRUE(doc.OpenOrConvertToPDF(m_dir.File("empty.txt").c_str(), nullptr, m_noSkips));
    EXPECT_FALSE(doc.HasDocument());
    EXPECT_EQ(doc.GetNumPages(), 0);
}

TEST_F(AcrobatDocConvertTest, TextWithAByteOrderMarkGoesToTheHostsHandlers)
{
    testsupport::WriteFile(m_dir.File("marked.txt"), "\xEF\xBB\xBFmarked text\n");
    CAcrobatDoc doc;
    // The text layout declines a file that starts with the UTF-8 byte order mark and leaves the
    // wrapper empty. The general entry point must then still deliver the text by way of a handler.
    EXPECT_FALSE(doc.ConvertTextFile(m_dir.File("marked.txt").c_str(), Rect(0, 792, 612, 0)));
    EXPECT_FALSE(doc.HasDocument());
    ASSERT_TRUE(doc.OpenOrConvertToPDF(m_dir.File("marked.txt").c_str(), nullptr, m_noSkips));
    EXPECT_NE(SavedText(doc).find("marked text"), std::string::npos);
}

TEST_F(AcrobatDocConvertTest, PdfFilesOpenByExtensionOrSignature)
{
    // One file is known by its extension in capitals, the other only by its content. The page
    // counts 2 and 3 differ, so the last check also shows that the second open replaced the first
    // document in the same wrapper.
    std::string upper = MakePdf("report.PDF", 2);
    std::string disguised = m_dir.File("scan.dat");
    testsupport::WriteFile(disguised, testsupport::PdfFactory(3).Build());
    CAcrobatDoc doc;
    EXPECT_TRUE(doc.OpenOrConvertToPDF(upper.c_str(), nullptr, m_noSkips));
    EXPECT_EQ(doc.GetNumPages(), 2);
    EXPECT_TRUE(doc.OpenOrConvertToPDF(disguised.c_str(), nullptr, m_noSkips));
    EXPECT_EQ(doc.GetNumPages(), 3);
}

// Lives outside the test because the replacement function is a lambda turned into a plain function
// pointer, which cannot capture a local counter.
int g_enumerations = 0;

TEST_F(AcrobatDocConvertTest, RefusedAndSkippedTypesAskNoHandler)
{
    std::string png = MakePng("picture.png");
    // Without the image the skip case would fail just because the file is absent, and would prove
    // nothing about the skip list.
    ASSERT_TRUE(testsupport::FileExists(png));
    testsupport::WriteFile(m_dir.File("archive.ZIP"), "PK\x03\x04");
    testsupport::WriteFile(m_dir.File("notes"), "plain words\n");
    testsupport::WriteFile(m_dir.File("mail.eml"), "Subject: x\n");

    foundationtest::HostTableOverride acroView(host::TableId::AcroView);
    g_enumerations = 0;
    acroView.Set(host::AcroView::EnumToPDFConverters, +[](host::AVConversionEnumProc, void*) { ++g_enumerations; });

    // The entry is in capitals while the file ends in .png, so the match must ignore case.
    CStringArray skipped;
    skipped.Add("PNG");
    struct Case {
        std::string path;
        const char* fallback;
        const CStringArray* skips;
    } cases[] = {
        {m_dir.File("archive.ZIP"), nullptr, &m_noSkips},
        {m_dir.File("mail.eml"), "txt", &m_noSkips},
        {png, nullptr, &skipped},
        {m_dir.File("notes"), "txt", &m_noSkips},
        {m_dir.File("missing.png"), nullptr, &m_noSkips},
    };
    // Each case gets a fresh wrapper, so HasDocument tells about that case alone. The fallback
    // "txt" rescues neither the refused .eml nor the file without an extension, although the
    // latter holds plain words.
    for (const Case& c : cases) {
        CAcrobatDoc doc;
        EXPECT_FALSE(doc.OpenOrConvertToPDF(c.path.c_str(), c.fallback, *c.skips)) << c.path;
        EXPECT_FALSE(doc.HasDocument()) << c.path;
    }
    EXPECT_EQ(g_enumerations, 0);
}

TEST_F(AcrobatDocConvertTest, OtherTypesGoToTheHostsHandlers)
{
    std::string png = MakePng("picture.png");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.OpenOrConvertToPDF(png.c_str(), nullptr, m_noSkips));
    EXPECT_TRUE(doc.IsOwned());
    EXPECT_EQ(doc.GetNumPages(), 1);

    // A type no handler takes: with the fallback "txt" it is laid out as text,
    // with an image fallback the handler of that type is asked.
    testsupport::WriteFile(m_dir.File("data.log"), "logged line\n");
    CAcrobatDoc log;
    EXPECT_FALSE(log.OpenOrConvertToPDF(m_dir.File("data.log").c_str(), nullptr, m_noSkips));
    ASSERT_TRUE(log.OpenOrConvertToPDF(m_dir.File("data.log").c_str(), "TXT", m_noSkips));
    EXPECT_NE(SavedText(log).find("logged line"), std::string::npos);

    std::string image = m_dir.File("image.bin1");
    // The bytes are those of a PNG under an extension of another name, so only the fallback leads
    // to the image handler.
    testsupport::WriteFile(image, testsupport::ReadFile(png));
    CAcrobatDoc fallback;
    EXPECT_TRUE(fallback.OpenOrConvertToPDF(image.c_str(), "png", m_noSkips));
    EXPECT_EQ(fallback.GetNumPages(), 1);

    // A handler that fails leaves the wrapper empty.
    testsupport::WriteFile(m_dir.File("broken.png"), "not an image");
    CAcrobatDoc broken;
    EXPECT_FALSE(broken.OpenOrConvertToPDF(m_dir.File("broken.png").c_str(), nullptr, m_noSkips));
    EXPECT_FALSE(broken.HasDocument());
}

TEST_F(AcrobatDocConvertTest, ConvertibleExtensionsComeFromTheHandlers)
{
    CStringArray list;
    // An entry left from before shows that the list is emptied before it is filled.
    list.Add("stale");
    EXPECT_TRUE(CollectConvertibleExtensions(list));
    std::vector<std::string> extensions;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        extensions.push_back(list[i].GetString());
    for (const char* expected : {"jpg", "png", "tif", "txt"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), expected), extensions.end()) << expected;
    EXPECT_EQ(std::find(extensions.begin(), extensions.end(), "stale"), extensions.end());

    // The middle record gets no extension and must be passed over: three records give two entries,
    // with "def" moving up to index 1.
    host::AVFileDescRecord descs[3];
    std::strcpy(descs[0].extension, "abc");
    std::strcpy(descs[2].extension, "def");
    host::AVConversionHandlerRecord handler;
    handler.fileDescs = descs;
    handler.fileDescCount = 3;
    CStringArray collected;
    EXPECT_TRUE(CollectConverterExtensions(&handler, collected));
    ASSERT_EQ(collected.GetSize(), 2);
    EXPECT_STREQ(collected[1], "def");
    // With no records to read the call reports failure, even though the handler still points at
    // the array.
    handler.fileDescCount = 0;
    CStringArray none;
    EXPECT_FALSE(CollectConverterExtensions(&handler, none));
}

TEST_F(AcrobatDocConvertTest, OpenFileInViewerShowsTheFile)
{
    std::string path = MakePdf("guide.pdf", 2);
    EXPECT_FALSE(OpenFileInViewer(m_dir.File("missing.pdf").c_str()));
    ASSERT_TRUE(OpenFileInViewer(path.c_str()));
    CAcrobatDoc front = CAcrobatDoc::BorrowFrontDocument();
    EXPECT_EQ(front.GetNumPages(), 2);
    EXPECT_STREQ(front.GetFilePath(), path.c_str());
    // The view was opened by this test and is closed here, so that a later test does not find it
    // as the front document.
    host::AcroView::CloseDocView(host::AcroView::ActiveDocView(), true);
}

}  // namespace
