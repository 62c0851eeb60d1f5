// The split as a batch command: pdfhost --batch TLVN_MorvantisCommand
// --params P.cab FILE, in every split mode, with the outputs reopened by
// qpdf and pdftotext.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeldOutput.h"
#include "InProcessHost.h"
#include "MenuRun.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "ScopedEnv.h"
#include "SplitCabinets.h"
#include "SplitCommand.h"
#include "SplitOutputs.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

using Output = SplitOutput;

// Drives the split through the pdfhost program and judges it by the files left on disk and by the
// transcript. A test writes its input PDF into the temporary folder, builds a CSplitCommand and
// hands it to RunSplit, which saves it as a cabinet and runs the batch. The run reports through
// m_transcript, while the output helpers read the out folder afresh when called. Inputs and
// cabinets have fixed names in m_dir, so a later call replaces the earlier file. The batch
// statuses expected are 0 for done, 1 for a failed or cancelled file, and 2 for unreadable
// parameters.
class SplitBatchTest : public ::testing::Test {
protected:
    // Only the path is built here; RunSplitWith creates the folder, and some tests delete it
    // between two runs.
    std::string OutFolder() const { return m_dir.File("out"); }

    // A split command with outputs going to the out folder (overwriting).
    CSplitCommand NewCommand(int mode) const
    {
        // Built in memory by value, so a test can change the returned command between runs without
        // affecting another one.
        CSplitCommand command;
        command.m_nSplitMode = mode;
        CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
        // With the input's folder in use the outputs would land beside input.pdf, where
        // OutFolder() does not look.
        naming.m_bUseInputFolder = false;
        naming.m_strOutPutFolder = (OutFolder() + "/").c_str();
        // A second run in the same test then writes over the names of the first. Without this the
        // outputs would take new names such as inputDoc_1.pdf and be counted along with the old
        // ones.
        naming.m_bOverwriteExistingFiles = true;
        return command;
    }

    // A split at the bookmarks of levels start to end.
    CSplitCommand BookmarkCommand(int start, int end) const
    {
        // Levels count from 1 here, while PdfFactory::AddBookmark takes its level from 0:
        // BookmarkCommand(1, 1) splits at bookmarks added with level 0 and passes over those added
        // with level 1.
        CSplitCommand command = NewCommand(kSplitBookmarks);
        command.m_Settings.m_OutputSettings.m_nStartBookmarkLevel = start;
        command.m_Settings.m_OutputSettings.m_nEndBookmarkLevel = end;
        return command;
    }

    // Writes the command's cabinet file (through an in-process host).
    std::string WriteParams(const CSplitCommand& command)
    {
        std::string path = m_dir.File("params.cab");
        // The host has to exist before SaveToFile runs and stays until the function returns, so it
        // is gone again before pdfhost is started on the cabinet.
        testsupport::InProcessHost host(&PlugInMain);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // The path is returned even when saving failed, and the run on it then shows the
        // consequences.
        EXPECT_TRUE(host.IsLoaded()) << host.Reason();
        EXPECT_TRUE(command.SaveToFile(path.c_str()));
        return path;
    }

    // Writes a cabinet file from its JSON form (pdfhost --cab-from-json).
    std::string WriteParamsJson(const std::string& json)
    {
        // This is the same file WriteParams uses. A test that edits a saved command reads the
        // cabinet out as JSON first and then lets this call replace it.
        std::string path = m_dir.File("params.cab");
        testsupport::WriteFile(path + ".json", json);
        testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-from-json " +
                                ShellQuote(path + ".json") + " " + ShellQuote(path));
        return path;
    }

    // Runs the split batch command on the file; the exit status.
    int RunSplit(const CSplitCommand& command, const std::string& input, const std::string& answers = "")
    {
        // The cabinet is written anew for each run, so changes made to the command since the last
        // run take effect.
        return RunSplitWith(WriteParams(command), input, answers);
    }

    int RunSplitWith(const std::string& params, const std::string& input, const std::string& answers = "")
    {
        // With -p an existing folder and its files are kept. Tests that need a clean start remove
        // the folder themselves, and this line brings it back.
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        return testsupport::RunPdfhostBatch("TLVN_MorvantisCommand", params, input, m_dir.Path(), answers,
                                            m_transcript);
    }

    // Reads whatever is in the folder, including files of an earlier run in the same test. The
    // comparisons with Pages also need the outputs in the order in which the split made them.
    std::vector<Output> Outputs() const { return ReadSplitOutputs(OutFolder()); }
    std::vector<std::vector<int>> OutputPages() const { return SplitOutputPages(OutFolder()); }

    // The names of the PDF files of the out folder, sorted.
    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        // The folder part is cut off after the last slash, so that names can be compared without
        // knowing the temporary path.
        for (const Output& output : Outputs())
            names.push_back(output.path.substr(output.path.rfind('/') + 1));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool InTranscript(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    std::string Input(int pages)
    {
        std::string path = m_dir.File("input.pdf");
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    // GoogleTest builds a new fixture object for each test, so neither the folder nor the
    // transcript is shared between tests.
    testsupport::TempDir m_dir;
    std::string m_transcript;
};

using Pages = std::vector<std::vector<int>>;


}  // namespace

