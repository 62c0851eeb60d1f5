// The split end to end: commands loaded from cabinet files run on real
// documents in every split mode, the outputs checked by reopening them.
#include "CancellingMonitor.h"
#include "RunAccount.h"
#include "SplitEngineTestSupport.h"

#include "pdfhost/Cancel.h"

#include "HostTableOverride.h"
#include "HostText.h"
#include "host/Host.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using splittest::CommandJson;
using splittest::FileNames;
using splittest::LinkLines;
using splittest::OutlineLines;
using splittest::PageNumbersText;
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

    // Runs the command on the document from a cleared cancel and expects it
    // to end with the user's cancel.
    static void ExpectRunEndsCancelled(CSplitCommand& command, CAcrobatDoc& document)
    {
        pdfhost::ClearCancel();
        const bool result = command.Run(document, testsupport::NewRun());
        pdfhost::ClearCancel();
        EXPECT_FALSE(result);
        CString text;
        GetHostErrorText(text);
        EXPECT_EQ(std::string(text), "Processing has been canceled by user.");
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
    // Each page of the second output is the source page it stands for.
    const std::vector<std::string> source = PdfPageTexts(input);
    const std::vector<std::string> second = PdfPageTexts(out + "part1.pdf", "open sesame");
    ASSERT_EQ(second.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(second[i], source[12 + i]) << "page " << i;

    // The whole outline comes along; items on this output's pages lead to
    // them, the others to the other outputs or nowhere here.
    const std::vector<std::string> outline = OutlineLines(out + "part1.pdf", "open sesame");
    EXPECT_EQ(outline.size(), OutlineLines(input).size());
    EXPECT_NE(std::find(outline.begin(), outline.end(), "Trepak 2 -> 15: /XYZ 66 756 3 -> 4"), outline.end());
    EXPECT_NE(std::find(outline.begin(), outline.end(), "Isís 1 -> 5: /XYZ null null null -> ?"), outline.end());

    EXPECT_EQ(testsupport::ReadFile(out + "qpdf__page-labels-and-outlines_filelist.txt"),
              "part.pdf\r\npart1.pdf\r\npart2.pdf\r\n");
    EXPECT_EQ(testsupport::ReadFile(out + "qpdf__page-labels-and-outlines_index.txt"),
              "part\t1\tpart.pdf\r\npart1\t1\tpart1.pdf\r\npart2\t1\tpart2.pdf\r\n");
}


TEST_F(SplitEndToEndTest, BookmarkLevelsNameTheOutputsAndTheirFolders)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "outlines/qpdf__outlines-with-actions.pdf");
    CSplitCommand command = CommandFromCabinet(CommandJson(
        1, "\"StartBookmarkLevel\": 2, \"EndBookmarkLevel\": 1, \"TransferBookmarks\": true, \"CreateHTMLIndex\": true",
        Naming("", "\"CreateFolders\": true")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    // Level 1 "Potato" (page 6) and "Salad" (page 16); level 2 "Mern" (12)
    // and "Squash" (14) under Potato, in folders named after their parents.
    const std::string out = OutDir();
    const std::string potato = "Potato 1 -_ 5_ _XYZ null null null";
    const std::vector<std::string> expected = {
        out + potato + ".pdf", out + potato + "/Mern 1.1 -_ 11_ _Fit.pdf",
        out + potato + "/Squash \xC3\xB7\xCF\x80\xCA\xAC\xC3\xB7 1.2 -_ 13_ _FitH 792.pdf",
        out + "Salad 2 -_ 15_ _XYZ 66 756 3.pdf"};
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 4);
    const std::vector<int> firstPages = {6, 12, 14, 16};
    const std::vector<int> counts = {6, 2, 2, 15};
    const std::vector<std::string> source = PdfPageTexts(input);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(command.m_arrOutputFiles[i]), expected[i]);
        const std::vector<std::string> texts = PdfPageTexts(expected[i]);
        ASSERT_EQ(static_cast<int>(texts.size()), counts[i]) << expected[i];
        EXPECT_EQ(texts.front(), source[firstPages[i] - 1]);
        EXPECT_EQ(texts.back(), source[firstPages[i] + counts[i] - 2]);
    }
    // Bookmarks of other outputs go: Mern keeps its own subtree under the
    // parent that holds it.
    EXPECT_EQ(OutlineLines(expected[1]),
              (std::vector<std::string>{"Potato 1 -> 5: /XYZ null null null -> ?", "  Mern 1.1 -> 11: /Fit -> 1",
                                        "    Biherbadem 1.1.1 -> 12: /FitV 100 -> 2",
                                        "    Gawehwehweh 1.1.2 -> 12: /XYZ null null null -> 2"}));
    // The index names outputs by bookmark title and nests the sub-folders.
    const std::string index = testsupport::ReadFile(out + "qpdf__outlines-with-actions_index.txt");
    EXPECT_NE(index.find("Mern 1.1 -  11: &#47;Fit\t2\tPotato%201%20%2d_%205_%20_XYZ%20null%20null%20null/"
                         "Mern%201.1%20%2d_%2011_%20_Fit.pdf\r\n"),
              std::string::npos)
        << index;
}

