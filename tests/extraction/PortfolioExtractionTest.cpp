// The extraction job run in-process: what a run refuses, the run that
// deletes its outputs, and the pieces of its reports and load file.
#include "PortfolioExtractionSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "ExtractionReports.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PortfolioExtractionTest : public testsupport::PlugInHostTest {
protected:
    std::string Out() const { return m_dir.File("out/"); }

    // A two-page document with one text attachment "a.txt".
    std::string DocumentWithAttachment()
    {
        testsupport::PdfFactory pdf(2);
        pdf.Write(m_dir.File("src.pdf"));
        testsupport::WriteFile(m_dir.File("a.txt"), "alpha");
        int status = -1;
        testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(m_dir.File("in.pdf")) +
                                    " --add-attachment " + ShellQuote(m_dir.File("a.txt")) + " -- 2>&1",
                                &status);
        EXPECT_EQ(status, 0);
        return m_dir.File("in.pdf");
    }

    testsupport::TempDir m_dir;
};

TEST_F(PortfolioExtractionTest, RefusesAJobWithoutInputsOrFolder)
{
    CPortfolioExtractionSettings job;
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    EXPECT_FALSE(job.ExtractPortfolios());
    EXPECT_TRUE(job.GetReportPath().IsEmpty());

    CPortfolioExtractionSettings noFolder;
    noFolder.AddInputDocument(DocumentWithAttachment().c_str());
    noFolder.m_strOutputFolder = "  ";
    noFolder.m_bCreateCoverPage = false;
    EXPECT_FALSE(noFolder.ExtractPortfolios());
}

// An input that does not open is reported and makes the run fail, while the
// next input is still extracted.
TEST_F(PortfolioExtractionTest, AFailedInputFailsTheRunAndTheOthersGoOn)
{
    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    CPortfolioExtractionSettings job;
    job.AddInputDocument(m_dir.File("broken.pdf").c_str());
    job.AddInputDocument(DocumentWithAttachment().c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    EXPECT_FALSE(job.ExtractPortfolios());
    EXPECT_EQ(job.m_nNumExtractedFiles, 1);
    EXPECT_EQ(job.m_nNumExtractedAttachments, 1);
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "alpha");
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(report, "<h3>Error occured while trying to process this PDF document.</h3>\r\n</table>\r\n"))
        << report;
    EXPECT_FALSE(testsupport::FileExists(Out() + "broken.pdf.report.csv"));
    EXPECT_TRUE(Contains(report, "</body>\r\n</html>\r\n"));
}

// With the constructor's options the outputs are deleted at the end: the
// rows link to nothing, the reports and tables stay.
TEST_F(PortfolioExtractionTest, DeletedOutputsLeaveRowsWithoutLinks)
{
    CPortfolioExtractionSettings job;
    job.AddInputDocument(DocumentWithAttachment().c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bCombineIntoOneDocument = true;
    ASSERT_TRUE(job.ExtractPortfolios());
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.txt"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.pdf"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "in.pdf"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "Converted To PDF.pdf"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "in.pdf.report.xml"));
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(report, "All temporary files have been successfully deleted after processing.")) << report;
    EXPECT_FALSE(Contains(report, "<A href")) << report;
    EXPECT_TRUE(Contains(report, "<td class=\"a\">a.txt</td>")) << report;
}