TEST_F(SplitBatchTest, EqualPageCountMakesOutputsOfThatManyPages)
{
    std::string input = Input(10);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    // Ten pages in threes leave a remainder of one, which becomes a short last output instead of
    // being joined to the third.
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 3;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10}})) << m_transcript;
    EXPECT_NE(m_transcript.find("-> done"), std::string::npos) << m_transcript;
}

TEST_F(SplitBatchTest, BookmarksSplitAtEveryFirstLevelItem)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(9);
    // Page positions count from 0: the first-level items sit on pages 1, 5 and 7, which gives
    // outputs of 4, 2 and 3 pages. "A.1" is one level down, on page 2, and must not start an
    // output.
    pdf.AddBookmark("Part A", 0).AddBookmark("A.1", 1, 1).AddBookmark("Part B", 4).AddBookmark("Part C", 6);
    pdf.Write(input);
    CSplitCommand command = BookmarkCommand(1, 1);
    command.m_Settings.m_OutputSettings.m_bTransferBookmarks = true;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3, 4}, {5, 6}, {7, 8, 9}})) << m_transcript;
    // Each output keeps the bookmarks of its own pages.
    std::vector<Output> outputs = Outputs();
    // Fatal, since the lines below index the first two outputs.
    ASSERT_EQ(outputs.size(), 3u);
    std::string first = testsupport::QpdfJson(outputs[0].path);
    EXPECT_NE(first.find("\"title\": \"A.1\""), std::string::npos) << first;
    std::string second = testsupport::QpdfJson(outputs[1].path);
    EXPECT_NE(second.find("\"title\": \"Part B\""), std::string::npos) << second;
    // "Part A" points to page 1, which is in the first output, so finding its title here would
    // mean the whole outline had been copied.
    EXPECT_EQ(second.find("\"title\": \"Part A\""), std::string::npos) << second;
}

TEST_F(SplitBatchTest, BookmarksOfARealDocumentWithMixedDestinations)
{
    // The macro declares input, the path of the fixture file.
    MORVANTIS_REQUIRE_FIXTURE(input, "outlines/qpdf__outlines-with-actions.pdf");
    CSplitCommand command = BookmarkCommand(1, 1);
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    // The exact cuts are not pinned down for this document: it must give at least two outputs,
    // none of them without pages, and no more than 30 pages in total.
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
    // The arguments are a first page counted from 0, a number of pages and flags, so this range is
    // pages 1 and 2.
    first.AddRange(0, 2, 0);
    CGroupOfPageRanges second;
    // Pages 5 to 7 taken backwards, followed by page 10 from the next range: the group's output
    // reads 7, 6, 5, 10. Ranges keep the order in which they were added, and pages in no group,
    // such as 3 and 4, appear nowhere.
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
    // Positions count from 0, so pages 4 and 7 become separators. Their text replaces the usual
    // page text, which is why they read back as 0 instead of 4 and 7.
    pdf.SetPageText(3, "SEPARATOR").SetPageText(6, "SEPARATOR");
    pdf.Write(input);
    CSplitCommand command = NewCommand(kSplitSeparators);
    COutputSettings& output = command.m_Settings.m_OutputSettings;
    // This type goes with the text query on the next line; the blank-image test uses another type
    // with a threshold instead.
    output.m_nSeparatorType = 2;
    output.m_SeparatorQuery.m_strPattern = "SEPARATOR";
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    // Each separator page (0 here) begins an output.
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3}, {0, 5, 6}, {0, 8}})) << m_transcript;
    // A 0 says no more than that the page has no number, so the text is read as well to prove that
    // the page is the separator and not a damaged one.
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
    // Small enough that twelve pages cannot go into one output. Where the cuts fall depends on the
    // bytes written, so the test leaves that open.
    command.m_Settings.m_OutputSettings.m_nMaxAllowedFileSize = 6000;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_GE(outputs.size(), 2u) << m_transcript;
    std::vector<int> all;
    for (const Output& output : outputs)
        all.insert(all.end(), output.pages.begin(), output.pages.end());
    // Joined end to end, the outputs must give the input's pages back in order: a page lost,
    // doubled or moved at a cut changes this list.
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(SplitBatchTest, CancelOnTheProgressDisplayStopsBetweenOutputs)
{
    std::string input = Input(40);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    // One page an output makes 40 outputs, which leaves many points between outputs at which the
    // cancel can take effect.
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
    int status = RunSplit(command, input, "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", \"after\": 5}]");
    EXPECT_EQ(status, 1) << m_transcript;
    EXPECT_NE(m_transcript.find("-> cancelled"), std::string::npos) << m_transcript;
    std::vector<Output> outputs = Outputs();
    // Both bounds matter: no output would mean that the split had not begun or had thrown its work
    // away, and 40 that the cancel came to nothing.
    EXPECT_GE(outputs.size(), 1u);
    EXPECT_LT(outputs.size(), 40u);
    // Every output written is whole.
    for (const Output& output : outputs)
        EXPECT_EQ(testsupport::PdfPageCount(output.path), 1) << output.path;
}