TEST_F(SplitEndToEndTest, PageRangesWithOrderParityWatermarkCoverAndLabelNames)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "page-labels/qpdf__11-pages-with-labels.pdf");
    CSplitCommand planned;
    planned.m_nSplitMode = kSplitPageRanges;
    CGroupOfPageRanges reversed;
    reversed.AddRange(4, 4, kRangeReverseOrder);  // pages 8 .. 5
    reversed.m_strTitle = "Backwards";
    CGroupOfPageRanges odd;
    odd.AddRange(0, 11, kRangeOddPages | kRangeWatermark);
    odd.m_arrRanges[0].m_strWatermark = "DRAFT";
    odd.m_arrRanges[0].m_nTransparencyLevel = 25;
    odd.SetDocInfoTitle("Odd pages");
    odd.SetOverwriteDocInfo(true);
    planned.m_arrGroups.Add(reversed);
    planned.m_arrGroups.Add(odd);
    CFilenameSettings& naming = planned.m_Settings.m_FilenameSettings;
    naming.m_strOutPutFolder = OutDir().c_str();
    naming.m_nFileAutoPrefix = 0;
    naming.m_strBaseFilename = "label";
    CFileNamePart label;
    label.m_nFileConstructionMode = kPartPageLabel;
    naming.m_arrFileNameParts.Add(label);
    planned.m_Settings.m_OutputSettings.m_bCreateCoverPage = true;
    const std::string cabinet = m_dir.File("ranges.cab");
    ASSERT_TRUE(planned.SaveToFile(cabinet.c_str()));
    CSplitCommand command;
    ASSERT_TRUE(command.LoadFromFile(cabinet.c_str()));

    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    // Named by the label of each output's lowest first page: "iv" (page 5),
    // "pre-" (page 1).
    const std::string backwards = OutDir() + "labeliv.pdf";
    const std::string odds = OutDir() + "labelpre-.pdf";
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 2);
    EXPECT_EQ(std::string(command.m_arrOutputFiles[0]), backwards);
    EXPECT_EQ(std::string(command.m_arrOutputFiles[1]), odds);
    // A cover page with the title in front, then the pages as planned.
    EXPECT_EQ(PdfPageTexts(backwards),
              (std::vector<std::string>{"Backwards", "Original page 8", "Original page 7", "Original page 6",
                                        "Original page 5"}));
    const std::vector<std::string> oddTexts = PdfPageTexts(odds);
    ASSERT_EQ(oddTexts.size(), 7u);
    EXPECT_EQ(oddTexts[0], "");
    for (int i = 1; i < 7; ++i)
        EXPECT_NE(oddTexts[i].find("Original page " + std::to_string(2 * i - 1)), std::string::npos) << oddTexts[i];
    // The watermark is set at 45 degrees, which pdftotext scatters.
    EXPECT_NE(testsupport::RunCommand("mutool draw -F txt -o - " + testsupport::ShellQuote(odds) + " 4 2>/dev/null")
                  .find("DRAFT"),
              std::string::npos);
    EXPECT_NE(testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(odds)).find("Odd pages"), std::string::npos);
}

