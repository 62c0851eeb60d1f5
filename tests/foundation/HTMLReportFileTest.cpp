/*
 * Writes HTML reports to a temporary folder and checks the finished text, its escaping and its
 * line ends. A report is opened with a run's files, a path, a rule for new files, a title and a
 * heading; entries follow, and closing adds the tail. Failures come back through return values,
 * IsWritten and GetFailure, so the tests also cover a closed report, a missing folder, a file that
 * cannot grow and a second Open on the same object.
 */
#include "HTMLReportFile.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <string>

#include "host/AcroView.h"

#include "HostTableOverride.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

namespace {

using testsupport::Contains;

// Fixed numbers make the version line predictable: 11 and 2 are printed as "11.2".
void FakeAppVersion(int16_t* major, int16_t* minor)
{
    *major = 11;
    *minor = 2;
}

class HTMLReportFileTest : public ::testing::Test {
protected:
    // Pins the user name printed in the report, replacing any value already in the environment, so
    // the result does not depend on the account running the test.
    void SetUp() override { setenv("MORVANTIS_USER_NAME", "tester", 1); }
    void TearDown() override { unsetenv("MORVANTIS_USER_NAME"); }
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(HTMLReportFileTest, OpenedAndClosedReportHoldsHeadFactsAndTail)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::AppVersion, &FakeAppVersion);

    std::string path = m_dir.File("report.htm");
    {
        CHTMLReportFile report;
        ASSERT_TRUE(report.Open(testsupport::NewRun(), path.c_str(), CNewFileRule(), "Merge Files Using Control File",
                                "Merge Files Using Control File Processing Report"));
        report.Close();
        EXPECT_FALSE(report.IsOpen());
    }
    std::string text = testsupport::ReadFile(path);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("<html>\r\n<head>\r\n<style type=\"text/css\">\r\n.row {", 0), 0u) << text;
    EXPECT_TRUE(Contains(text, " </style><title>Merge Files Using Control File</title>\r\n<style TYPE=")) << text;
    // The match stops before the date, which differs from run to run.
    EXPECT_TRUE(Contains(text, "<h1>Merge Files Using Control File Processing Report</h1>\r\n<hr />\r\n<ul><li>"
                               "Processing Date : "));
    EXPECT_TRUE(Contains(text, "<li>User Name : tester</li>\r\n"));
    EXPECT_TRUE(Contains(text, "<li>Adobe Acrobat Version : 11.2</li>\r\n"));
    EXPECT_TRUE(Contains(text, "<li>Software Build Date : "));
    EXPECT_TRUE(Contains(text, "</li>\r\n</ul><hr />\r\n"));
    EXPECT_EQ(text.substr(text.size() - 20), "\r\n</body>\r\n</html>\r\n");
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "a line end without CR at " << at;
    std::string lint;
    EXPECT_TRUE(testsupport::XmlWellFormed(path, &lint)) << lint;
}

TEST_F(HTMLReportFileTest, WritersEscapeTheirTexts)
{
    std::string path = m_dir.File("entries.htm");
    {
        // Close is not called here. Leaving the block has to finish the report, since the XML
        // check below needs its end tags.
        CHTMLReportFile report;
        ASSERT_TRUE(report.Open(testsupport::NewRun(), path.c_str(), CNewFileRule(), "T<1>", "H&2"));
        EXPECT_TRUE(report.WriteSection("Section/1"));
        EXPECT_TRUE(report.WriteMessage("note"));
        EXPECT_TRUE(report.WriteError("bad <file>"));
        EXPECT_TRUE(report.WriteNameValue("a<b", "x&y"));
        EXPECT_TRUE(report.WriteNameNumber("Pages", 12));
        // The two UTF-8 bytes of the accented letter become the single reference &#233;, the tab
        // becomes &#9; and the control byte is dropped. The literal is split because the "c" of
        // "ctl" would extend the hex escape.
        EXPECT_TRUE(report.WriteParagraph("caf\xC3\xA9 \x01" "ctl\tx"));
        CStringArray items;
        // The list is still empty here, and its opening and closing tags are written all the same.
        EXPECT_TRUE(report.WriteOrderedList(items));
        items.Add("one");
        items.Add("two & three");
        EXPECT_TRUE(report.WriteUnorderedList(items));
        EXPECT_TRUE(report.WriteRule());
        // Raw text skips the escaping, but its bare LF still becomes CR LF.
        EXPECT_TRUE(report.WriteRaw("<p class=\"raw\">kept</p>\n"));
    }
    std::string text = testsupport::ReadFile(path);
    EXPECT_TRUE(Contains(text, "<title>T&#60;1&#62;</title>"));
    EXPECT_TRUE(Contains(text, "<h1>H&#38;2</h1>"));
    // The entries must follow one another in call order with nothing between them. Messages and
    // errors end without a line break, unlike the other entries.
    EXPECT_TRUE(Contains(text, "<div class=\"section\">Section&#47;1</div>\r\n"
                               "<div class=\"message\">note</div>"
                               "<div class=\"error\">ERROR: bad &#60;file&#62;</div>"
                               "<li>a&#60;b : x&#38;y</li>\r\n"
                               "<li>Pages : 12</li>\r\n"
                               "<p>caf&#233; ctl&#9;x</p>\r\n"
                               "<ol>\r\n</ol>\r\n"
                               "<ul>\r\n<li>one</li>\r\n<li>two &#38; three</li>\r\n</ul>\r\n"
                               "<hr />\r\n<p class=\"raw\">kept</p>\r\n"))
        << text;
    EXPECT_EQ(CHTMLReportFile::Escape("06/13/14 10:22:33"), "06&#47;13&#47;14 10:22:33");
    std::string lint;
    EXPECT_TRUE(testsupport::XmlWellFormed(path, &lint)) << lint;
}