TEST_F(SplitBatchTest, ParametersThatDoNotReadSplitNothingAndNameTheEntry)
{
    // A page-range group whose range lost its query, and an unknown mode.
    std::string input = Input(4);
    // The command is valid when saved. It is broken afterwards in its JSON form, because the class
    // itself would write the query.
    CSplitCommand ranges = NewCommand(kSplitPageRanges);
    CGroupOfPageRanges group;
    group.AddRange(0, 2, 0);
    ranges.m_arrGroups.Add(group);
    const std::string params = WriteParams(ranges);
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                               " --cab-to-json " + ShellQuote(params));
    const size_t query = json.find("\"Query\": {");
    ASSERT_NE(query, std::string::npos) << json;
    // Seven characters are the key "Query" with its quotes. The colon and brace after it stay, so
    // the JSON still parses and the cabinet lacks nothing but the entry of that name.
    json.replace(query, 7, "\"Lost\"");
    testsupport::WriteFile(m_dir.File("lost.json"), json);
    testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-from-json " +
                            ShellQuote(m_dir.File("lost.json")) + " " + ShellQuote(m_dir.File("lost.cab")));

    CSplitCommand badMode = NewCommand(kSplitEqualPages);
    badMode.m_nSplitMode = 5;
    // WriteParams(badMode) runs while this array is filled and replaces params.cab, so the broken
    // ranges cabinet needs its own name, lost.cab. The keys carry backslashes because the report
    // prints the message as a quoted string with its inner quotes escaped.
    const struct {
        std::string params;
        const char* key;
    } cases[] = {{m_dir.File("lost.cab"), "\\\"Doc0/Range0/Query\\\""}, {WriteParams(badMode), "\\\"SplitMode\\\""}};
    for (const auto& c : cases) {
        int status = -1;
        // A second input shows what becomes of the files behind the first one: the parameters
        // serve the whole batch, so it is skipped and not tried.
        const std::string second = m_dir.File("second.pdf");
        testsupport::RunCommand("cp " + ShellQuote(input) + " " + ShellQuote(second));
        // The command line is put together by hand because two input files are passed. Standard
        // error is joined to the output, so that the report is found whichever stream it goes to.
        const std::string out = testsupport::RunCommand(
            "env -u MORVANTIS " + ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --appdata " +
                ShellQuote(m_dir.File("appdata")) + " --batch TLVN_MorvantisCommand --params " + ShellQuote(c.params) +
                " " + ShellQuote(input) + " " + ShellQuote(second) + " 2>&1",
            &status);
        EXPECT_EQ(status, 2) << out;
        EXPECT_TRUE(Outputs().empty()) << out;
        EXPECT_NE(out.find("REPORT error \"TLVN_MorvantisCommand\""), std::string::npos) << out;
        const size_t reason = out.find("The split parameters cannot be read: ");
        EXPECT_NE(reason, std::string::npos) << out;
        // The search starts at the reason, so a key printed earlier in the output does not count.
        // If the reason is missing, reason is npos and this check fails too.
        EXPECT_NE(out.find(std::string(c.key), reason), std::string::npos) << out;
        EXPECT_NE(out.find("second.pdf\" -> skipped"), std::string::npos) << out;
    }
}

TEST_F(SplitBatchTest, PagesSharingTheResourcesOfAWholeBookMakeLeanOutputs)
{
    std::string input = m_dir.File("input.pdf");
    // All 24 pages refer to the same set of 24 images, so an output that copies its page's
    // resources unexamined would carry the whole book's weight 24 times over.
    testsupport::PdfFactory(24).ShareResources(24).Write(input);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 24u) << m_transcript;
    // As lean as the pages a command-line tool splits off: each output
    // holds its own image, not the book's 24.
    std::string qpdf = m_dir.File("qpdf");
    testsupport::RunCommand("mkdir -p " + ShellQuote(qpdf) + " && qpdf --split-pages " + ShellQuote(input) + " " +
                            ShellQuote(qpdf + "/page-%d.pdf"));
    // Adds up the sizes of a folder's PDF files. The pattern stands outside the quotes so that the
    // shell expands it.
    auto bytes = [](const std::string& folder) {
        return std::atoll(testsupport::RunCommand("cat " + ShellQuote(folder) + "/*.pdf | wc -c").c_str());
    };
    const long long ours = bytes(OutFolder());
    const long long theirs = bytes(qpdf);
    // A total of zero would mean that qpdf wrote nothing and there is no yardstick.
    ASSERT_GT(theirs, 0);
    // Allows a fifth more than qpdf's total, in whole numbers: against 100000 bytes, up to 120000
    // pass. The slack covers differences in how the two write a file, far less than 23 needless
    // images an output would add.
    EXPECT_LE(ours, theirs * 12 / 10) << ours << " bytes against " << theirs;
    for (const Output& output : outputs)
        EXPECT_EQ(output.pages.size(), 1u) << output.path;
}