// An attachment's own attachment gets its row under the first-level file,
// but only the direct attachment is counted.
TEST_F(PortfolioExtractionTest, NestedAttachmentsAreListedNotCounted)
{
    testsupport::PdfFactory inner(1);
    inner.Write(m_dir.File("inner-src.pdf"));
    testsupport::WriteFile(m_dir.File("deep.txt"), "deep");
    int status = -1;
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("inner-src.pdf")) + " " +
                                ShellQuote(m_dir.File("inner.pdf")) + " --add-attachment " +
                                ShellQuote(m_dir.File("deep.txt")) + " -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    testsupport::PdfFactory outer(2);
    outer.Write(m_dir.File("outer-src.pdf"));
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("outer-src.pdf")) + " " +
                                ShellQuote(m_dir.File("outer.pdf")) + " --add-attachment " +
                                ShellQuote(m_dir.File("inner.pdf")) + " -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);

    CPortfolioExtractionSettings job;
    job.AddInputDocument(m_dir.File("outer.pdf").c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    ASSERT_TRUE(job.ExtractPortfolios());
    EXPECT_EQ(job.m_nNumExtractedFiles, 1);
    EXPECT_EQ(job.m_nNumExtractedAttachments, 1);
    EXPECT_EQ(testsupport::ReadFile(Out() + "deep.txt"), "deep");
    CString companionPath = job.GetReportPath();
    companionPath.Replace(".htm", ".csv");
    const std::string companion = testsupport::ReadFile(companionPath.GetString());
    EXPECT_TRUE(Contains(companion, ",inner.pdf,inner.pdf,,")) << companion;
    EXPECT_TRUE(Contains(companion, ",deep.txt,deep.txt,,")) << companion;
    EXPECT_TRUE(Contains(companion, ",0," + Out() + "outer.pdf\r\n")) << companion;
}

TEST_F(PortfolioExtractionTest, LoadFileLinesAndTitle)
{
    CPortfolioExtractionSettings job;
    CStringArray paths;
    ASSERT_TRUE(job.WriteLoadFile(m_dir.File("empty.txt").c_str(), paths, false));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("empty.txt")), "Linked File,\tBates - Begin\r\n");
    paths.Add("/out/a.pdf");
    paths.Add("/out/sub/b.c.pdf");
    ASSERT_TRUE(job.WriteLoadFile(m_dir.File("empty.txt").c_str(), paths, true));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("empty_1.txt")),
              "Linked File,\tBates - Begin\r\n/out/a.pdf, a\r\n/out/sub/b.c.pdf, b.c\r\n");
    EXPECT_FALSE(job.WriteLoadFile(m_dir.File("missing/x/load.txt").c_str(), paths, false));
}

// Keys in order of first appearance, each once; rows escaped for HTML and
// for comma-separated text.
TEST_F(PortfolioExtractionTest, CustomKeysAndRows)
{
    CArray<CEmbeddedFileInfo> records;
    CEmbeddedFileInfo first;
    first.SetProperty("Author", "A");
    CEmbeddedFileInfo second;
    second.SetProperty("Project", "P");
    second.SetProperty("Author", "B");
    records.Add(first);
    records.Add(second);
    CStringArray keys;
    CollectCustomPropertyKeys(records, keys);
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_STREQ(keys[0], "Author");
    EXPECT_STREQ(keys[1], "Project");

    CEmbeddedFileInfo record;
    record.m_strName = "/out/sub/x&y.txt";
    record.m_strFileName = "x&y.txt";
    record.m_strDescription = "one, \"two\"\nthree <b>";
    record.m_nSize = 5000000000LL;
    CString row;
    CString csv;
    WriteExtractionReportRows(true, "/in/a.pdf", "/out/a.pdf", record, "/out/", row, csv);
    EXPECT_TRUE(Contains(row.GetString(), "<td class=\"a\"><A href=\"sub/x&amp;y.txt\">x&#38;y.txt</A></td>")) << row;
    EXPECT_TRUE(Contains(row.GetString(), "one, \"two\"&#10;three &#60;b&#62;")) << row;
    EXPECT_TRUE(Contains(row.GetString(), "<td class=\"a\">5000000000</td>")) << row;
    EXPECT_TRUE(Contains(csv.GetString(), "/in/a.pdf,x&y.txt,x&y.txt,\"one, \"\"two\"\" three <b>\",")) << csv;
    EXPECT_TRUE(Contains(csv.GetString(), ",5000000000,,0,/out/a.pdf\n")) << csv;
}

}  // namespace
