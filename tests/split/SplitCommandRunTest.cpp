// CSplitCommand::Run on generated documents: naming, the places outputs may
// go, failures and what a run reports.
#include "SplitEngineTestSupport.h"

#include "HostTableOverride.h"
#include "HostText.h"
#include "LanguageTable.h"
#include "ScopedEnv.h"

#include "host/Host.h"
#include "mfc/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using splittest::FileNames;
using splittest::PageNumbersText;
using testsupport::PdfFactory;

// Runs whole splits through RunOn, which leaves the message of a run in m_errorText. Each test
// gets a new directory and fixture.
class SplitCommandRunTest : public splittest::EngineTest {
protected:
    // With prefix 0 the names are the base alone, numbered from the second output on: part.pdf,
    // part1.pdf, part2.pdf. Tests that need another mode change the command it returns.
    CSplitCommand EqualPages(int n, const std::string& folder, const char* base = "part")
    {
        CSplitCommand command;
        command.m_nSplitMode = kSplitEqualPages;
        command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = n;
        CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
        naming.m_strOutPutFolder = folder.c_str();
        naming.m_strBaseFilename = base;
        naming.m_nFileAutoPrefix = 0;
        return command;
    }

    // Copies the paths into a vector so that whole lists can be compared and printed on failure.
    static std::vector<std::string> Outputs(const CSplitCommand& command)
    {
        std::vector<std::string> paths;
        for (INT_PTR i = 0; i < command.m_arrOutputFiles.GetSize(); ++i)
            paths.push_back(command.m_arrOutputFiles[i].GetString());
        return paths;
    }
};

TEST_F(SplitCommandRunTest, NamesFromPageTextStayFileNamesInTheOutputFolder)
{
    PdfFactory factory(2);
    // Both texts try to lead out of the folder, one upwards and one from the root; the title does
    // so with backslashes.
    factory.SetPageText(0, "../../outside/evil").SetPageText(1, "/tmp/x/..");
    factory.SetInfo("Title", "..\\..\\up");
    const std::string input = MakePdf("in.pdf", factory);
    CSplitCommand command = EqualPages(1, OutDir(), "");
    CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
    // Prefix 3 puts the title in front of the name, so title and page text are joined in one file
    // name.
    naming.m_nFileAutoPrefix = 3;
    CFileNamePart part;
    part.m_nFileConstructionMode = kPartAreaText;
    // A strip of 612 by 120 points in 16.16 fixed numbers, which takes in the text placed on the
    // page.
    part.m_rectPage = {0, 0, 612 * 65536, 120 * 65536};
    naming.m_arrFileNameParts.Add(part);
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    EXPECT_EQ(Outputs(command), (std::vector<std::string>{OutDir() + ".._.._up.._.._outside_evil.pdf",
                                                          OutDir() + ".._.._up_tmp_x_...pdf"}));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("outside")));

    // Sub-folders come only from bookmark paths, and never lead upwards.
    PdfFactory marks(2);
    // One bookmark is just "..", and the one below it carries a path upwards. With folders
    // switched on, such titles are what sub-folder names are made of.
    marks.AddBookmark("..", 0).AddBookmark("../../Chapter", 0, 1).AddBookmark("Next", 1);
    CSplitCommand byMarks;
    byMarks.m_nSplitMode = kSplitBookmarks;
    byMarks.m_Settings.m_OutputSettings.m_nEndBookmarkLevel = 2;
    byMarks.m_Settings.m_FilenameSettings.m_strOutPutFolder = (OutDir() + "marks/").c_str();
    byMarks.m_Settings.m_FilenameSettings.m_nFileAutoPrefix = 0;
    byMarks.m_Settings.m_FilenameSettings.m_strBaseFilename = "";
    byMarks.m_Settings.m_FilenameSettings.m_bCreateFolders = true;
    ASSERT_TRUE(RunOn(byMarks, MakePdf("marks.pdf", marks))) << m_errorText;
    // The 6 is the length of "marks/".
    for (const std::string& path : Outputs(byMarks))
        EXPECT_EQ(path.compare(0, OutDir().size() + 6, OutDir() + "marks/"), 0) << path;
    EXPECT_TRUE(testsupport::FileExists(OutDir() + "marks/Next.pdf"));
}