TEST_F(SplitBatchTest, OutputsKeepThePageLabelsOfTheirPagesUnlessAskedToRemoveThem)
{
    // Labels i ii, then 1 2 3 ...
    std::string input = m_dir.File("input.pdf");
    // Roman numerals begin at position 0 and decimals at position 2, so the cut after page 3 falls
    // inside the decimal run.
    testsupport::PdfFactory(8).AddPageLabel(0, "r").AddPageLabel(2, "D").Write(input);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 3;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 3u) << m_transcript;
    using Lines = std::vector<std::string>;
    // The first output holds i, ii and 1, so it needs both label ranges. The second starts at page
    // 4, whose label is 2, and the third at page 7, whose label is 5: a range cut by the split
    // must restart at the number it had reached, not at 1.
    EXPECT_EQ(testsupport::PageLabelLines(outputs[0].path), (Lines{"0: r 1", "2: D 1"}));
    EXPECT_EQ(testsupport::PageLabelLines(outputs[1].path), (Lines{"0: D 2"}));
    EXPECT_EQ(testsupport::PageLabelLines(outputs[2].path), (Lines{"0: D 5"}));

    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    // The removal is tried on the same input and command, so the labels checked above are known to
    // be there without this flag.
    command.m_Settings.m_OutputSettings.m_bRemovePageLabels = true;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    for (const Output& output : Outputs())
        EXPECT_TRUE(testsupport::PageLabelLines(output.path).empty()) << output.path;
}

TEST_F(SplitBatchTest, LinksToNamedDestinationsInTheSameOutputKeepWorking)
{
    // Page 1 links to page 2 by a name of the name tree and by a name of the
    // catalog's older dictionary, and to page 4 (another output).
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(4);
    // Positions count from 0: "near" and "old" lead to page 2 and "far" to page 4. The last
    // argument true puts a name into the older dictionary.
    pdf.AddNamedDestination("near", 1).AddNamedDestination("old", 1, true).AddNamedDestination("far", 3);
    pdf.AddNamedLink(0, "near").AddNamedLink(0, "old", true).AddNamedLink(0, "far");
    pdf.Write(input);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    // Two pages an output keep page 1 and page 2 together and send page 4 to the second output.
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 2;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    // Both kinds of name must still lead to page 2. The link to "far" is kept, but its page is not
    // in this output, so it is listed with a question mark.
    EXPECT_EQ(testsupport::LinkLines(outputs[0].path),
              (std::vector<std::string>{"p1: page 2", "p1: page 2", "p1: page ?"}));
}

TEST_F(SplitBatchTest, ARestrictedDocumentIsSplitOnlyWhenOpenedByItsOwner)
{
    std::string plain = Input(4);
    // A name of its own, since qpdf reads input.pdf while writing this one.
    std::string input = m_dir.File("restricted.pdf");
    testsupport::RunCommand("qpdf --encrypt user owner 256 --modify=none --extract=n -- " + ShellQuote(plain) + " " +
                            ShellQuote(input));
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 2;
    // Opened with the user password: refused as the menu's split refuses it.
    EXPECT_EQ(RunSplit(command, input, "[{\"kind\": \"password\", \"value\": \"user\"}]"), 1) << m_transcript;
    // The full line is compared, including the count of files done and the input's path, because
    // it is what a user of the batch gets as explanation.
    EXPECT_TRUE(InTranscript("pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " +
                             input +
                             ": The security settings of this document do not permit this operation. It was opened "
                             "without its owner password.\n"))
        << m_transcript;
    // Also needed for the next run: files left by the refused split would mix with those of the
    // allowed one.
    EXPECT_TRUE(Outputs().empty());
    // Opened with the owner password: split.
    EXPECT_EQ(RunSplit(command, input, "[{\"kind\": \"password\", \"value\": \"owner\"}]"), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2}, {3, 4}})) << m_transcript;
}

TEST_F(SplitBatchTest, RestrictionsNeedPasswordProtection)
{
    std::string input = Input(4);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 2;
    // A restriction can be enforced only in an encrypted file. With protection off the split has
    // to be refused, as it would otherwise give out outputs that look restricted in the settings
    // but are not.
    command.m_Settings.m_SecuritySettings.m_bCanPrint = false;
    EXPECT_EQ(RunSplit(command, input), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("restrict CanPrint, but \\\"PasswordProtect\\\" is off")) << m_transcript;
    EXPECT_TRUE(Outputs().empty());

    // With protection and a password the restriction is in the outputs.
    command.m_Settings.m_SecuritySettings.m_bPasswordProtect = true;
    command.m_Settings.m_SecuritySettings.m_strPermPassword = "boss";
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    // Asks qpdf for the permissions actually stored in the file, so the check does not depend on
    // the program under test.
    EXPECT_NE(testsupport::RunCommand("qpdf --show-encryption " + ShellQuote(outputs[0].path))
                  .find("print low resolution: not allowed"),
              std::string::npos);

    // A security cabinet written by hand without "CanExtractPages" secures
    // nothing.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    // These outputs are named after "part", so they would not overwrite the earlier ones. Without
    // the removal above, the count below would be four instead of two.
    std::string params = WriteParamsJson(
        "{\"SplitMode\": 0, \"Settings\": {\"SecuritySettings\": {\"PasswordProtect\": false}, "
        "\"FilenameSettings\": {\"OutPutFolder\": \"" + OutFolder() + "/\", \"BaseFilename\": \"part\"}, "
        "\"OutputSettings\": {\"EqualPagesNumber\": 2}}}");
    EXPECT_EQ(RunSplitWith(params, input), 0) << m_transcript;
    outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    // The permissions left out of the cabinet must not be taken as denied: that would either
    // refuse the split or encrypt the outputs.
    EXPECT_FALSE(testsupport::IsEncrypted(outputs[0].path));
}

