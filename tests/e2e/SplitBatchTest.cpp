// The split as a batch command: pdfhost --batch TLVN_MorvantisCommand
// --params P.cab FILE, in every split mode, with the outputs reopened by
// qpdf and pdftotext.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "SplitCommand.h"
#include "SplitOutputs.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

using Output = SplitOutput;

class SplitBatchTest : public ::testing::Test {
protected:
    std::string OutFolder() const { return m_dir.File("out"); }

    // A split command with outputs going to the out folder (overwriting).
    CSplitCommand NewCommand(int mode) const
    {
        CSplitCommand command;
        command.m_nSplitMode = mode;
        CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
        naming.m_bUseInputFolder = false;
        naming.m_strOutPutFolder = (OutFolder() + "/").c_str();
        naming.m_bOverwriteExistingFiles = true;
        return command;
    }

    // Writes the command's cabinet file (through an in-process host).
    std::string WriteParams(const CSplitCommand& command)
    {
        std::string path = m_dir.File("params.cab");
        testsupport::InProcessHost host(&PlugInMain);
        EXPECT_TRUE(host.IsLoaded()) << host.Reason();
        EXPECT_TRUE(command.SaveToFile(path.c_str()));
        return path;
    }

    // Runs the split batch command on the file; the exit status.
    int RunSplit(const CSplitCommand& command, const std::string& input, const std::string& answers = "")
    {
        std::string params = WriteParams(command);
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        return testsupport::RunPdfhostBatch("TLVN_MorvantisCommand", params, input, m_dir.Path(), answers,
                                            m_transcript);
    }

    std::vector<Output> Outputs() const { return ReadSplitOutputs(OutFolder()); }
    std::vector<std::vector<int>> OutputPages() const { return SplitOutputPages(OutFolder()); }

    std::string Input(int pages)
    {
        std::string path = m_dir.File("input.pdf");
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

using Pages = std::vector<std::vector<int>>;

}  // namespace

TEST_F(SplitBatchTest, EqualPageCountMakesOutputsOfThatManyPages)
{
    std::string input = Input(10);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 3;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10}})) << m_transcript;
    EXPECT_NE(m_transcript.find("-> done"), std::string::npos) << m_transcript;
}

TEST_F(SplitBatchTest, BookmarksSplitAtEveryFirstLevelItem)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(9);
    pdf.AddBookmark("Part A", 0).AddBookmark("A.1", 1, 1).AddBookmark("Part B", 4).AddBookmark("Part C", 6);
    pdf.Write(input);
    CSplitCommand command = NewCommand(kSplitBookmarks);
    command.m_Settings.m_OutputSettings.m_nStartBookmarkLevel = 1;
    command.m_Settings.m_OutputSettings.m_nEndBookmarkLevel = 1;
    command.m_Settings.m_OutputSettings.m_bTransferBookmarks = true;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3, 4}, {5, 6}, {7, 8, 9}})) << m_transcript;
    // Each output keeps the bookmarks of its own pages.
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 3u);
    std::string first = testsupport::QpdfJson(outputs[0].path);
    EXPECT_NE(first.find("\"title\": \"A.1\""), std::string::npos) << first;
    std::string second = testsupport::QpdfJson(outputs[1].path);
    EXPECT_NE(second.find("\"title\": \"Part B\""), std::string::npos) << second;
    EXPECT_EQ(second.find("\"title\": \"Part A\""), std::string::npos) << second;
}

TEST_F(SplitBatchTest, BookmarksOfARealDocumentWithMixedDestinations)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "outlines/qpdf__outlines-with-actions.pdf");
    CSplitCommand command = NewCommand(kSplitBookmarks);
    command.m_Settings.m_OutputSettings.m_nStartBookmarkLevel = 1;
    command.m_Settings.m_OutputSettings.m_nEndBookmarkLevel = 1;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_GE(outputs.size(), 2u) << m_transcript;
    int pages = 0;
    EXPECT_TRUE(EveryOutputHasPages(outputs, pages)) << m_transcript;
    EXPECT_LE(pages, 30);
}

TEST_F(SplitBatchTest, PageRangesMakeOneOutputPerGroup)
{
    std::string input = Input(10);
    CSplitCommand command = NewCommand(kSplitPageRanges);
    CGroupOfPageRanges first;
    first.AddRange(0, 2, 0);
    CGroupOfPageRanges second;
    second.AddRange(4, 3, kRangeReverseOrder);
    second.AddRange(9, 1, 0);
    command.m_arrGroups.Add(first);
    command.m_arrGroups.Add(second);
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2}, {7, 6, 5, 10}})) << m_transcript;
}

TEST_F(SplitBatchTest, SeparatorPagesWithMatchingTextStartNewOutputs)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(8);
    pdf.SetPageText(3, "SEPARATOR").SetPageText(6, "SEPARATOR");
    pdf.Write(input);
    CSplitCommand command = NewCommand(kSplitSeparators);
    COutputSettings& output = command.m_Settings.m_OutputSettings;
    output.m_nSeparatorType = 2;
    output.m_SeparatorQuery.m_strPattern = "SEPARATOR";
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    // Each separator page (0 here) begins an output.
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3}, {0, 5, 6}, {0, 8}})) << m_transcript;
    for (const Output& output : Outputs()) {
        if (output.pages.front() == 0) {
            EXPECT_EQ(testsupport::PdfPageTexts(output.path).front(), "SEPARATOR") << output.path;
        }
    }
}

TEST_F(SplitBatchTest, FileSizeLimitSpreadsThePagesOverSeveralOutputs)
{
    std::string input = Input(12);
    CSplitCommand command = NewCommand(kSplitFileSize);
    command.m_Settings.m_OutputSettings.m_nMaxAllowedFileSize = 6000;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_GE(outputs.size(), 2u) << m_transcript;
    std::vector<int> all;
    for (const Output& output : outputs)
        all.insert(all.end(), output.pages.begin(), output.pages.end());
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(SplitBatchTest, CancelOnTheProgressDisplayStopsBetweenOutputs)
{
    std::string input = Input(40);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
    int status = RunSplit(command, input, "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", \"after\": 5}]");
    EXPECT_EQ(status, 1) << m_transcript;
    EXPECT_NE(m_transcript.find("-> cancelled"), std::string::npos) << m_transcript;
    std::vector<Output> outputs = Outputs();
    EXPECT_GE(outputs.size(), 1u);
    EXPECT_LT(outputs.size(), 40u);
    // Every output written is whole.
    for (const Output& output : outputs)
        EXPECT_EQ(testsupport::PdfPageCount(output.path), 1) << output.path;
}

TEST_F(SplitBatchTest, ParametersThatDoNotReadSplitNothing)
{
    std::string input = Input(4);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_nSplitMode = 5;
    EXPECT_EQ(RunSplit(command, input), 1) << m_transcript;
    EXPECT_TRUE(Outputs().empty());
    EXPECT_NE(m_transcript.find("-> error"), std::string::npos) << m_transcript;
}