TEST_F(SplitEndToEndTest, BlankSeparatorsRetargetLinksToTheOtherOutput)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "scanned-blank/pdfjs__bug1708041.pdf");
    CSplitCommand command = CommandFromCabinet(CommandJson(
        3, "\"SeparatorType\": 0, \"TransferBookmarks\": true, \"UpdateLinks\": true", Naming("text")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    // Pages 2 to 5 are blank: the outputs are page 1 and page 6.
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 2);
    const std::string first = OutDir() + "text.pdf";
    const std::string second = OutDir() + "text1.pdf";
    const std::vector<std::string> source = PdfPageTexts(input);
    EXPECT_EQ(PdfPageTexts(first), std::vector<std::string>{source[0]});
    EXPECT_EQ(PdfPageTexts(second), std::vector<std::string>{source[5]});
    // The link on page 1 to the last page now opens the second output.
    EXPECT_EQ(LinkLines(first), std::vector<std::string>{"p1: file text1.pdf page 1"});
    EXPECT_EQ(OutlineLines(second), std::vector<std::string>{"Blank Page -> 1"});
}

TEST_F(SplitEndToEndTest, StampAndPageSizeSeparators)
{
    MORVANTIS_REQUIRE_FIXTURE(stamps, "stamps/pdfjs__comments.pdf");
    MORVANTIS_REQUIRE_FIXTURE(sizes, "page-sizes/pypdf__Seige_of_Vicksburg_Sample_OCR-crazyones-merged.pdf");
    CSplitCommand byStamp = CommandFromCabinet(CommandJson(3, "\"SeparatorType\": 6", Naming("stamp")));
    ASSERT_TRUE(RunOn(byStamp, stamps)) << m_errorText;
    ASSERT_EQ(byStamp.m_arrOutputFiles.GetSize(), 2);
    EXPECT_EQ(PdfPageCount(OutDir() + "stamp.pdf"), 5);
    EXPECT_EQ(PdfPageCount(OutDir() + "stamp1.pdf"), 9);
    CString text;
    EXPECT_TRUE(byStamp.m_arrGroups[1].LookupProperty(GROUP_PROP_SEARCH_TEXT, text));
    EXPECT_FALSE(text.IsEmpty());

    // Letter between 6 x 9 inch pages: three outputs.
    CSplitCommand bySize = CommandFromCabinet(
        CommandJson(3, "\"SeparatorType\": 5, \"BlankImageThreshold\": 10", Naming("size")));
    ASSERT_TRUE(RunOn(bySize, sizes)) << m_errorText;
    ASSERT_EQ(bySize.m_arrOutputFiles.GetSize(), 3);
    EXPECT_EQ(PdfPageCount(OutDir() + "size.pdf"), 1);
    EXPECT_EQ(PdfPageCount(OutDir() + "size1.pdf"), 1);
    EXPECT_EQ(PdfPageCount(OutDir() + "size2.pdf"), 5);
}

