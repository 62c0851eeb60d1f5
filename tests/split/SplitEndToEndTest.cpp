// The split end to end: commands loaded from cabinet files run on real
// documents in every split mode, the outputs checked by reopening them.
#include "SplitEngineTestSupport.h"

#include "pdfhost/Cancel.h"

#include <gtest/gtest.h>

namespace {

using splittest::CommandJson;
using splittest::FileNames;
using splittest::LinkLines;
using splittest::OutlineLines;
using splittest::PageNumbersText;
using testsupport::PdfFactory;
using testsupport::PdfPageCount;
using testsupport::PdfPageTexts;

class SplitEndToEndTest : public splittest::EngineTest {
protected:
    // Naming settings writing into OutDir() with the base name and no prefix.
    std::string Naming(const std::string& base = "part", const std::string& more = std::string())
    {
        return "\"OutPutFolder\": \"" + OutDir() + "\", \"BaseFilename\": \"" + base +
               "\", \"FileAutoPrefix\": 0" + (more.empty() ? "" : ", " + more);
    }
};

TEST_F(SplitEndToEndTest, EqualPagesWithBookmarksIndexFilesAndSecurity)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "page-labels/qpdf__page-labels-and-outlines.pdf");
    CSplitCommand command = CommandFromCabinet(
        CommandJson(0, "\"EqualPagesNumber\": 12, \"TransferBookmarks\": true, \"DeleteNonLocalBookmarks\": false, \"CreateHTMLIndex\": true",
                    Naming(), "\"PasswordProtect\": true, \"Password\": \"open sesame\", \"CanPrint\": false"));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 3);
    const std::string out = OutDir();
    EXPECT_EQ(FileNames(out), (std::vector<std::string>{"morvantis.css", "morvantis.js", "oclose.png", "oopen.png",
                                                          "part.pdf", "part1.pdf", "part2.pdf",
                                                          "qpdf__page-labels-and-outlines_filelist.txt",
                                                          "qpdf__page-labels-and-outlines_index.htm",
                                                          "qpdf__page-labels-and-outlines_index.txt",
                                                          "qpdf__page-labels-and-outlines_treeindex.htm"}));
    const std::vector<int> counts = {12, 12, 6};
    for (int i = 0; i < 3; ++i) {
        const std::string path = command.m_arrOutputFiles[i].GetString();
        EXPECT_EQ(PdfPageCount(path, "open sesame"), counts[i]) << path;
        EXPECT_TRUE(splittest::IsEncrypted(path, "open sesame"));
        EXPECT_EQ(PdfPageCount(path), -1) << "opens without its password";
    }
    // The source pages say "Page n"? No: compare the text of each output
    // page with the source page it came from.
    const std::vector<std::string> source = PdfPageTexts(input);
    const std::vector<std::string> second = PdfPageTexts(out + "part1.pdf", "open sesame");
    ASSERT_EQ(second.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(second[i], source[12 + i]) << "page " << i;

    // The whole outline comes along; items on this output's pages lead to
    // them, the others to the other outputs or nowhere here.
    const std::vector<std::string> outline = OutlineLines(out + "part.pdf", "open sesame");
    EXPECT_EQ(outline.size(), OutlineLines(input).size());

    EXPECT_EQ(testsupport::ReadFile(out + "qpdf__page-labels-and-outlines_filelist.txt"),
              "part.pdf\r\npart1.pdf\r\npart2.pdf\r\n");
    EXPECT_EQ(testsupport::ReadFile(out + "qpdf__page-labels-and-outlines_index.txt"),
              "part\t1\tpart.pdf\r\npart1\t1\tpart1.pdf\r\npart2\t1\tpart2.pdf\r\n");
}

}  // namespace