TEST_F(SplitCommandRunTest, NoOutputTakesThePlaceOfTheInput)
{
    // The input sits in the output folder under the output's name, reached
    // through another spelling of the folder; overwriting is allowed.
    OutDir();
    // The file is placed in the folder that the call above provides. At three pages per output the
    // run would make just one file, named exactly like this input.
    const std::string input = MakePdf("out/part.pdf", PdfFactory(3));
    const std::string link = m_dir.File("alias");
    ASSERT_EQ(symlink(OutDir().c_str(), link.c_str()), 0);
    // The folder is given through a link and with an extra "/./", so comparing the paths as text
    // would not reveal that they meet.
    CSplitCommand command = EqualPages(3, link + "/./");
    command.m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles = true;
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    ASSERT_EQ(Outputs(command).size(), 1u);
    // Overwriting is allowed, yet the output has to move to another name; the input must still
    // have its three pages, and the folder then holds two files.
    EXPECT_NE(Outputs(command)[0], link + "/./part.pdf");
    EXPECT_EQ(testsupport::PdfPageCount(input), 3);
    EXPECT_EQ(FileNames(OutDir()).size(), 2u);
}

TEST_F(SplitCommandRunTest, ManyOutputsStillNeverTakeTheInputsPlace)
{
    // Names of a long run that lead to the input by a symbolic or a hard
    // link, in an output folder with few other files and in one with many.
    for (const int others : {0, 300}) {
        SCOPED_TRACE(others);
        const std::string folder = OutDir() + std::to_string(others) + "/";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string input = MakePdf("in" + std::to_string(others) + ".pdf", PdfFactory(40));
        // The input lies outside the output folder and is reached by two names inside it. The
        // symbolic link can be resolved to the input's path; the hard link cannot and is
        // recognised only as the same file.
        ASSERT_EQ(symlink(input.c_str(), (folder + "part5.pdf").c_str()), 0);
        ASSERT_EQ(link(input.c_str(), (folder + "part7.pdf").c_str()), 0);
        // Filler files make the folder large, so that the rule is checked for a crowded folder as
        // well as a nearly empty one.
        for (int i = 0; i < others; ++i)
            testsupport::WriteFile(folder + "other" + std::to_string(i), "");
        CSplitCommand command = EqualPages(1, folder);
        command.m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles = true;
        ASSERT_TRUE(RunOn(command, input)) << m_errorText;
        const std::vector<std::string> outputs = Outputs(command);
        // The two names are passed over, not the outputs: all 40 pages still get a file.
        EXPECT_EQ(outputs.size(), 40u);
        for (const char* name : {"part5.pdf", "part7.pdf"})
            EXPECT_EQ(std::count(outputs.begin(), outputs.end(), folder + name), 0) << name;
        // A neighbour of the two links is used as usual, so just the names that lead to the input
        // are avoided.
        EXPECT_EQ(std::count(outputs.begin(), outputs.end(), folder + "part6.pdf"), 1);
        EXPECT_EQ(testsupport::PdfPageCount(input), 40);
        struct stat st {};
        // lstat shows whether the link itself survived. An output saved under this name would have
        // replaced it with a regular file.
        ASSERT_EQ(lstat((folder + "part5.pdf").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
}

TEST_F(SplitCommandRunTest, AnEmptyOutputFolderMeansTheInputFolder)
{
    const std::string input = MakePdf("in.pdf", PdfFactory(4));
    // A folder of nothing but blanks counts as empty.
    CSplitCommand command = EqualPages(2, "  ");
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    EXPECT_EQ(Outputs(command), (std::vector<std::string>{m_dir.File("part.pdf"), m_dir.File("part1.pdf")}));
    // The run writes the folder it chose back into the command's settings, ending in a slash.
    EXPECT_EQ(std::string(command.m_Settings.m_FilenameSettings.m_strOutPutFolder), m_dir.Path() + "/");
    EXPECT_EQ(PageNumbersText(m_dir.File("part1.pdf")), "3 4");
}

TEST_F(SplitCommandRunTest, BuilderFailuresSayWhy)
{
    const std::string input = MakePdf("in.pdf", PdfFactory(4));
    // Each message of the split starts with this line, and the reason follows on the next.
    const std::string prefix = "An error occured while splitting a document.\n";
    CSplitCommand zero = EqualPages(0, OutDir());
    EXPECT_FALSE(RunOn(zero, input));
    EXPECT_EQ(m_errorText, prefix + "The number of pages per output document must be at least 1 (it is 0).");

    CSplitCommand sizes = EqualPages(1, OutDir());
    sizes.m_nSplitMode = kSplitSeparators;
    sizes.m_Settings.m_OutputSettings.m_nSeparatorType = 5;
    // With separator type 5 this field serves as the page-size tolerance, which is why the message
    // speaks of a tolerance.
    sizes.m_Settings.m_OutputSettings.m_nBlankImageThreshold = 0;
    EXPECT_FALSE(RunOn(sizes, input));
    EXPECT_EQ(m_errorText, prefix + "The page-size tolerance must be above 0 (it is 0).");

    CSplitCommand pattern = EqualPages(1, OutDir());
    pattern.m_nSplitMode = kSplitSeparators;
    pattern.m_Settings.m_OutputSettings.m_nSeparatorType = 2;
    // An open bracket without its partner cannot be compiled as an expression, and the run must
    // report this before it saves anything.
    pattern.m_Settings.m_OutputSettings.m_SeparatorQuery.m_strPattern = "(";
    pattern.m_Settings.m_OutputSettings.m_SeparatorQuery.m_bUseRegExp = true;
    EXPECT_FALSE(RunOn(pattern, input));
    EXPECT_NE(m_errorText.find("\"(\" is not a valid search"), std::string::npos) << m_errorText;

    // The mode asks for page ranges, but no group was added to the command.
    CSplitCommand none = EqualPages(1, OutDir());
    none.m_nSplitMode = kSplitPageRanges;
    EXPECT_FALSE(RunOn(none, input));
    EXPECT_EQ(m_errorText, prefix + "No output documents are defined.");
    // All four runs used this folder, so it also shows that none of them left a file behind.
    EXPECT_TRUE(FileNames(OutDir()).empty());
}

TEST_F(SplitCommandRunTest, AnOutputWithoutPagesIsNeitherCreatedNorListed)
{
    const std::string input = MakePdf("in.pdf", PdfFactory(4));
    CSplitCommand command = EqualPages(1, OutDir());
    command.m_nSplitMode = kSplitPageRanges;
    CGroupOfPageRanges odd;
    // Index 1 with a count of 1 is 1-based page 2, so no odd page is left and the group has
    // nothing to save.
    odd.AddRange(1, 1, kRangeOddPages);  // page 2 only, which is even
    odd.m_strTitle = "Nothing";
    CGroupOfPageRanges pages;
    pages.AddRange(2, 2, 0);
    command.m_arrGroups.Add(odd);
    command.m_arrGroups.Add(pages);
    command.m_Settings.m_OutputSettings.m_bCreateHTMLIndex = true;
    command.m_Settings.m_OutputSettings.m_bExecuteWHS = true;
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    // The output that remains is called part1.pdf, not part.pdf: it keeps the number of its place
    // in the list although the group before it is dropped.
    ASSERT_EQ(Outputs(command), std::vector<std::string>{OutDir() + "part1.pdf"});
    // The empty group is removed from the command too, so groups and output files still match by
    // index.
    ASSERT_EQ(command.m_arrGroups.GetSize(), 1);
    EXPECT_EQ(PageNumbersText(OutDir() + "part1.pdf"), "3 4");
    EXPECT_FALSE(testsupport::FileExists(OutDir() + "part.pdf"));
    // The list, the index and the batch file are checked in turn, because each is written from the
    // records of the outputs and could name the one that was not made.
    EXPECT_EQ(testsupport::ReadFile(OutDir() + "in_filelist.txt"), "part1.pdf\r\n");
    EXPECT_EQ(testsupport::ReadFile(OutDir() + "in_index.htm").find("part.pdf"), std::string::npos);
    const std::string batch = testsupport::ReadFile(m_dir.File("documents/_batch.bat"));
    EXPECT_NE(batch.find("SET NUMFILES=1\r\n"), std::string::npos) << batch;
    EXPECT_EQ(batch.find("part.pdf"), std::string::npos);
}

TEST_F(SplitCommandRunTest, PrefixesLimitsAndLetterCase)
{
    PdfFactory factory(9);
    factory.SetInfo("CreationDate", "D:20140605090503");
    const std::string input = MakePdf("in.pdf", factory);
    // Nine pages at four per output give 4, 4 and 1. With prefix 12 the page count leads the name,
    // so the first two clash and the second takes a 1, while 0001 is unique and takes no number.
    // Prefix 5 gives the three outputs the same creation date, so the numbers run on.
    struct Case {
        int prefix;
        std::vector<std::string> names;
    } cases[] = {// Names unique by their prefix take no number.
                 {13, {"1 part.pdf", "2 part.pdf", "3 part.pdf"}},
                 {12, {"0004part.pdf", "0004part1.pdf", "0001part.pdf"}},
                 {5, {"2014-06-05part.pdf", "2014-06-05part1.pdf", "2014-06-05part2.pdf"}}};
    for (const Case& c : cases) {
        const std::string folder = OutDir() + std::to_string(c.prefix) + "/";
        CSplitCommand command = EqualPages(4, folder);
        command.m_Settings.m_FilenameSettings.m_nFileAutoPrefix = c.prefix;
        ASSERT_TRUE(RunOn(command, input)) << m_errorText;
        std::vector<std::string> expected;
        for (const std::string& name : c.names)
            expected.push_back(folder + name);
        EXPECT_EQ(Outputs(command), expected) << c.prefix;
    }

    // At most 5 pages per output: ranges of 3, 2 and 4 pages keep 3 and 2.
    CSplitCommand limited = EqualPages(1, OutDir() + "Limited/", "Part");
    limited.m_nSplitMode = kSplitPageRanges;
    CGroupOfPageRanges group;
    // The first two ranges fill the limit exactly, 3 + 2 = 5, so the third is left out whole.
    // Index 3 belongs to no range, which is why page 4 is missing from the result.
    group.AddRange(0, 3, 0);
    group.AddRange(4, 2, 0);
    group.AddRange(6, 3, 0);
    limited.m_arrGroups.Add(group);
    limited.m_Settings.m_OutputSettings.m_bExtractNPagesPerDocument = true;
    limited.m_Settings.m_OutputSettings.m_nMaxPagesPerDocument = 5;
    limited.m_Settings.m_FilenameSettings.m_nTextCase = 1;
    ASSERT_TRUE(RunOn(limited, input)) << m_errorText;
    // The letter case applies to the name, not to the folder.
    EXPECT_EQ(Outputs(limited), std::vector<std::string>{OutDir() + "Limited/part.pdf"});
    EXPECT_EQ(PageNumbersText(OutDir() + "Limited/part.pdf"), "1 2 3 5 6");
}

TEST_F(SplitCommandRunTest, PrefixesOfDatesAuthorUserAndComputer)
{
    PdfFactory factory(4);
    factory.SetInfo("Author", "Ana Ruiz");
    const std::string input = MakePdf("in.pdf", factory);
    // The user and computer names come from these variables here, so the expected file names do
    // not depend on the machine.
    ScopedEnv user("MORVANTIS_USER_NAME", std::string("tester"));
    ScopedEnv computer("MORVANTIS_COMPUTER_NAME", std::string("bench-7"));
    // The date the run takes is read before and after it; both days count
    // (a run across midnight).
    std::vector<CTime> days;
    // Builds the four date forms in the order that Case::date indexes: month-day-year,
    // day-month-year, month-year and year. The month name comes from GetMonthName so that it
    // follows the same language as the run.
    auto dateNames = [](const CTime& now) {
        const std::string month = GetMonthName(now.GetMonth()).GetString();
        const std::string day = std::to_string(now.GetDay());
        const std::string year = std::to_string(now.GetYear());
        return std::vector<std::string>{month + "-" + day + "-" + year, day + "-" + month + "-" + year,
                                        month + "-" + year, year};
    };
    // Rows with a date leave the name empty because it is worked out at run time; the others carry
    // -1 and a fixed name.
    struct Case {
        int prefix;
        int date;  // index into dateNames, or -1
        std::string name;
    } cases[] = {{2, 0, ""}, {6, 1, ""}, {7, 2, ""}, {8, 3, ""}, {4, -1, "Ana Ruizpart"},
                 {9, -1, "testerpart"}, {10, -1, "bench-7part"}};
    for (const Case& c : cases) {
        const std::string folder = OutDir() + std::to_string(c.prefix) + "/";
        CSplitCommand command = EqualPages(4, folder);
        command.m_Settings.m_FilenameSettings.m_nFileAutoPrefix = c.prefix;
        const CTime before = CTime::GetCurrentTime();
        ASSERT_TRUE(RunOn(command, input)) << m_errorText;
        const CTime after = CTime::GetCurrentTime();
        // Four pages at four per output make one file, so the first name in the folder is the one
        // to check.
        ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 1) << c.prefix;
        const std::string name = FileNames(folder).at(0);
        if (c.date < 0) {
            EXPECT_EQ(name, c.name + ".pdf") << c.prefix;
        } else {
            // Either day is accepted, which matters only if midnight falls between the two
            // readings of the clock.
            const std::string first = dateNames(before)[static_cast<size_t>(c.date)] + "part.pdf";
            const std::string second = dateNames(after)[static_cast<size_t>(c.date)] + "part.pdf";
            EXPECT_TRUE(name == first || name == second) << c.prefix << ": " << name << " against " << first;
        }
    }
    // No author: the prefix says so.
    const std::string anonymous = MakePdf("anonymous.pdf", PdfFactory(2));
    CSplitCommand command = EqualPages(4, OutDir() + "none/");
    command.m_Settings.m_FilenameSettings.m_nFileAutoPrefix = 4;
    ASSERT_TRUE(RunOn(command, anonymous)) << m_errorText;
    EXPECT_EQ(FileNames(OutDir() + "none/"), std::vector<std::string>{"No Authorpart.pdf"});

    // Date and time: day, month, year, then hours, minutes and seconds each
    // two wide, padded with a blank.
    CSplitCommand stamped = EqualPages(4, OutDir() + "11/");
    stamped.m_Settings.m_FilenameSettings.m_nFileAutoPrefix = 11;
    const CTime now = CTime::GetCurrentTime();
    ASSERT_TRUE(RunOn(stamped, input)) << m_errorText;
    const std::string name = FileNames(OutDir() + "11/").at(0);
    // The time cannot be foreseen, so only its form is checked. The first place of each pair may
    // be a blank: nine hours and five minutes read " 9h- 5m".
    const std::regex form(std::to_string(now.GetDay()) + "-" + GetMonthName(now.GetMonth()).GetString() + "-" +
                          std::to_string(now.GetYear()) + "-[ 12]\\dh-[ 1-5]\\dm-[ 1-5]\\dspart\\.pdf");
    EXPECT_TRUE(std::regex_match(name, form)) << name;
}

namespace {

// Kept outside the test because the host table takes a plain function, which cannot carry a
// captured variable.
std::vector<std::string> g_viewed;

// Stands in for the viewer's open call: it notes the path and returns an empty document, so no
// viewer is needed. The path text arrives in host memory and is handed to TakeHostMemoryText,
// which turns it into a string.
host::AVDoc RecordView(host::ASPath path, host::ASFileSys fileSys, host::ASText)
{
    g_viewed.push_back(TakeHostMemoryText(host::AcroSupport::PathDisplayText(fileSys, path)).GetString());
    return host::AVDoc{};
}

}  // namespace

TEST_F(SplitCommandRunTest, AtMostTwentyFiveOutputsOpenInTheViewer)
{
    const std::string input = MakePdf("in.pdf", PdfFactory(40));
    CSplitCommand command = EqualPages(1, OutDir());
    command.m_Settings.m_OutputSettings.m_bOpenOutputDocumentsInViewer = true;
    // The replacement has to be in place before the run starts.
    foundationtest::HostTableOverride viewer(host::TableId::AcroView);
    viewer.Set(host::AcroView::OpenPathInViewer, &RecordView);
    // The list outlives a single test, so a repeated run in the same process would otherwise begin
    // with the old paths.
    g_viewed.clear();
    ASSERT_TRUE(RunOn(command, input)) << m_errorText;
    // The limit applies to opening alone: all 40 outputs are saved, and the first 25 are opened in
    // output order.
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 40);
    std::vector<std::string> first;
    for (int i = 0; i < 25; ++i)
        first.push_back(command.m_arrOutputFiles[i].GetString());
    EXPECT_EQ(g_viewed, first);
}

TEST_F(SplitCommandRunTest, OutputsWithMailEnabledAreSentWithTheirFile)
{
    const std::string outbox = m_dir.File("outbox");
    // Messages are written as files into this folder, where the test can read them.
    setenv("MORVANTIS_MAIL_OUTBOX", outbox.c_str(), 1);
    const std::string input = MakePdf("in.pdf", PdfFactory(4));
    CSplitCommand command = EqualPages(1, OutDir());
    command.m_nSplitMode = kSplitPageRanges;
    CGroupOfPageRanges mailed;
    mailed.AddRange(0, 2, 0);
    mailed.SetEmailEnabled(true);
    // The blanks around the address are dropped before it is used, as the expected "To:" line
    // shows.
    mailed.SetEmailTo("  reader@example.com ");
    mailed.SetEmailSubject("Quarterly");
    CGroupOfPageRanges kept;
    kept.AddRange(2, 2, 0);
    // Has an address but mail is not enabled: the address alone must not cause a message.
    kept.SetEmailTo("nobody@example.com");
    command.m_arrGroups.Add(mailed);
    command.m_arrGroups.Add(kept);
    // The result is kept so that the variable is removed first; a failing ASSERT returns at once
    // and would leave it set for later tests.
    const bool result = RunOn(command, input);
    unsetenv("MORVANTIS_MAIL_OUTBOX");
    ASSERT_TRUE(result) << m_errorText;
    const std::vector<std::string> messages = FileNames(outbox);
    // Two outputs, one message: the second group is saved but not sent.
    ASSERT_EQ(messages.size(), 1u);
    const std::string message = testsupport::ReadFile(outbox + "/" + messages[0]);
    EXPECT_NE(message.find("To: reader@example.com"), std::string::npos) << message;
    EXPECT_NE(message.find("Subject: Quarterly"), std::string::npos);
    // The message names the file of its own output, the first of the two.
    EXPECT_NE(message.find("part.pdf"), std::string::npos);
    EXPECT_EQ(message.find("nobody@example.com"), std::string::npos);
}

}  // namespace