TEST_F(SplitEndToEndTest, FileSizeKeepsOutputsNearTheLimitAndEveryPageInOrder)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "large/samplefiles__GeoTopo-komprimiert.pdf");
    CSplitCommand command =
        CommandFromCabinet(CommandJson(4, "\"MaxAllowedFileSize\": 500000, \"TransferBookmarks\": true", Naming("geo")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    ASSERT_GE(command.m_arrOutputFiles.GetSize(), 4);
    const std::vector<std::string> source = PdfPageTexts(input);
    size_t next = 0;
    for (INT_PTR i = 0; i < command.m_arrOutputFiles.GetSize(); ++i) {
        const std::string path = command.m_arrOutputFiles[i].GetString();
        const std::vector<std::string> texts = PdfPageTexts(path);
        const size_t bytes = testsupport::ReadFile(path).size();
        // Only an output of one page may pass the limit.
        if (texts.size() > 1) {
            EXPECT_LT(bytes, 500000u) << path;
        }
        for (const std::string& text : texts)
            EXPECT_EQ(text, source.at(next++)) << path;
    }
    EXPECT_EQ(next, source.size());
}

// A file too large to be read whole is read in blocks: each page's
// content stream is read with the bytes behind it, the next page's objects
// come from those, and each output's save reads the page's stream from the
// same file again. Every single-page output shows its own page.
TEST_F(SplitEndToEndTest, SinglePagesOfAFileReadInBlocksEachShowTheirOwnPage)
{
    const std::string input = m_dir.File("book.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(input, 300, {"--separator-every", "10", "--body-lines", "45"}));
    ASSERT_GT(testsupport::ReadFile(input).size(), 1024u * 1024u);
    CSplitCommand command = CommandFromCabinet(CommandJson(0, "\"EqualPagesNumber\": 1", Naming("page")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    const std::vector<std::string> source = PdfPageTexts(input);
    ASSERT_EQ(source.size(), 300u);
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 300);
    // A stream read from the wrong bytes can still show the page's text:
    // the reader's complaints about its operators go along.
    for (INT_PTR i = 0; i < command.m_arrOutputFiles.GetSize(); ++i) {
        const std::string path = command.m_arrOutputFiles[i].GetString();
        const std::string text =
            testsupport::RunCommand("pdftotext -layout " + testsupport::ShellQuote(path) + " - 2>&1");
        EXPECT_NE(text.find(source[i]), std::string::npos) << path << ":\n" << text;
        EXPECT_EQ(text.find("Error"), std::string::npos) << path << ":\n" << text;
    }
}

TEST_F(SplitEndToEndTest, LargeBookIntoEqualPartsKeepsBookmarksAndLinks)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "large/pdfjs__freeculture.pdf");
    CSplitCommand command = CommandFromCabinet(CommandJson(
        0, "\"EqualPagesNumber\": 100, \"TransferBookmarks\": true, \"UpdateLinks\": true, \"Linearize\": true",
        Naming("book")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 4);
    const std::vector<int> counts = {100, 100, 100, 52};
    for (int i = 0; i < 4; ++i) {
        const std::string path = command.m_arrOutputFiles[i].GetString();
        EXPECT_EQ(PdfPageCount(path), counts[i]);
        int status = 0;
        testsupport::RunCommand("qpdf --check-linearization " + testsupport::ShellQuote(path) + " >/dev/null 2>&1",
                                &status);
        EXPECT_EQ(status, 0) << path;
    }
    // Bookmarks to this part's pages lead here; the web links stay.
    const std::vector<std::string> outline = OutlineLines(OutDir() + "book1.pdf");
    EXPECT_FALSE(outline.empty());
    for (const std::string& line : outline) {
        if (line.find("-> ?") == std::string::npos) {
            EXPECT_LE(std::stoi(line.substr(line.rfind(' ') + 1)), 100) << line;
        }
    }
    bool web = false;
    for (const std::string& line : LinkLines(OutDir() + "book.pdf"))
        web = web || line.find(": uri http") != std::string::npos;
    EXPECT_TRUE(web);
}

TEST_F(SplitEndToEndTest, LinksBetweenOutputsBecomeLinksToTheOtherFile)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "links/qpdf__link-annots.pdf");
    CSplitCommand command =
        CommandFromCabinet(CommandJson(0, "\"EqualPagesNumber\": 2, \"UpdateLinks\": true", Naming("half")));
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    const std::vector<std::string> first = {"p1: page 1",         "p1: page 2",         "p1: file half1.pdf page 1",
                                            "p1: file half1.pdf page 2", "p2: page 1", "p2: page 2",
                                            "p2: file half1.pdf page 1", "p2: file half1.pdf page 2"};
    EXPECT_EQ(LinkLines(OutDir() + "half.pdf"), first);
    const std::vector<std::string> second = {"p1: file half.pdf page 1", "p1: file half.pdf page 2", "p1: page 1",
                                             "p1: page 2", "p2: file half.pdf page 1", "p2: file half.pdf page 2",
                                             "p2: page 1", "p2: page 2"};
    EXPECT_EQ(LinkLines(OutDir() + "half1.pdf"), second);
}

