// The files that describe a split's outputs and the post-processing batch
// file, written for given records.
#include "SplitEngineTestSupport.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::PdfFactory;
using testsupport::ReadFile;

// The path is relative to the output folder, and the level is zero-based: level 0 is an outermost
// entry.
CIndexFileRecordInfo Record(const char* path, const char* title, int level)
{
    CIndexFileRecordInfo record;
    record.m_strPath = path;
    record.m_strTitle = title;
    record.m_nLevel = level;
    return record;
}

// Calls the index and log writers one by one on an open two-page input, without running a split
// first.
class SplitCommandIndexFilesTest : public splittest::EngineTest {
protected:
    void SetUp() override
    {
        splittest::EngineTest::SetUp();
        // The blank in the name runs through each expected file name, so quoting and escaping of
        // paths are exercised along the way.
        m_input = MakePdf("in put.pdf", PdfFactory(2));
        m_doc.Open(m_input.c_str());
        m_command.m_Settings.m_FilenameSettings.m_strOutPutFolder = OutDir().c_str();
        // The files are written as in a run, through its account.
        m_command.m_pRunFiles = &testsupport::NewRun();
    }

    std::string m_input;
    CAcrobatDoc m_doc;
    CSplitCommand m_command;
};

TEST_F(SplitCommandIndexFilesTest, ErrorLogListsEveryProblemAfterItsHeader)
{
    // Without problems there is nothing to log: the result is false, no path is set, and this is
    // not a failed write.
    EXPECT_FALSE(m_command.WriteErrorLog(m_doc));
    EXPECT_TRUE(m_command.m_strErrorLogPath.IsEmpty());
    for (const char* text : {"first", "second", "third"})
        m_doc.AddError(text);
    ASSERT_TRUE(m_command.WriteErrorLog(m_doc));
    // The log is named after the input without its extension and lies in the output folder.
    EXPECT_EQ(std::string(m_command.m_strErrorLogPath), OutDir() + "in put_split_errors.txt");
    const std::string log = ReadFile(OutDir() + "in put_split_errors.txt");
    const std::string header = "Morvantis Plug-in Error Log\r\nSoftware build date: ";
    // Compares just the start, because a build date that differs from build to build follows it.
    EXPECT_EQ(log.compare(0, header.size(), header), 0) << log;
    EXPECT_NE(log.find("Acrobat viewer host application: "), std::string::npos);
    // The problems are numbered from 1 in the order they were added, and an empty line parts them
    // from the header.
    EXPECT_NE(log.find("\r\n\r\nError 1: first\r\nError 2: second\r\nError 3: third\r\n"), std::string::npos) << log;

    // An output folder that does not exist yet is made, as an output's save
    // makes it.
    m_command.m_Settings.m_FilenameSettings.m_strOutPutFolder = m_dir.File("new/folder/").c_str();
    ASSERT_TRUE(m_command.WriteErrorLog(m_doc));
    EXPECT_EQ(std::string(m_command.m_strErrorLogPath), m_dir.File("new/folder/in put_split_errors.txt"));
    EXPECT_NE(ReadFile(m_dir.File("new/folder/in put_split_errors.txt")).find("Error 3: third"), std::string::npos);
}

