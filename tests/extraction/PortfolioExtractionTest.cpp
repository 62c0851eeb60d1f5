// The extraction job run in-process: what a run refuses, the run that
// deletes its outputs, and the pieces of its reports and load file.
#include "PortfolioExtractionSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "ExtractionReports.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "TestSupport.h"
#include "TextEscapes.h"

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
        EXPECT_TRUE(AttachTo("src.pdf", "a.txt", "in.pdf"));
        return m_dir.File("in.pdf");
    }

    // qpdf writes the document with the file attached; names in m_dir.
    bool AttachTo(const std::string& source, const std::string& attachment, const std::string& target)
    {
        int status = -1;
        testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File(source)) + " " + ShellQuote(m_dir.File(target)) +
                                    " --add-attachment " + ShellQuote(m_dir.File(attachment)) + " -- 2>&1",
                                &status);
        return status == 0;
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

namespace {

// Each input runs into a folder of its own named after it; the summary links
// every run and the job's counters add them up. A failed input fails the job
// even when a later input succeeds.
TEST_F(PortfolioExtractionTest, EachInputRunsIntoItsOwnFolderWithASummary)
{
    const std::string input = DocumentWithAttachment();
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("other")) + " && cp " + ShellQuote(input) + " " +
                            ShellQuote(m_dir.File("other/in.pdf")));
    CPortfolioExtractionSettings job;
    job.AddInputDocument(input.c_str());
    job.AddInputDocument(m_dir.File("other/in.pdf").c_str());
    job.m_strOutputFolder = m_dir.File("out").c_str();  // no trailing separator
    job.m_bReportPerInput = true;
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_SequenceNaming.m_bEnabled = true;
    ASSERT_TRUE(job.ExtractPortfolios());
    EXPECT_EQ(job.GetReportPath().GetString(), Out() + "Processing Report.htm");
    EXPECT_EQ(job.m_nNumExtractedFiles, 2);
    EXPECT_EQ(job.m_nNumExtractedAttachments, 2);
    // Numbering starts again for every input.
    EXPECT_EQ(testsupport::ReadFile(Out() + "in/1__a.txt"), "alpha");
    EXPECT_EQ(testsupport::ReadFile(Out() + "in_1/1__a.txt"), "alpha");
    const std::string summary = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(summary, "Total Number of PDF Portfolios Processed: 2<br/>")) << summary;
    const auto html = [](const std::string& text) { return std::string(EscapeHTMLText(text.c_str()).GetString()); };
    EXPECT_TRUE(Contains(summary, "2. Input file: " + html(m_dir.File("other/in.pdf")))) << summary;
    EXPECT_TRUE(Contains(summary, "Output folder: " + html(Out() + "in_1/") + "</a>")) << summary;
    EXPECT_TRUE(Contains(summary, "<dd>Total number of extracted attachments: 1</dd>")) << summary;
    EXPECT_TRUE(Contains(summary, "</dl></body>\r\n</html>\r\n")) << summary;
    EXPECT_TRUE(Contains(summary, "Processing report: " + html(Out() + "in/"))) << summary;

    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    CPortfolioExtractionSettings failing(job);
    failing.RemoveAll();
    failing.AddInputDocument(m_dir.File("broken.pdf").c_str());
    failing.AddInputDocument(input.c_str());
    EXPECT_FALSE(failing.ExtractPortfolios());
    EXPECT_EQ(failing.m_nNumExtractedAttachments, 1);
}

}  // namespace