// Cancels through the host's cancel procedure when the third output's
// progress comes.
void CancelAtThirdOutput(int32_t value, void*)
{
    if (value == 2)
        pdfhost::RequestCancel();
}

TEST_F(SplitEndToEndTest, CancelBeforeTheThirdOutputLeavesTwo)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "page-labels/qpdf__page-labels-and-outlines.pdf");
    CSplitCommand command = CommandFromCabinet(
        CommandJson(0, "\"EqualPagesNumber\": 6, \"CreateHTMLIndex\": true, \"ExecuteWHS\": true", Naming()));
    CAcrobatDoc document(input.c_str());
    host::HostProgressMonitor monitor;
    monitor.size = sizeof monitor;
    monitor.setCurrentValue = &CancelAtThirdOutput;
    document.SetProgressMonitor(&monitor, nullptr);
    ExpectRunEndsCancelled(command, document);
    EXPECT_EQ(FileNames(OutDir()), (std::vector<std::string>{"part.pdf", "part1.pdf"}));
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 2);
    EXPECT_EQ(PdfPageCount(OutDir() + "part1.pdf"), 6);
    EXPECT_TRUE(m_opened.empty()) << "no batch file runs after a cancel";
}

TEST_F(SplitEndToEndTest, ACancelDuringAnOutputsSaveEndsTheSplitCancelledAndKeepsTheOldFile)
{
    // One output of pages of running text: its save takes long enough to
    // ask for the cancel.
    const std::string input = m_dir.File("sample.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(input, 3000, {"--body-lines", "45"}));
    testsupport::WriteFile(OutDir() + "part.pdf", "previous content");
    CSplitCommand command = CommandFromCabinet(
        CommandJson(0, "\"EqualPagesNumber\": 3000", Naming("part", "\"OverwriteExistingFiles\": true")));
    CAcrobatDoc document(input.c_str());
    host::HostProgressMonitor quiet;
    quiet.size = sizeof quiet;
    document.SetProgressMonitor(&quiet, nullptr);
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::DocProgressMonitor, &foundationtest::CancellingDocProgressMonitor);
    ExpectRunEndsCancelled(command, document);
    EXPECT_EQ(FileNames(OutDir()), (std::vector<std::string>{"part.pdf"}));
    EXPECT_TRUE(testsupport::ReadFile(OutDir() + "part.pdf") == "previous content") << "the old file was replaced";
}

// The highest progress value the walk and the outputs reported; the host's
// cancel is requested when the walk comes to the sixth page.
int g_highestValue = 0;

void CancelAtTheSixthPage(int32_t value, void*)
{
    g_highestValue = std::max(g_highestValue, static_cast<int>(value));
    if (value == 5)
        pdfhost::RequestCancel();
}