TEST_F(SplitBatchTest, OutputsWithoutNamesAreNamedByTheirPages)
{
    std::string input = Input(25);
    // A template rather than a saved command, so that the naming entries can be absent altogether.
    // The %s stands directly behind the folder's value, which is why the entries filled in begin
    // with a comma.
    const std::string noNames = "{\"SplitMode\": 0, \"Settings\": {\"SecuritySettings\": {" +
                                std::string(testsupport::kNoSecurityJson) + "}, \"FilenameSettings\": {\"OutPutFolder\": \"" +
                                OutFolder() + "/\"%s}, \"OutputSettings\": {\"EqualPagesNumber\": 10}}}";
    auto params = [&](const std::string& naming) {
        std::string json = noNames;
        // Works on a copy, leaving the template's placeholder in place for the next call.
        json.replace(json.find("%s"), 2, naming);
        return WriteParamsJson(json);
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(RunSplitWith(params(""), input), 0) << m_transcript;
    // 25 pages in tens give 1 to 10, 11 to 20 and 21 to 25. The list is in byte order, where the
    // digit 1 comes before the underscore, so "From_11" stands ahead of "From_1_".
    EXPECT_EQ(OutputNames(), (Names{"From_11_To_20.pdf", "From_1_To_10.pdf", "From_21_To_25.pdf"}));

    // A counter prefix followed by nothing: no blank, no second number.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    EXPECT_EQ(RunSplitWith(params(", \"FileAutoPrefix\": 13"), input), 0) << m_transcript;
    EXPECT_EQ(OutputNames(), (Names{"1.pdf", "2.pdf", "3.pdf"}));

    // A custom part holding a whole path keeps one extension.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    EXPECT_EQ(RunSplitWith(params(", \"NumFileSuffixes\": 1, \"FileSuffix0\": {\"FileConstructionMode\": 6, "
                                  "\"CustomText\": \"/tmp/x/report.pdf\"}"),
                           input),
              0)
        << m_transcript;
    // Slashes become underscores, so the path cannot lead out of the folder, and the part's own
    // ".pdf" is not doubled. The three outputs share one name, so the second and third get the
    // numbers 1 and 2.
    EXPECT_EQ(OutputNames(), (Names{"_tmp_x_report.pdf", "_tmp_x_report1.pdf", "_tmp_x_report2.pdf"}));
}

TEST_F(SplitBatchTest, TheTranscriptTellsWhatHappened)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory(5).AddBookmark("Only", 0).Write(input);
    // No bookmarks at the levels asked: success, and the reason.
    CSplitCommand bookmarks = BookmarkCommand(2, 3);
    // The single bookmark is at level 1. A document that has bookmarks, though none at the levels
    // asked, counts as done; one without any bookmarks fails with status 1, as a later test shows.
    EXPECT_EQ(RunSplit(bookmarks, input), 0) << m_transcript;
    EXPECT_TRUE(InTranscript("no output documents: the document has no bookmarks at levels 2 to 3.")) << m_transcript;
    EXPECT_TRUE(Outputs().empty());

    // Every page a separator page.
    CSplitCommand separators = NewCommand(kSplitSeparators);
    separators.m_Settings.m_OutputSettings.m_nSeparatorType = 2;
    // The usual text of the factory's pages contains this word, so all five pages match. With
    // separator pages excluded as well, no page is left to write.
    separators.m_Settings.m_OutputSettings.m_SeparatorQuery.m_strPattern = "Page";
    separators.m_Settings.m_OutputSettings.m_SeparatorQuery.m_bExcludeSeparatorPages = true;
    EXPECT_EQ(RunSplit(separators, input), 0) << m_transcript;
    EXPECT_TRUE(InTranscript("no output documents: every page is a separator page.")) << m_transcript;

    // Parameters that do not read name what failed, and the run is bad
    // input.
    CSplitCommand two = NewCommand(kSplitPageRanges);
    // Two groups, because the sub-cabinets are numbered from 0 and "Doc1" is the second. An error
    // naming it proves that reading got past the intact "Doc0".
    two.m_arrGroups.SetSize(2);
    two.m_arrGroups[0].AddRange(0, 1, 0);
    two.m_arrGroups[1].AddRange(1, 1, 0);
    std::string params = WriteParams(two);
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                               ShellQuote(params));
    // The new key keeps the JSON well formed, so the failure comes from reading the split
    // parameters and not from the conversion.
    json.replace(json.find("\"Doc1\""), 6, "\"DocX\"");
    EXPECT_EQ(RunSplitWith(WriteParamsJson(json), input), 2) << m_transcript;
    EXPECT_TRUE(InTranscript("The split parameters cannot be read: the sub-cabinet \\\"Doc1\\\" is missing"))
        << m_transcript;

    // The progress display counts the outputs, its total staying theirs.
    CSplitCommand pages = NewCommand(kSplitEqualPages);
    pages.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
    EXPECT_EQ(RunSplit(pages, input), 0) << m_transcript;
    std::string counts;
    // Collects the counts of the progress lines into one string, so that a missing, repeated or
    // misordered count shows up in a single comparison.
    for (size_t at = m_transcript.find("PROGRESS "); at != std::string::npos;
         at = m_transcript.find("PROGRESS ", at + 1)) {
        // Nine is the length of "PROGRESS " with its blank. On a last line without a line break,
        // find gives npos and substr simply stops at the end of the text.
        std::string line = m_transcript.substr(at + 9, m_transcript.find('\n', at) - at - 9);
        // Progress lines that begin with a quote carry a text rather than a count and are passed
        // over.
        if (!line.empty() && line[0] != '"')
            counts += line + "|";
    }
    EXPECT_EQ(counts, "1 of 5|2 of 5|3 of 5|4 of 5|5 of 5|") << m_transcript;
}