TEST_F(HTMLReportFileTest, ClosedReportWritesNothing)
{
    // Never opened, so each write reports false, and Close must be harmless.
    CHTMLReportFile report;
    EXPECT_FALSE(report.WriteParagraph("x"));
    EXPECT_FALSE(report.WriteRaw("x"));
    EXPECT_FALSE(report.WriteOrderedList(CStringArray()));
    report.Close();
    EXPECT_FALSE(report.IsWritten());
    // The parent folder is missing and is not created. After the failed Open the object acts as
    // closed, and its failure text names the path.
    EXPECT_FALSE(report.Open(testsupport::NewRun(), m_dir.File("missing/report.htm").c_str(), CNewFileRule(), "t", "h"));
    EXPECT_FALSE(report.WriteRule());
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("missing/report.htm")));
    report.Close();
    EXPECT_FALSE(report.IsWritten());
    EXPECT_TRUE(Contains(report.GetFailure().GetString(), m_dir.File("missing/report.htm"))) << report.GetFailure();
}

// A report that cannot reach its file whole (a full disk: a file-size
// limit) throws nothing: it says so after Close, with the report's name and
// the reason, and leaves nothing under its name or beside it.
TEST_F(HTMLReportFileTest, AFullDiskLeavesTheReportNotWritten)
{
    CRunFiles& files = testsupport::NewRun();
    const std::string path = m_dir.File("full.htm");
    CHTMLReportFile report;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to 4096 bytes. The hard limit stays, so the old value can be
    // restored below.
    const rlimit small{4096, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and asserted later: a fatal assertion here would return with the limit
    // and the signal handling still changed.
    const bool opened = report.Open(files, path.c_str(), CNewFileRule(), "t", "h");
    // Each paragraph takes about 50 bytes with its tags and line end, so 2000 of them make some
    // 100,000 bytes, far beyond the limit.
    for (int i = 0; i < 2000; ++i)
        report.WriteParagraph("a paragraph that the disk has no room for");
    report.Close();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(report.IsWritten());
    EXPECT_TRUE(Contains(report.GetFailure().GetString(), path + ": ")) << report.GetFailure();
    EXPECT_TRUE(testsupport::FilesIn(m_dir.Path()).empty());

    // The same object, run and path work again once there is room, and opening clears the earlier
    // failure text.
    ASSERT_TRUE(report.Open(files, path.c_str(), CNewFileRule(), "t", "h"));
    EXPECT_TRUE(report.GetFailure().IsEmpty());
    report.Close();
    EXPECT_TRUE(report.IsWritten());
    EXPECT_TRUE(testsupport::FileExists(path));
}

TEST_F(HTMLReportFileTest, ReopeningClosesTheFirstReportWithItsTail)
{
    std::string first = m_dir.File("first.htm");
    CHTMLReportFile report;
    ASSERT_TRUE(report.Open(testsupport::NewRun(), first.c_str(), CNewFileRule(), "one", "one"));
    ASSERT_TRUE(report.Open(testsupport::NewRun(), m_dir.File("second.htm").c_str(), CNewFileRule(), "two", "two"));
    // Read before any call to Close, so the tail can only come from the second Open.
    std::string text = testsupport::ReadFile(first);
    EXPECT_EQ(text.substr(text.size() - 9), "</html>\r\n");
    // Without a host the version reads 0.0.
    report.Close();
    EXPECT_TRUE(Contains(testsupport::ReadFile(m_dir.File("second.htm")), "Adobe Acrobat Version : 0.0"));
}