namespace {

// Unconverted attachments are copied aside under a name made unique, and the
// report says where; without the folder the report says the copy failed.
// Output files lose their link and file-attachment annotations only.
TEST_F(PortfolioExtractionTest, CopiesUnusedAttachmentsAndCleansLinks)
{
    testsupport::PdfFactory pdf(2);
    pdf.AddLink(0, 1).AddUriLink(0, "https://example.com/");
    pdf.AddAnnotation(1, "/Subtype /FileAttachment /Rect [10 10 30 30] /FS (x.txt)");
    pdf.AddAnnotation(1, "/Subtype /Text /Rect [40 40 60 60] /Contents (note)");
    pdf.Write(m_dir.File("src.pdf"));
    testsupport::WriteFile(m_dir.File("a.xyz"), "alpha");
    ASSERT_TRUE(AttachTo("src.pdf", "a.xyz", "in.pdf"));
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("keep")));
    testsupport::WriteFile(m_dir.File("keep/a.xyz"), "older");

    const auto run = [&](const std::string& copyFolder, const std::string& out) {
        CPortfolioExtractionSettings job;
        job.AddInputDocument(m_dir.File("in.pdf").c_str());
        job.m_strOutputFolder = out.c_str();
        job.m_bCreateCoverPage = false;
        job.m_bDeleteExtractedFiles = false;
        job.m_bConvertAttachments = true;
        job.m_bConvertUnknownTypesAsText = false;
        job.m_bCombineAttachments = false;
        job.m_bCopyUnconvertedAttachments = true;
        job.m_strUnconvertedCopyFolder = copyFolder.c_str();
        job.m_bRemoveLinksFromOutputFiles = true;
        EXPECT_TRUE(job.ExtractPortfolios());
        return testsupport::ReadFile(job.GetReportPath().GetString());
    };
    const std::string report = run(m_dir.File("keep"), Out());
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("keep/a_1.xyz")), "alpha");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("keep/a.xyz")), "older");
    EXPECT_TRUE(Contains(report, "GreenYellow")) << report;
    EXPECT_TRUE(Contains(report, "has been copied to")) << report;

    const std::string dump = testsupport::RunCommand("qpdf --qdf --object-streams=disable " +
                                                     ShellQuote(Out() + "in.pdf") + " - 2>&1");
    EXPECT_FALSE(Contains(dump, "/Subtype /Link")) << dump;
    EXPECT_FALSE(Contains(dump, "/Subtype /FileAttachment")) << dump;
    EXPECT_TRUE(Contains(dump, "/Subtype /Text")) << dump;
    EXPECT_TRUE(Contains(testsupport::RunCommand("qpdf --list-attachments " + ShellQuote(Out() + "in.pdf")), "a.xyz"));

    const std::string missing = run(m_dir.File("absent"), m_dir.File("out2/"));
    EXPECT_TRUE(Contains(missing, "Tomato")) << missing;
    EXPECT_TRUE(Contains(missing, "Could not copy")) << missing;
}

}  // namespace

namespace {

// Real portfolios and attachment documents, each input in a run of its own
// with numbered files and links removed: every file a run reports exists,
// every first-level file is numbered from 1 again, and no output PDF keeps a
// link or file-attachment annotation.
TEST_F(PortfolioExtractionTest, RealPortfoliosPerInputNumberedWithoutLinks)
{
    if (testsupport::FixturesDir().empty())
        GTEST_SKIP() << "fixtures folder absent";
    CPortfolioExtractionSettings job;
    job.AddInputDocument(testsupport::Fixture("portfolios/tika__testPDFPackage.pdf").c_str());
    job.AddInputDocument(testsupport::Fixture("attachments/tika__testPDFFileEmbInAnnotation.pdf").c_str());
    job.AddInputDocument(testsupport::Fixture("links/qpdf__link-annots.pdf").c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bReportPerInput = true;
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_bRemoveLinksFromOutputFiles = true;
    job.m_SequenceNaming.m_bEnabled = true;
    job.m_SequenceNaming.m_bNumberAttachments = true;
    EXPECT_TRUE(job.ExtractPortfolios());
    EXPECT_GT(job.m_nNumExtractedFiles, 3);
    const std::string listing = testsupport::RunCommand("cd " + ShellQuote(Out()) + " && find . -type f | sort");
    for (const char* folder : {"./tika__testPDFPackage/1__", "./tika__testPDFFileEmbInAnnotation/1__",
                               "./qpdf__link-annots/qpdf__link-annots.pdf"})
        EXPECT_TRUE(Contains(listing, folder)) << listing;
    const std::string pdfs = testsupport::RunCommand("cd " + ShellQuote(Out()) + " && find . -name '*.pdf'");
    size_t start = 0;
    for (size_t end; (end = pdfs.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string pdf = Out() + pdfs.substr(start, end - start);
        const std::string dump =
            testsupport::RunCommand("qpdf --qdf --object-streams=disable " + ShellQuote(pdf) + " - 2>/dev/null");
        EXPECT_FALSE(Contains(dump, "/Subtype /Link")) << pdf;
        EXPECT_FALSE(Contains(dump, "/Subtype /FileAttachment")) << pdf;
    }
}

}  // namespace