TEST_F(SplitBatchTest, DeepOutlinesAreCopiedWhole)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(3);
    // Each bookmark is the child of the one before, making a single chain of 70 levels whose
    // targets go round the three pages.
    for (int level = 0; level < 70; ++level)
        pdf.AddBookmark("Level " + std::to_string(level + 1), level % 3, level);
    pdf.Write(input);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    // All three pages go into one output, so no bookmark loses its page and the complete chain has
    // to be carried over.
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 3;
    command.m_Settings.m_OutputSettings.m_bTransferBookmarks = true;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    std::vector<Output> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 1u) << m_transcript;
    // mutool lists every level (qpdf's JSON stops at 50): one line an item,
    // indented by a tab a level.
    const std::string outline = testsupport::RunCommand("mutool show " + ShellQuote(outputs[0].path) + " outline");
    EXPECT_EQ(std::count(outline.begin(), outline.end(), '\n'), 70) << outline;
    // The last item lies below 69 others, hence 69 tabs. Its level counted from 0 is 69, and 69 %
    // 3 is 0, so it leads to the first page.
    EXPECT_NE(outline.find(std::string(69, '\t') + "\"Level 70\"\t#page=1"), std::string::npos) << outline;
    EXPECT_FALSE(InTranscript("left out")) << m_transcript;
}

TEST_F(SplitBatchTest, IndexFilesEscapeTitlesAndNestTheirLists)
{
    std::string input = Input(4);
    // Outputs titled with quotes and markup.
    CSplitCommand command = NewCommand(kSplitPageRanges);
    command.m_Settings.m_OutputSettings.m_bCreateHTMLIndex = true;
    // With this naming the entries take the groups' titles, which is how the markup below gets
    // into the index files.
    command.m_Settings.m_OutputSettings.m_nHTMLIndexNaming = 1;
    command.m_arrGroups.SetSize(2);
    command.m_arrGroups[0].AddRange(0, 2, 0);
    command.m_arrGroups[0].m_strTitle = "Say \"hi\" <b>now</b> & 'go'";
    command.m_arrGroups[1].AddRange(2, 2, 0);
    command.m_arrGroups[1].m_strTitle = "<script>alert(1)</script>";
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    for (const char* name : {"input_index.htm", "input_treeindex.htm"}) {
        const std::string path = OutFolder() + "/" + name;
        const std::string html = testsupport::ReadFile(path);
        // The title stands inside an attribute, so a raw quote would end it early. Quotes, angle
        // brackets, the ampersand and even the slash have to come out as numeric references.
        EXPECT_NE(html.find("title=\"Say &#34;hi&#34; &#60;b&#62;now&#60;&#47;b&#62; &#38; &#39;go&#39;\""),
                  std::string::npos)
            << html;
        EXPECT_EQ(html.find("<b>"), std::string::npos) << html;
        EXPECT_EQ(html.find("<script>alert"), std::string::npos) << html;
        // xmllint prints nothing for a page it can parse without complaint. It reports on standard
        // error, so that is joined to the captured output.
        EXPECT_EQ(testsupport::RunCommand("xmllint --html --noout " + ShellQuote(path) + " 2>&1"), "") << html;
    }

    // Bookmarks below bookmarks nest in the tree index.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    testsupport::PdfFactory pdf(4);
    pdf.AddBookmark("Part \"A\"", 0).AddBookmark("Inner", 1, 1).AddBookmark("Part B", 2);
    pdf.Write(input);
    // Both levels split here: "Part "A"" gets page 1, "Inner" page 2 and "Part B" pages 3 and 4.
    CSplitCommand bookmarks = BookmarkCommand(1, 2);
    bookmarks.m_Settings.m_OutputSettings.m_bCreateHTMLIndex = true;
    EXPECT_EQ(RunSplit(bookmarks, input), 0) << m_transcript;
    const std::string tree = testsupport::ReadFile(OutFolder() + "/input_treeindex.htm");
    EXPECT_NE(tree.find("<li title=\"Part &#34;A&#34;\">"), std::string::npos) << tree;
    // The inner list must open straight after the parent's link, before the parent's item is
    // closed; otherwise "Inner" would show up beside its parent instead of below it.
    EXPECT_NE(tree.find("</a>\r\n<ul>\r\n<li title=\"Inner\">"), std::string::npos) << tree;
    EXPECT_EQ(testsupport::RunCommand("xmllint --html --noout " + ShellQuote(OutFolder() + "/input_treeindex.htm") +
                                      " 2>&1"),
              "")
        << tree;
}