TEST_F(SplitCommandIndexFilesTest, IndexFilesNestByLevelAndEscapeTitlesAndPaths)
{
    // The levels 0, 1, 1, 0, 2 cover a step down, a sibling, a return and a jump over a level,
    // which the nested lists have to bridge.
    CIndexFileRecordArray records;
    records.Add(Record("a b.pdf", "R&D", 0));
    records.Add(Record("b.pdf", "B", 1));
    records.Add(Record("c.pdf", "C", 1));
    records.Add(Record("d.pdf", "D", 0));
    records.Add(Record("e.pdf", "E", 2));
    ASSERT_TRUE(m_command.WriteHTMLIndex(m_doc, records));
    ASSERT_TRUE(m_command.WriteTreeIndex(m_doc, records));
    ASSERT_TRUE(m_command.WriteTextIndex(m_doc, records));

    const std::string html = ReadFile(OutDir() + "in put_index.htm");
    EXPECT_NE(html.find("<title>in put.pdf</title>"), std::string::npos) << html;
    // Title and link are escaped differently: & becomes a character reference in both attribute
    // and text, while the blank in the path becomes %20.
    EXPECT_NE(html.find("<a title=\"R&#38;D\" href=\"a%20b.pdf\">R&#38;D</a><br />\r\n"), std::string::npos);
    // Entry E is at level 2 and stands behind 14 blanks, which fits seven for each level.
    std::string fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen += "&nbsp;";
    EXPECT_NE(html.find("<br />\r\n" + fourteen + "<a title=\"E\""), std::string::npos) << html;

    // The lists nest in their items, an empty item holding a list two levels
    // deeper.
    const std::string tree = ReadFile(OutDir() + "in put_treeindex.htm");
    // The closing tags are the delicate part. After C the inner list and the item of A's level are
    // closed before D opens, and at the end both levels below D are unwound before the outermost
    // list closes.
    const std::string items =
        "<ul class=\"outline\">\r\n<li title=\"R&#38;D\"><a href=\"a%20b.pdf\">R&#38;D</a>\r\n<ul>\r\n"
        "<li title=\"B\"><a href=\"b.pdf\">B</a></li>\r\n<li title=\"C\"><a href=\"c.pdf\">C</a></li>\r\n"
        "</ul>\r\n</li>\r\n<li title=\"D\"><a href=\"d.pdf\">D</a>\r\n<ul>\r\n<li>\r\n<ul>\r\n"
        "<li title=\"E\"><a href=\"e.pdf\">E</a></li>\r\n</ul>\r\n</li>\r\n</ul>\r\n</li>\r\n"
        "</ul></body>\r\n</html>\r\n";
    EXPECT_NE(tree.find(items), std::string::npos) << tree;
    for (const char* file : {"in put_index.htm", "in put_treeindex.htm"}) {
        // Needs xmllint on the machine. Its complaints are merged into the output, so an empty
        // text means none; a shell message about a missing tool would fail the check too.
        const std::string lint = testsupport::RunCommand("xmllint --html --noout " +
                                                         testsupport::ShellQuote(OutDir() + file) + " 2>&1");
        EXPECT_EQ(lint, "") << file;
    }
    // The pages come with a style sheet, a script and two images, which are written beside them.
    for (const char* companion : {"morvantis.css", "morvantis.js", "oopen.png", "oclose.png"})
        EXPECT_TRUE(testsupport::FileExists(OutDir() + companion)) << companion;

    // Tab-separated title, level and path: the level is shown 1-based, and title and path are
    // escaped as in the HTML index.
    EXPECT_EQ(ReadFile(OutDir() + "in put_index.txt"),
              "R&#38;D\t1\ta%20b.pdf\r\nB\t2\tb.pdf\r\nC\t2\tc.pdf\r\nD\t1\td.pdf\r\nE\t3\te.pdf\r\n");
    // The second file of the same call lists the names as they are on disk, without escaping.
    EXPECT_EQ(ReadFile(OutDir() + "in put_filelist.txt"), "a b.pdf\r\nb.pdf\r\nc.pdf\r\nd.pdf\r\ne.pdf\r\n");

    // Without records the text files are not written.
    CSplitCommand other;
    // A command and folder of its own, so that files written above cannot be mistaken for files of
    // this call.
    other.m_pRunFiles = &testsupport::NewRun();
    other.m_Settings.m_FilenameSettings.m_strOutPutFolder = m_dir.File("none").c_str();
    EXPECT_TRUE(other.WriteTextIndex(m_doc, CIndexFileRecordArray()));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("none/in put_index.txt")));
    // A document that was never opened has no name to derive the files from, so the call fails
    // although there are records.
    EXPECT_FALSE(other.WriteTextIndex(*std::make_unique<CAcrobatDoc>(), records));
}