TEST_F(SplitEndToEndTest, CancelDuringTheSeparatorWalkEndsTheRunCancelled)
{
    // Blank images are measured on the drawing workers, texts read on the
    // word workers; the walk stops at the page it is on, no output is made.
    const std::string input = m_dir.File("sample.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(input, 60, {"--separator-every", "10", "--body-lines", "6"}));
    for (const char* separator : {"\"SeparatorType\": 1", "\"SeparatorType\": 2, \"SeparatorQuery\": {\"Pattern\": "
                                                         "\"SEPARATOR\"}"}) {
        SCOPED_TRACE(separator);
        CSplitCommand command = CommandFromCabinet(CommandJson(3, separator, Naming()));
        CAcrobatDoc document(input.c_str());
        host::HostProgressMonitor monitor;
        monitor.size = sizeof monitor;
        monitor.setCurrentValue = &CancelAtTheSixthPage;
        document.SetProgressMonitor(&monitor, nullptr);
        g_highestValue = 0;
        ExpectRunEndsCancelled(command, document);
        EXPECT_EQ(g_highestValue, 5);
        EXPECT_TRUE(FileNames(OutDir()).empty());
    }
}

TEST_F(SplitEndToEndTest, DamagedInputEndsWithTheErrorTextAndOnlyFinishedOutputs)
{
    // The input is damaged on disk while it is open. Blank lines before its
    // last "startxref" make it larger than the files the host reads whole
    // (1 MB), so it is read from the disk as the work goes on: the host
    // refuses to copy pages from a file changed under it, so no output can
    // be made.
    MORVANTIS_REQUIRE_FIXTURE(fixture, "outlines/qpdf__outlines-with-actions.pdf");
    const std::string input = m_dir.File("damaged.pdf");
    std::string bytes = testsupport::ReadFile(fixture);
    const size_t startxref = bytes.rfind("startxref");
    ASSERT_NE(startxref, std::string::npos);
    bytes.insert(startxref, std::string(3 * 1024 * 1024, '\n'));
    testsupport::WriteFile(input, bytes);
    CAcrobatDoc document(input.c_str());
    ASSERT_TRUE(document.HasDocument());
    for (size_t i = startxref / 3; i < startxref; ++i)
        bytes[i] = 'x';
    testsupport::WriteFile(input, bytes);

    CSplitCommand command = CommandFromCabinet(CommandJson(0, "\"EqualPagesNumber\": 1, \"CreateHTMLIndex\": true", Naming()));
    EXPECT_FALSE(command.Run(document, testsupport::NewRun()));
    CString text;
    GetHostErrorText(text);
    const std::string prefix = "An error occured while splitting a document.\n";
    EXPECT_EQ(std::string(text).compare(0, prefix.size(), prefix), 0) << text.GetString();
    EXPECT_GT(text.GetLength(), static_cast<int>(prefix.size())) << "the reason follows";
    EXPECT_NE(std::string(text).find("the file changed since it was opened"), std::string::npos) << text.GetString();
    // Nothing is listed as created, nothing is there, and no index describes
    // a failed split.
    EXPECT_EQ(FileNames(OutDir()), std::vector<std::string>{});
    EXPECT_EQ(command.m_arrOutputFiles.GetSize(), 0);
}

// An input of more than 1 MB is read from its file as the separator search
// goes; cut short under it, the split fails naming the file and the change,
// never a page missing from a document of no pages.
TEST_F(SplitEndToEndTest, ASeparatorSearchOverAFileCutShortSaysSo)
{
    const std::string input = MakePdf("cut.pdf", testsupport::PdfFactory(400).ShareResources(400));
    ASSERT_GT(testsupport::ReadFile(input).size(), 1024u * 1024u);
    CAcrobatDoc document(input.c_str());
    ASSERT_TRUE(document.HasDocument());
    testsupport::RunCommand("truncate -s 200000 " + testsupport::ShellQuote(input));
    CSplitCommand command = CommandFromCabinet(CommandJson(
        3, "\"SeparatorType\": 0", "\"OutPutFolder\": \"" + OutDir() + "\", \"BaseFilename\": \"part\""));
    EXPECT_FALSE(command.Run(document, testsupport::NewRun()));
    CString text;
    GetHostErrorText(text);
    EXPECT_EQ(std::string(text), "An error occured while splitting a document.\nThe file could not be read or written: " +
                                     input + ": the file changed since it was opened, so its pages cannot be read");
    EXPECT_EQ(FileNames(OutDir()), std::vector<std::string>{});
}

}  // namespace