TEST_F(SplitBatchTest, BlankImageSeparatorsWithAThresholdOfZeroGiveOneOutput)
{
    std::string input = Input(4);
    CSplitCommand command = NewCommand(kSplitSeparators);
    command.m_Settings.m_OutputSettings.m_nSeparatorType = 1;
    // With a threshold of zero no page counts as blank, so there is no separator and the pages
    // stay together. That is an ordinary success, not an error.
    command.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 0;
    EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2, 3, 4}})) << m_transcript;
}

// An output's save reads the streams it took from an input over 1 MB from
// the input's file. That file cut short in place while the last output is
// saved (written into a pipe held half-way) fails the split by the input's
// name, never an output of blank pages with status 0. Without content
// deflated ahead, the content streams too are read at the save.
TEST_F(SplitBatchTest, AnInputCutShortWhileAnOutputIsSavedFailsTheSplitByName)
{
    // Set before pdfhost is started, so that the process inherits it, and kept until the test
    // ends.
    const ScopedEnv noWorkers("MORVANTIS_DEFLATE_THREADS", std::string("0"));
    const std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(400);
    pdf.ShareResources(400);
    pdf.Write(input);
    // Guards the premise of the test: an input that does not pass 1 MB is not read from its file
    // at the save, and the cut would prove nothing.
    ASSERT_GT(testsupport::ReadFile(input).size(), 1024u * 1024u);
    CSplitCommand command = NewCommand(kSplitEqualPages);
    // 400 pages in halves give two outputs, inputDoc.pdf and inputDoc1.pdf. The second is the one
    // held below.
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 200;
    const std::string params = WriteParams(command);
    // RunSplitWith creates the folder too, but the output to be held lies in it, so the folder has
    // to be there before the run starts.
    testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
    // The first function runs the split and supplies the status; the second cuts the input while
    // inputDoc1.pdf is held. 200000 bytes is far below the 1 MB asserted above, so streams still
    // to be read are gone.
    const int status = RunWhileAnOutputIsHeld(
        OutFolder() + "/inputDoc1.pdf", [&] { return RunSplitWith(params, input); },
        [&] { testsupport::RunCommand("truncate -s 200000 " + ShellQuote(input)); });
    EXPECT_EQ(status, 1) << m_transcript;
    const std::string last = LastTranscriptLine(m_transcript);
    // Searching backwards from position 0 can match only at the start, so this tests how the line
    // begins.
    EXPECT_EQ(last.rfind("pdfhost: \"TLVN_MorvantisCommand\": failed: ", 0), 0u) << m_transcript;
    EXPECT_TRUE(testsupport::Contains(
        last, "input.pdf: the file changed since it was opened, so the pages read from it cannot be written"))
        << m_transcript;
    // The output saved before the change is whole.
    EXPECT_EQ(OutputPages().size(), 1u) << m_transcript;
}

// A split by bookmarks of a document without any is refused in a batch run
// as the menu refuses it (its settings dialog alerts and takes no OK): the
// document is not done, with the menu's reason, and the other files are.
TEST_F(SplitBatchTest, ABookmarkSplitOfADocumentWithoutBookmarksIsRefusedAsInTheMenu)
{
    const std::string plain = Input(4);
    // One cabinet serves both batch runs, so their different results come from the documents
    // alone.
    const std::string params = WriteParams(BookmarkCommand(1, 1));
    EXPECT_EQ(RunSplitWith(params, plain), 1) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " + plain +
                  ": The document cannot be split by bookmarks because it has none.");
    EXPECT_TRUE(Outputs().empty());

    const std::string marked = m_dir.File("marked.pdf");
    testsupport::PdfFactory(4).AddBookmark("One", 0).AddBookmark("Two", 2).Write(marked);
    // The same parameters now succeed: the bookmarks on pages 1 and 3 divide the four pages into
    // two pairs.
    EXPECT_EQ(RunSplitWith(params, marked), 0) << m_transcript;
    EXPECT_EQ(OutputPages(), (Pages{{1, 2}, {3, 4}}));

    // The answer chooses the bookmark split and then presses OK, which the dialog has disabled.
    // The menu run therefore ends with status 2, and the transcript holds both the alert and the
    // complaint about the button.
    const std::string answers = "[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1003\": true}, "
                                "\"button\": \"OK\"}]";
    EXPECT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Morvantis", ShellQuote(plain), "", m_transcript), 2);
    EXPECT_TRUE(InTranscript("The document cannot be split by bookmarks because it has none.")) << m_transcript;
    EXPECT_TRUE(InTranscript("control 1 is disabled")) << m_transcript;
}