TEST_F(SplitCommandIndexFilesTest, FilesThatCannotBeWrittenAreReportedAndNotLeftEmpty)
{
    CIndexFileRecordArray records;
    records.Add(Record("a.pdf", "A", 0));
    m_doc.AddError("a problem");
    // In the order in which the files are written below, because the failures are later compared
    // by index. The last two both belong to WriteTextIndex, which is why four calls give five
    // entries.
    const char* const suffixes[] = {"_split_errors.txt", "_index.htm", "_treeindex.htm", "_index.txt",
                                    "_filelist.txt"};

    // A full disk (a file-size limit of nothing): every write fails, and
    // what was written goes.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default SIGXFSZ ends the process when a write exceeds the limit. Ignored, the write fails
    // with an error that the code under test can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered. The hard limit stays, as an unprivileged process could not
    // raise it again afterwards.
    const rlimit none{0, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    // The results are kept and checked after the limit is restored, since the test program's own
    // output may go to a file and would be cut off as well.
    const bool logWritten = m_command.WriteErrorLog(m_doc);
    const bool htmlWritten = m_command.WriteHTMLIndex(m_doc, records);
    const bool treeWritten = m_command.WriteTreeIndex(m_doc, records);
    const bool textWritten = m_command.WriteTextIndex(m_doc, records);
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(logWritten);
    EXPECT_TRUE(m_command.m_strErrorLogPath.IsEmpty()) << m_command.m_strErrorLogPath.GetString();
    EXPECT_FALSE(htmlWritten);
    EXPECT_FALSE(treeWritten);
    EXPECT_FALSE(textWritten);
    ASSERT_EQ(m_command.m_arrUnwrittenFiles.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        const std::string failure(m_command.m_arrUnwrittenFiles[i]);
        // An entry is the full path, a colon and a blank, then the reason.
        EXPECT_EQ(failure.rfind(OutDir() + "in put" + suffixes[i] + ": ", 0), 0u) << failure;
        // "in put_index.htm: " takes 18 characters after the folder, so more than 20 leaves at
        // least three for the reason.
        EXPECT_GT(failure.size(), OutDir().size() + 20) << failure;
        EXPECT_FALSE(testsupport::FileExists(OutDir() + "in put" + suffixes[i])) << suffixes[i];
    }

    // A disk that fills while a file is written: what was written goes.
    m_command.m_arrUnwrittenFiles.RemoveAll();
    // 40 bytes let a write begin and then fail, since the log's header alone is longer. This
    // reaches the clean-up of a file that already has content.
    const rlimit small{40, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool logWrittenSmall = m_command.WriteErrorLog(m_doc);
    const bool htmlWrittenSmall = m_command.WriteHTMLIndex(m_doc, records);
    setrlimit(RLIMIT_FSIZE, &limit);
    // Put back only now, because the second round needs the signal ignored as well.
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(logWrittenSmall);
    EXPECT_FALSE(htmlWrittenSmall);
    EXPECT_EQ(m_command.m_arrUnwrittenFiles.GetSize(), 2);
    EXPECT_FALSE(testsupport::FileExists(OutDir() + "in put_split_errors.txt"));
    EXPECT_FALSE(testsupport::FileExists(OutDir() + "in put_index.htm"));
    // Looks for files whose names start with a dot, which a plain listing would not show, so that
    // a half-written file under a hidden name does not go unnoticed.
    EXPECT_EQ(testsupport::RunCommand("find " + testsupport::ShellQuote(OutDir()) + " -name '.*' -type f"), "");
}

// A link at a file's name, to a file or to nothing, is replaced by the file
// written (the link itself); what it pointed to stays as it was.
TEST_F(SplitCommandIndexFilesTest, ALinkAtAFilesNameIsReplacedNeverWrittenThrough)
{
    CIndexFileRecordArray records;
    records.Add(Record("a.pdf", "A", 0));
    m_doc.AddError("a problem");
    const std::string elsewhere = m_dir.File("elsewhere/");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(elsewhere));
    const char* const suffixes[] = {"_split_errors.txt", "_index.htm", "_treeindex.htm", "_index.txt",
                                    "_filelist.txt"};
    // Alternates along the list: the first, third and fifth links point to a file holding "kept",
    // the second and fourth to nothing.
    bool dangling = false;
    for (const char* suffix : suffixes) {
        const std::string target = elsewhere + suffix;
        if (!dangling)
            testsupport::WriteFile(target, "kept");
        ASSERT_EQ(symlink(target.c_str(), (OutDir() + "in put" + suffix).c_str()), 0) << suffix;
        dangling = !dangling;
    }
    EXPECT_TRUE(m_command.WriteErrorLog(m_doc));
    EXPECT_TRUE(m_command.WriteHTMLIndex(m_doc, records));
    EXPECT_TRUE(m_command.WriteTreeIndex(m_doc, records));
    EXPECT_TRUE(m_command.WriteTextIndex(m_doc, records));
    EXPECT_EQ(m_command.m_arrUnwrittenFiles.GetSize(), 0);
    for (const char* suffix : suffixes) {
        const std::string path = OutDir() + "in put" + suffix;
        // lstat looks at the name itself. With stat, a link to a regular file would pass as one.
        struct stat status {};
        ASSERT_EQ(lstat(path.c_str(), &status), 0) << suffix;
        EXPECT_TRUE(S_ISREG(status.st_mode)) << suffix;
        EXPECT_NE(ReadFile(path), "kept") << suffix;
    }
    // Three targets are listed and each still holds "kept". The targets of the two dangling links
    // must not appear, as a write through such a link would have created them.
    EXPECT_EQ(testsupport::RunCommand("cd " + testsupport::ShellQuote(elsewhere) + " && ls && cat *"),
              "_filelist.txt\n_split_errors.txt\n_treeindex.htm\nkeptkeptkept");
}

TEST_F(SplitCommandIndexFilesTest, ASplitWhoseIndexCannotBeWrittenFailsButKeepsItsOutputs)
{
    CSplitCommand command;
    // A full run this time: two pages at one page per output give two outputs before the index is
    // attempted.
    command.m_nSplitMode = kSplitEqualPages;
    command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 1;
    command.m_Settings.m_OutputSettings.m_bCreateHTMLIndex = true;
    command.m_Settings.m_FilenameSettings.m_strOutPutFolder = OutDir().c_str();
    // A folder has the index's name.
    ASSERT_EQ(mkdir((OutDir() + "in put_index.htm").c_str(), 0777), 0);
    EXPECT_FALSE(RunOn(command, m_input));
    // The message has to say both things, what was saved and what was not, because the run as a
    // whole counts as failed.
    EXPECT_NE(m_errorText.find("\n2 output document(s) were saved.\nNot written: " + OutDir() + "in put_index.htm: "),
              std::string::npos)
        << m_errorText;
    ASSERT_EQ(command.m_arrOutputFiles.GetSize(), 2) << m_errorText;
    EXPECT_EQ(splittest::PageNumbersText(command.m_arrOutputFiles[1].GetString()), "2");
    // The failed HTML index does not keep the text files from being written after it.
    EXPECT_NE(ReadFile(OutDir() + "in put_filelist.txt").find("in putDoc1.pdf"), std::string::npos);
}

TEST_F(SplitCommandIndexFilesTest, BatchFileEscapesItsValuesAndRunsThroughTheOpener)
{
    // Holds the characters that matter in a batch file: a percent sign, a quote, both line-break
    // characters and an ampersand.
    m_command.m_Settings.m_FilenameSettings.m_strOutPutFolder = (OutDir() + "100%\"\r\n& x/").c_str();
    CIndexFileRecordArray records;
    records.Add(Record("a%PATH%.pdf", "A", 0));
    records.Add(Record("b\" & del x.pdf", "B", 0));
    ASSERT_TRUE(m_command.WriteAndRunBatchFile("echo done\r\n", m_doc, records));
    const std::string first = m_dir.File("documents/_batch.bat");
    EXPECT_EQ(std::string(m_command.m_strBatchFilePath), first);
    // The percent sign and the quote are doubled, CR and LF become an underscore each, and the
    // ampersand stays because the value stands in quotes. Without the doubling, cmd would take
    // %PATH% in the first record for a variable and put in its value.
    const std::string folder = OutDir() + "100%%\"\"__& x/";
    EXPECT_EQ(ReadFile(first), "SET NUMFILES=2\r\nSET OUTPUTFOLDER=\"" + folder + "\"\r\nSET INPUTDOCUMENT=\"" + m_input +
                                   "\"\r\nSET OUTPUTFILE[1]=\"" + folder + "a%%PATH%%.pdf\"\r\nSET OUTPUTFILE[2]=\"" +
                                   folder + "b\"\" & del x.pdf\"\r\necho done\r\r\n");
    // The fixture notes what is handed to the opener, so the batch file is checked without being
    // executed.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], first);

    // The first batch file still exists, so the second gets a number instead of replacing it. An
    // empty command text does not stop the file from being written.
    ASSERT_TRUE(m_command.WriteAndRunBatchFile("", m_doc, records));
    EXPECT_EQ(std::string(m_command.m_strBatchFilePath), m_dir.File("documents/_batch_1.bat"));
}

}  // namespace