// A link at every name the split writes (outputs, index files, the tree
// index's companions), to a file elsewhere or to nothing, leaves what it
// points to untouched: overwriting replaces the link itself, and without
// overwriting the output takes the next free name.
TEST_F(SplitBatchTest, ALinkAtEveryNameTheSplitWritesLeavesItsTargetUntouched)
{
    const std::string input = Input(3);
    // Ends in a slash, so file names can be appended directly.
    const std::string elsewhere = m_dir.File("elsewhere/");
    // Three pages at one an output give the three PDF names; the others are the files written
    // along with an HTML index.
    const std::vector<std::string> names = {"inputDoc.pdf",       "inputDoc1.pdf",        "inputDoc2.pdf",
                                            "input_index.htm",    "input_treeindex.htm",  "input_index.txt",
                                            "input_filelist.txt", "morvantis.css",        "morvantis.js"};
    for (bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwriting" : "not overwriting");
        // Both folders are rebuilt for each round, since the split replaces links and the second
        // round needs them all again.
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()) + " " + ShellQuote(elsewhere) + " && mkdir -p " +
                                ShellQuote(OutFolder()) + " " + ShellQuote(elsewhere));
        // Every other link points to a file; the rest dangle.
        for (size_t i = 0; i < names.size(); ++i) {
            // Among the outputs this leaves inputDoc.pdf and inputDoc2.pdf linked to real files
            // and inputDoc1.pdf dangling, so both kinds are met there as well as among the index
            // files.
            if (i % 2 == 0)
                testsupport::WriteFile(elsewhere + names[i], "kept");
            testsupport::RunCommand("ln -s " + ShellQuote(elsewhere + names[i]) + " " +
                                    ShellQuote(OutFolder() + "/" + names[i]));
        }
        // The listing and the checksums catch different faults: writing through a dangling link
        // would create a new file, and writing through a live one would change the contents of an
        // old one.
        const std::string before = testsupport::RunCommand("cd " + ShellQuote(elsewhere) + " && ls && md5sum *");
        CSplitCommand command = NewCommand(kSplitEqualPages);
        command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
        command.m_Settings.m_OutputSettings.m_bCreateHTMLIndex = true;
        command.m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles = overwrite;
        EXPECT_EQ(RunSplit(command, input), 0) << m_transcript;
        EXPECT_EQ(testsupport::RunCommand("cd " + ShellQuote(elsewhere) + " && ls && md5sum *"), before);
        for (const char* title : {"inputDoc", "inputDoc1", "inputDoc2"}) {
            // In the second round the plain name is taken by a link, a dangling one included, so
            // the output must move on to "_1".
            const std::string output = OutFolder() + "/" + title + (overwrite ? ".pdf" : "_1.pdf");
            EXPECT_EQ(testsupport::PdfPageTexts(output).size(), 1u) << output << "\n" << m_transcript;
        }
        // Without overwriting, the outputs' links stay; every other link
        // is replaced by the file written.
        const std::string links = testsupport::RunCommand("find " + ShellQuote(OutFolder()) + " -type l | wc -l");
        EXPECT_EQ(links, overwrite ? "0\n" : "3\n") << testsupport::RunCommand("ls -la " + ShellQuote(OutFolder()));
    }
}

// The output settings' JavaScript code runs on every output. A script that
// fails leaves its output written but is a problem of the split: listed in
// the error log, the file not done.
TEST_F(SplitBatchTest, TheOutputScriptRunsOnEveryOutputAndItsFailureFailsTheSplit)
{
    const std::string input = Input(4);
    // The first script sets a title that can be found in the outputs; the second does not parse,
    // so it fails on each output before changing anything.
    const struct {
        std::string script;
        int status;
        std::string title;
    } cases[] = {
        {"this.info.Title = 'Checked';", 0, "Checked"},
        {"this.info.Title = ;", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Clears the error log together with the outputs, since a log left by another case would
        // spoil the check that a good run writes none.
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
        CSplitCommand command = NewCommand(kSplitEqualPages);
        command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 2;
        command.m_Settings.m_OutputSettings.m_bExecuteCode = true;
        command.m_Settings.m_OutputSettings.m_strJavaScriptCode = c.script.c_str();
        EXPECT_EQ(RunSplit(command, input), c.status) << m_transcript;
        // Holds for both cases: the pages are written whether or not the script succeeds. Fatal,
        // because the checks below look into these outputs.
        ASSERT_EQ(OutputPages(), (Pages{{1, 2}, {3, 4}})) << m_transcript;
        const std::string log = m_dir.File("out/input_split_errors.txt");
        for (const Output& output : Outputs()) {
            // Compares two truth values, so the title must be present after the good script and
            // absent after the bad one. The "u:" is qpdf's mark for a text string in its JSON.
            EXPECT_EQ(testsupport::Contains(testsupport::QpdfJson(output.path), "\"/Title\": \"u:Checked\""),
                      !c.title.empty())
                << output.path;
            if (c.status != 0) {
                // The log must name each output by its path, so that a reader can tell which of
                // them went without the script.
                EXPECT_TRUE(testsupport::Contains(testsupport::ReadFile(log),
                                                  "The JavaScript code of the output settings failed on the output "
                                                  "document " + output.path + ": "))
                    << testsupport::ReadFile(log);
            }
        }
        if (c.status == 0) {
            EXPECT_FALSE(testsupport::FileExists(log));
            continue;
        }
        EXPECT_TRUE(testsupport::Contains(testsupport::ReadFile(log), "SyntaxError")) << testsupport::ReadFile(log);
        // The script fails once for each of the two outputs, hence two errors beside two created
        // documents. The batch line quotes the first and points to the log for the rest.
        EXPECT_TRUE(InTranscript("BATCH \"" + input + "\" -> error \"2 output document(s) created, 2 error(s) listed in " +
                                 log + "; the first: The JavaScript code of the output settings failed"))
            << m_transcript;
    }
}
