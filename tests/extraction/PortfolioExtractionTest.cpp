// The extraction job run in-process: what a run refuses, the run that
// deletes its outputs, and the pieces of its reports and load file.
#include "PortfolioExtractionSettings.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ExtractionReports.h"
#include "PDFDates.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "ProgramLog.h"
#include "RefusedSaves.h"
#include "TestSupport.h"
#include "TextEscapes.h"

#include "win32/Transcript.h"

namespace {

using testsupport::ShellQuote;

using testsupport::Contains;

// Fixture for the extraction tests. googletest builds a new object for each test, so inputs and
// outputs written under m_dir by one test are not seen through another test's m_dir. The helpers
// make the input PDFs with qpdf, and each test then sets up a job, runs it and reads the results
// back from disk.
class PortfolioExtractionTest : public testsupport::PlugInHostTest {
protected:
    // Ends in a separator, so tests append file names directly and compare the result with paths
    // the job reports.
    std::string Out() const { return m_dir.File("out/"); }

    // A two-page document with one text attachment "a.txt".
    std::string DocumentWithAttachment()
    {
        testsupport::PdfFactory pdf(2);
        pdf.Write(m_dir.File("src.pdf"));
        testsupport::WriteFile(m_dir.File("a.txt"), "alpha");
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function returning a string. After a failure the path is still returned, and the test
        // goes on with a file that may not exist.
        EXPECT_TRUE(AttachTo("src.pdf", "a.txt", "in.pdf"));
        return m_dir.File("in.pdf");
    }

    // qpdf writes the document with the file attached; names in m_dir.
    bool AttachTo(const std::string& source, const std::string& attachment, const std::string& target)
    {
        // Starts at -1 so that a command which never reports a status counts as failed.
        int status = -1;
        // The lone "--" closes qpdf's attachment options. All names are quoted for the shell,
        // since the temporary folder's path is not under the test's control.
        testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File(source)) + " " + ShellQuote(m_dir.File(target)) +
                                    " --add-attachment " + ShellQuote(m_dir.File(attachment)) + " -- 2>&1",
                                &status);
        return status == 0;
    }

    // The text as the report writes it.
    static std::string EscapedHtml(const std::string& text) { return EscapeHTMLText(text.c_str()).GetString(); }

    testsupport::TempDir m_dir;
};

TEST_F(PortfolioExtractionTest, RefusesAJobWithoutInputsOrFolder)
{
    // The output folder is valid here, so the empty input list is the only ground for refusal. The
    // report path must stay empty, because a refused job has written no report.
    CPortfolioExtractionSettings job;
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_TRUE(job.GetReportPath().IsEmpty());

    // The reverse case has a good input but a folder name of two blanks, which must be treated
    // like no folder at all.
    CPortfolioExtractionSettings noFolder;
    noFolder.AddInputDocument(DocumentWithAttachment().c_str());
    noFolder.m_strOutputFolder = "  ";
    noFolder.m_bCreateCoverPage = false;
    EXPECT_FALSE(noFolder.ExtractPortfolios(testsupport::NewRun()));
}

// An input that does not open is reported and makes the run fail, while the
// next input is still extracted.
TEST_F(PortfolioExtractionTest, AFailedInputFailsTheRunAndTheOthersGoOn)
{
    // The broken file is added first on purpose. Finding a.txt afterwards then proves that the run
    // moved on past the failure.
    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    CPortfolioExtractionSettings job;
    job.AddInputDocument(m_dir.File("broken.pdf").c_str());
    job.AddInputDocument(DocumentWithAttachment().c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    // The outputs must survive the run, or a.txt could not be read back below. Conversion and
    // combining are off so that only extraction decides the result.
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    // Both counters hold just what the good input contributes. The failed one adds nothing.
    EXPECT_EQ(job.m_nNumExtractedFiles, 1);
    EXPECT_EQ(job.m_nNumExtractedAttachments, 1);
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "alpha");
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    // The expected text includes the closing table tag, so a failed input may not leave its table
    // open in the report.
    EXPECT_TRUE(Contains(report, "<h3>Error occured while trying to process this PDF document.</h3>\r\n</table>\r\n"))
        << report;
    // No table file is written for an input that could not be opened, yet the report itself must
    // still be finished with its closing tags.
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
    // The combined document is the one PDF meant to outlive the clean-up, which lets the checks
    // below tell results apart from temporary files.
    job.m_bCombineIntoOneDocument = true;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.txt"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.pdf"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "in.pdf"));
    // Missing files alone would also fit a run that did nothing. The combined document and the XML
    // report show that the work was done before the deletion.
    EXPECT_TRUE(testsupport::FileExists(Out() + "Converted To PDF.pdf"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "in.pdf.report.xml"));
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(report, "All temporary files have been successfully deleted after processing.")) << report;
    // Searches the whole report, so a single link left pointing to a deleted file fails the test.
    // The next check wants the name as plain cell text instead.
    EXPECT_FALSE(Contains(report, "<A href")) << report;
    EXPECT_TRUE(Contains(report, "<td class=\"a\">a.txt</td>")) << report;
}

// Outputs that cannot be deleted at the end (a folder with files took an
// extracted file's name while the run went on) are listed in the report,
// counted in the log and, with messages shown, told in an alert.
TEST_F(PortfolioExtractionTest, OutputsThatCannotBeDeletedAreListedLoggedAndAlerted)
{
    CPortfolioExtractionSettings job;
    job.AddInputDocument(DocumentWithAttachment().c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bCombineIntoOneDocument = true;
    job.m_bShowMessages = true;
    const std::string log = m_dir.File("run.log");
    ASSERT_TRUE(OpenLog(log.c_str(), false));
    // The transcript is a single shared instance. Text left by an earlier test could satisfy the
    // alert check at the end, so it is emptied first.
    win32::Transcript::Instance().Clear();
    {
        // The action is tied to the save of the combined document, when a.txt has been extracted
        // but the final deletion is still to come. It swaps a.txt for a folder that holds a file,
        // which neither a file delete nor the removal of an empty folder can take away. The braces
        // end the object's life before the results are checked.
        extractiontest::CActionBeforeSaves blocked("Converted To PDF.pdf", [this] {
            testsupport::RunCommand("rm -f " + ShellQuote(Out() + "a.txt") + " && mkdir -p " +
                                    ShellQuote(Out() + "a.txt") + " && touch " + ShellQuote(Out() + "a.txt/inside"));
        });
        // Files left behind are reported, but they do not turn a successful run into a failed one.
        EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    }
    // The log is closed before it is read, so the check below sees the finished file.
    CloseLog(nullptr);
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    // The closing list tag comes right after the first item, so this also proves that a.txt is the
    // only file listed.
    EXPECT_TRUE(Contains(report, "The following files could not be deleted after processing:</strong>\r\n<ol>\r\n<li>" +
                                     EscapedHtml(Out() + "a.txt") + "</li>\r\n</ol>"))
        << report;
    // One failed deletion must not stop the clean-up of the other outputs.
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.pdf"));
    EXPECT_TRUE(Contains(testsupport::ReadFile(log), "Cannot delete files after processing was completed. Number of "
                                                     "files : 1"))
        << testsupport::ReadFile(log);
    EXPECT_TRUE(Contains(win32::Transcript::Instance().Text(),
                         "Could not delete 1 file(s) after processing was completed."))
        << win32::Transcript::Instance().Text();
}

// Every option starts at its constructor value; a copy (and an assignment)
// takes every option and the inputs, never the metadata file nor a run's
// results.
TEST_F(PortfolioExtractionTest, ConstructorValuesAndCopiesWithoutTheMetadataFileOrResults)
{
    const CPortfolioExtractionSettings fresh;
    // Each entry pairs an option's name with the result of comparing it with its expected start
    // value. The name is printed on failure, where a bare boolean would not tell which option was
    // wrong.
    const std::vector<std::pair<const char*, bool>> flags = {
        {"CopyUnconvertedAttachments", fresh.m_bCopyUnconvertedAttachments == false},
        {"CombineIntoOneDocument", fresh.m_bCombineIntoOneDocument == false},
        {"OpenCombinedDocument", fresh.m_bOpenCombinedDocument == false},
        {"ShowMessages", fresh.m_bShowMessages == false},
        {"SaveCombinedDocument", fresh.m_bSaveCombinedDocument == false},
        {"ExtractAttachments", fresh.m_bExtractAttachments == true},
        {"DeleteExtractedFiles", fresh.m_bDeleteExtractedFiles == true},
        {"ConvertAttachments", fresh.m_bConvertAttachments == true},
        {"MergeAttachmentsIntoParent", fresh.m_bMergeAttachmentsIntoParent == false},
        {"CreateCoverPage", fresh.m_bCreateCoverPage == true},
        {"CombineAttachments", fresh.m_bCombineAttachments == true},
        {"ExportTIFF", fresh.m_bExportTIFF == false},
        {"CreateLoadFile", fresh.m_bCreateLoadFile == true},
        {"TIFFLoadFile", fresh.m_bTIFFLoadFile == true},
        {"FlattenFormsBeforeCombining", fresh.m_bFlattenFormsBeforeCombining == true},
        {"ExportText", fresh.m_bExportText == true},
        {"RemoveLinksFromOutputFiles", fresh.m_bRemoveLinksFromOutputFiles == false},
        {"ExportForLitigation", fresh.m_bExportForLitigation == false},
        {"ExpandContainerItems", fresh.m_bExpandContainerItems == true},
        {"ReportPerInput", fresh.m_bReportPerInput == false},
        {"InsertCoverPages", fresh.m_bInsertCoverPages == false},
        {"SequenceNaming.Enabled", fresh.m_SequenceNaming.m_bEnabled == false},
    };
    // EXPECT lets the loop go on, so one run names all the options whose start value has changed.
    // A new option needs an entry of its own in the table to be covered.
    for (const auto& flag : flags)
        EXPECT_TRUE(flag.second) << flag.first;
    EXPECT_EQ(fresh.GetSize(), 0);
    EXPECT_TRUE(fresh.m_strOutputFolder.IsEmpty());
    EXPECT_TRUE(fresh.m_strUnconvertedCopyFolder.IsEmpty());
    EXPECT_TRUE(fresh.m_strMetadataFile.IsEmpty());
    EXPECT_TRUE(fresh.m_strMetadataScript.IsEmpty());
    EXPECT_EQ(fresh.m_arrExcludedExtensions.GetSize(), 0);
    EXPECT_EQ(fresh.m_nCoverPageTextMode, 1);
    EXPECT_EQ(fresh.m_BatesNumbering.m_nWidth, 6);
    EXPECT_EQ(fresh.m_BatesNumbering.m_nStart, 1);
    EXPECT_EQ(std::string(fresh.m_BatesNumbering.m_strPrefix), "A");
    EXPECT_TRUE(fresh.m_BatesNumbering.m_strSuffix.IsEmpty());
    EXPECT_EQ(std::string(fresh.m_SequenceNaming.m_strSeparator), "_");
    EXPECT_EQ(std::string(fresh.m_strCombinedDocumentName), "Converted To PDF.pdf");
    EXPECT_EQ(std::string(fresh.m_strReportFileName), "PDF Portfolio Extraction Report.htm");
    EXPECT_EQ(std::string(fresh.m_strTIFFDocumentName), "TIFF Export.pdf");
    EXPECT_EQ(std::string(fresh.m_strCaseMapFileName), "CaseMapLoadFile.txt");

    // A job after a run: options changed, a metadata file, results.
    CPortfolioExtractionSettings job;
    // The values set here differ from the constructor's, such as text mode 2 instead of 1 and
    // prefix "CASE" instead of "A". A copy that merely kept its own start values would therefore
    // be noticed.
    job.AddInputDocument(DocumentWithAttachment().c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_nCoverPageTextMode = 2;
    job.m_BatesNumbering.m_strPrefix = "CASE";
    job.m_arrExcludedExtensions.Add("xyz");
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    // Set only after the run, because meta.xml is never created and is needed here just as a value
    // that must not be copied.
    job.m_strMetadataFile = m_dir.File("meta.xml").c_str();
    // The source must really hold results. Otherwise the zero counts expected of the copies would
    // prove nothing.
    ASSERT_GT(job.m_arrOutputFiles.GetSize(), 0);
    ASSERT_EQ(job.m_nNumExtractedAttachments, 1);

    // Copy construction and assignment are separate paths, so both are tried. The target of the
    // assignment gets a metadata file first, to tell "left alone" from "cleared".
    CPortfolioExtractionSettings copied(job);
    CPortfolioExtractionSettings assigned;
    assigned.m_strMetadataFile = "kept.xml";
    assigned = job;
    for (const CPortfolioExtractionSettings* copy : {&copied, &assigned}) {
        // ASSERT guards the GetAt(0) that follows, which needs at least one input.
        ASSERT_EQ(copy->GetSize(), 1);
        EXPECT_EQ(std::string(copy->GetAt(0).m_strInputPath), m_dir.File("in.pdf"));
        EXPECT_EQ(std::string(copy->m_strOutputFolder), Out());
        EXPECT_FALSE(copy->m_bCreateCoverPage);
        EXPECT_FALSE(copy->m_bDeleteExtractedFiles);
        EXPECT_FALSE(copy->m_bConvertAttachments);
        EXPECT_FALSE(copy->m_bCombineAttachments);
        EXPECT_EQ(copy->m_nCoverPageTextMode, 2);
        EXPECT_EQ(std::string(copy->m_BatesNumbering.m_strPrefix), "CASE");
        ASSERT_EQ(copy->m_arrExcludedExtensions.GetSize(), 1);
        // From here on the checks cover results. The source has one extracted attachment and a
        // list of output files, while the copies must start from zero with no report path.
        EXPECT_EQ(copy->m_arrOutputFiles.GetSize(), 0);
        EXPECT_EQ(copy->m_nNumExtractedFiles, 0);
        EXPECT_EQ(copy->m_nNumExtractedAttachments, 0);
        EXPECT_TRUE(copy->GetReportPath().IsEmpty());
    }
    // The constructed copy has no earlier value and ends up empty, while the assigned one keeps
    // "kept.xml". Neither takes "meta.xml" from the source.
    EXPECT_TRUE(copied.m_strMetadataFile.IsEmpty());
    EXPECT_EQ(std::string(assigned.m_strMetadataFile), "kept.xml");
}

// A PDF attachment the combined document cannot use (its security refuses
// it) is copied aside whole, and the report says where.
TEST_F(PortfolioExtractionTest, AnUnusablePdfAttachmentIsCopiedAside)
{
    testsupport::PdfFactory(1).Write(m_dir.File("open.pdf"));
    int status = -1;
    // Makes a PDF encrypted with a 256-bit key whose permissions refuse modification and
    // extraction. The first "--" ends the encryption options, and the file names follow it.
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --modify=none --extract=n -- " +
                                ShellQuote(m_dir.File("open.pdf")) + " " + ShellQuote(m_dir.File("locked.pdf")) +
                                " 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    testsupport::PdfFactory(2).Write(m_dir.File("src.pdf"));
    ASSERT_TRUE(AttachTo("src.pdf", "locked.pdf", "in.pdf"));
    // The folder has to exist before the run. CopiesUnusedAttachmentsAndCleansLinks shows that the
    // copy fails when it is absent.
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("keep")));

    CPortfolioExtractionSettings job;
    job.AddInputDocument(m_dir.File("in.pdf").c_str());
    job.m_strOutputFolder = Out().c_str();
    job.m_bCreateCoverPage = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bCombineIntoOneDocument = true;
    job.m_bCopyUnconvertedAttachments = true;
    job.m_strUnconvertedCopyFolder = m_dir.File("keep").c_str();
    // The run counts as failed although the copy succeeds, because the combined document lacks an
    // attachment it was meant to contain.
    EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    // Equal checksums show that the copy is the encrypted attachment byte for byte, not a version
    // that was opened and saved again.
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("keep/locked.pdf")), testsupport::Md5Sum(m_dir.File("locked.pdf")));
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    // The report holds the path in escaped form, so the expected path goes through the same
    // escaping before the search.
    EXPECT_TRUE(Contains(report, "has been copied to " + EscapedHtml(m_dir.File("keep/locked.pdf")))) << report;
    EXPECT_TRUE(Contains(job.DescribeOutcome().GetString(),
                         "locked.pdf: not in the combined document: security settings or format do not permit using it"))
        << job.DescribeOutcome().GetString();
}

// An attachment's own attachment gets its row under the first-level file,
// but only the direct attachment is counted.
TEST_F(PortfolioExtractionTest, NestedAttachmentsAreListedNotCounted)
{
    // Built from the inside out: deep.txt goes into inner.pdf, which then goes into outer.pdf.
    // Each qpdf call needs the finished file of the step before, hence the ASSERT on each status.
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
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_EQ(job.m_nNumExtractedFiles, 1);
    // Two files come out, inner.pdf and deep.txt, but only inner.pdf is attached directly to the
    // input, so both counters stay at 1.
    EXPECT_EQ(job.m_nNumExtractedAttachments, 1);
    // The nested file lands directly in the output folder, not in a subfolder named after
    // inner.pdf.
    EXPECT_EQ(testsupport::ReadFile(Out() + "deep.txt"), "deep");
    // The table has the report's path with another extension. The replacement works on a local
    // string and leaves the job's own path alone.
    CString companionPath = job.GetReportPath();
    companionPath.Replace(".htm", ".csv");
    const std::string companion = testsupport::ReadFile(companionPath.GetString());
    // Both levels get a row in the same table, although only one of them is counted.
    EXPECT_TRUE(Contains(companion, ",inner.pdf,inner.pdf,,")) << companion;
    EXPECT_TRUE(Contains(companion, ",deep.txt,deep.txt,,")) << companion;
    EXPECT_TRUE(Contains(companion, ",0," + Out() + "outer.pdf\r\n")) << companion;
}

TEST_F(PortfolioExtractionTest, LoadFileLinesAndTitle)
{
    // WriteLoadFile is called directly, without a run, so the job needs neither inputs nor an
    // output folder here.
    CPortfolioExtractionSettings job;
    CStringArray paths;
    // An empty list is not an error: the call succeeds and writes the heading line alone.
    ASSERT_TRUE(job.WriteLoadFile(m_dir.File("empty.txt").c_str(), paths, false));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("empty.txt")), "Linked File,\tBates - Begin\r\n");
    paths.Add("/out/a.pdf");
    paths.Add("/out/sub/b.c.pdf");
    // The same name is passed again while empty.txt exists, and the output goes to empty_1.txt. An
    // earlier load file is therefore not overwritten, and a caller cannot assume that the name it
    // passed is the one written.
    ASSERT_TRUE(job.WriteLoadFile(m_dir.File("empty.txt").c_str(), paths, true));
    // The title is the file name without its folder and without its last extension only, so
    // "/out/sub/b.c.pdf" gives "b.c" and not "b".
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("empty_1.txt")),
              "Linked File,\tBates - Begin\r\n/out/a.pdf, a\r\n/out/sub/b.c.pdf, b.c\r\n");
    // The folder missing/x does not exist, so the call must return false instead of creating it.
    EXPECT_FALSE(job.WriteLoadFile(m_dir.File("missing/x/load.txt").c_str(), paths, false));
}

// Keys in order of first appearance, each once; rows escaped for HTML and
// for comma-separated text.
TEST_F(PortfolioExtractionTest, CustomKeysAndRows)
{
    // Author appears in both records and Project only in the second. The second record sets
    // Project before Author, yet Author must come first because the first record already brought
    // it in.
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
    // Checked with ASSERT because the next lines index both keys.
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_STREQ(keys[0], "Author");
    EXPECT_STREQ(keys[1], "Project");

    CEmbeddedFileInfo record;
    record.m_strName = "/out/sub/x&y.txt";
    record.m_strFileName = "x&y.txt";
    // The text mixes a comma, quotes, a line break and a tag, so each escaping rule of the two
    // formats has something to act on.
    record.m_strDescription = "one, \"two\"\nthree <b>";
    // More than 32 bits can hold. A size cut to 32 bits would show up as 705032704.
    record.m_nSize = 5000000000LL;
    CString row;
    CString csv;
    WriteExtractionReportRows(true, "/in/a.pdf", "/out/a.pdf", record, "/out/", row, csv);
    // The link is relative to the "/out/" folder passed in, so "/out/sub/x&y.txt" becomes
    // "sub/x&y.txt" before escaping. The ampersand is written as a named entity in the link but as
    // a numeric one in the visible text.
    EXPECT_TRUE(Contains(row.GetString(), "<td class=\"a\"><A href=\"sub/x&amp;y.txt\">x&#38;y.txt</A></td>")) << row;
    // In HTML the quotes stay as they are and the line break becomes a numeric entity, which keeps
    // the row on one line.
    EXPECT_TRUE(Contains(row.GetString(), "one, \"two\"&#10;three &#60;b&#62;")) << row;
    EXPECT_TRUE(Contains(row.GetString(), "<td class=\"a\">5000000000</td>")) << row;
    // In the table the comma forces quotes around the field, inner quotes are doubled and the line
    // break becomes a space. A raw line break would split the record over two lines.
    EXPECT_TRUE(Contains(csv.GetString(), "/in/a.pdf,x&y.txt,x&y.txt,\"one, \"\"two\"\" three <b>\",")) << csv;
    EXPECT_TRUE(Contains(csv.GetString(), ",5000000000,,0,/out/a.pdf\n")) << csv;
}

// A record's date reads the same each time it is shown, in turn with others;
// a year out of range shows the current year, no date the current time.
TEST_F(PortfolioExtractionTest, RecordDatesShowTheSameEachTime)
{
    // The list covers a date with a time zone, one without, a year far in the future, a time one
    // second after the first one's clock time, an empty text and a text that is no date.
    const char* dates[] = {"D:20140605143000+02'00'", "D:20200101000000", "D:29990101120000",
                           "D:20140605143001",        "",                 "not a date"};
    const std::string year = std::to_string(CTime::GetCurrentTime().GetYear());
    // Going through the whole list three times puts different dates between two showings of the
    // same one. A result carried over from the previous call would give the wrong text here.
    for (int round = 0; round < 3; ++round) {
        for (const char* date : dates) {
            const CString shown = FormatRecordDate(date);
            // Texts recognised as dates are compared with a fresh parse. The others fall back to
            // the current time, which moves between calls, so only its year can be checked.
            if (IsPDFDateText(date))
                EXPECT_EQ(shown, ParsePDFDate(date, CTime(0)).Format("%c")) << date;
            else
                EXPECT_TRUE(Contains(shown.GetString(), year)) << date << ": " << shown;
        }
    }
    // Stated on its own so that the out-of-range year is checked against the current year
    // whichever branch the loop took for it.
    EXPECT_TRUE(Contains(FormatRecordDate("D:29990101120000").GetString(), year));
    // Two times one second apart must read differently, which rules out a formatter that drops the
    // seconds or returns the same text for any date.
    EXPECT_NE(FormatRecordDate("D:20140605143000"), FormatRecordDate("D:20140605143001"));
}

}  // namespace

namespace {

// Each input runs into a folder of its own named after it; the summary links
// every run and the job's counters add them up. A failed input fails the job
// even when a later input succeeds.
TEST_F(PortfolioExtractionTest, EachInputRunsIntoItsOwnFolderWithASummary)
{
    const std::string input = DocumentWithAttachment();
    // The second input has the same file name in another folder, so the two runs compete for the
    // output folder "in" and the later one has to become "in_1".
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
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    // The job was given the folder without a separator, while Out() has one. Equality shows that
    // the job adds it before joining names.
    EXPECT_EQ(job.GetReportPath().GetString(), Out() + "Processing Report.htm");
    // The counters are totals over the runs: one attachment from each of the two inputs gives 2.
    EXPECT_EQ(job.m_nNumExtractedFiles, 2);
    EXPECT_EQ(job.m_nNumExtractedAttachments, 2);
    // Numbering starts again for every input.
    EXPECT_EQ(testsupport::ReadFile(Out() + "in/1__a.txt"), "alpha");
    EXPECT_EQ(testsupport::ReadFile(Out() + "in_1/1__a.txt"), "alpha");
    const std::string summary = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(summary, "Total Number of PDF Portfolios Processed: 2<br/>")) << summary;
    // Paths appear escaped in the summary, so expected paths must be escaped before they are
    // searched for.
    const auto html = [](const std::string& text) { return std::string(EscapeHTMLText(text.c_str()).GetString()); };
    EXPECT_TRUE(Contains(summary, "2. Input file: " + html(m_dir.File("other/in.pdf")))) << summary;
    EXPECT_TRUE(Contains(summary, "Output folder: " + html(Out() + "in_1/") + "</a>")) << summary;
    // Each run's entry shows its own count of 1, not the job's total of 2.
    EXPECT_TRUE(Contains(summary, "<dd>Total number of extracted attachments: 1</dd>")) << summary;
    EXPECT_TRUE(Contains(summary, "</dl></body>\r\n</html>\r\n")) << summary;
    EXPECT_TRUE(Contains(summary, "Processing report: " + html(Out() + "in/"))) << summary;

    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    // Copying takes over the options but no results, so the counters start from zero. The inputs
    // are copied too and have to be removed before the new ones are added.
    CPortfolioExtractionSettings failing(job);
    failing.RemoveAll();
    // The broken input comes first, so the success of the last run must not overwrite the earlier
    // failure in the returned value.
    failing.AddInputDocument(m_dir.File("broken.pdf").c_str());
    failing.AddInputDocument(input.c_str());
    EXPECT_FALSE(failing.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_EQ(failing.m_nNumExtractedAttachments, 1);
}

}  // namespace

namespace {

// Unconverted attachments are copied aside under a name made unique, and the
// report says where; without the folder the report says the copy failed.
// Output files lose their link and file-attachment annotations only.
TEST_F(PortfolioExtractionTest, CopiesUnusedAttachmentsAndCleansLinks)
{
    // The pages carry two links, a file-attachment annotation and a text note. The note is the
    // control: it must survive, which shows that annotations are removed by subtype and not
    // wholesale.
    testsupport::PdfFactory pdf(2);
    pdf.AddLink(0, 1).AddUriLink(0, "https://example.com/");
    pdf.AddAnnotation(1, "/Subtype /FileAttachment /Rect [10 10 30 30] /FS (x.txt)");
    pdf.AddAnnotation(1, "/Subtype /Text /Rect [40 40 60 60] /Contents (note)");
    pdf.Write(m_dir.File("src.pdf"));
    testsupport::WriteFile(m_dir.File("a.xyz"), "alpha");
    ASSERT_TRUE(AttachTo("src.pdf", "a.xyz", "in.pdf"));
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("keep")));
    // Occupies the name the copy would take. The copy must move to a_1.xyz and leave this older
    // content untouched.
    testsupport::WriteFile(m_dir.File("keep/a.xyz"), "older");

    // Runs the same input with a given copy folder and output folder and returns the report's
    // text, so the two cases below differ in nothing else.
    const auto run = [&](const std::string& copyFolder, const std::string& out) {
        CPortfolioExtractionSettings job;
        job.AddInputDocument(m_dir.File("in.pdf").c_str());
        job.m_strOutputFolder = out.c_str();
        job.m_bCreateCoverPage = false;
        job.m_bDeleteExtractedFiles = false;
        job.m_bConvertAttachments = true;
        // With this on, a.xyz could be converted as plain text and there would be no unconverted
        // attachment to copy.
        job.m_bConvertUnknownTypesAsText = false;
        job.m_bCombineAttachments = false;
        job.m_bCopyUnconvertedAttachments = true;
        job.m_strUnconvertedCopyFolder = copyFolder.c_str();
        job.m_bRemoveLinksFromOutputFiles = true;
        // Holds for both calls, so a copy that fails because its folder is absent is reported
        // without failing the run.
        EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
        return testsupport::ReadFile(job.GetReportPath().GetString());
    };
    const std::string report = run(m_dir.File("keep"), Out());
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("keep/a_1.xyz")), "alpha");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("keep/a.xyz")), "older");
    // The report marks a successful copy with this colour and a failed one with "Tomato", as the
    // second run checks.
    EXPECT_TRUE(Contains(report, "GreenYellow")) << report;
    EXPECT_TRUE(Contains(report, "has been copied to")) << report;

    // qpdf's QDF form with object streams disabled writes the annotation dictionaries as plain
    // text. In a compressed file the searches for absent subtypes would pass without proving
    // anything.
    const std::string dump = testsupport::RunCommand("qpdf --qdf --object-streams=disable " +
                                                     ShellQuote(Out() + "in.pdf") + " - 2>&1");
    EXPECT_FALSE(Contains(dump, "/Subtype /Link")) << dump;
    EXPECT_FALSE(Contains(dump, "/Subtype /FileAttachment")) << dump;
    EXPECT_TRUE(Contains(dump, "/Subtype /Text")) << dump;
    // Removing the file-attachment annotation must not remove the embedded file itself, which is
    // stored separately in the document.
    EXPECT_TRUE(Contains(testsupport::RunCommand("qpdf --list-attachments " + ShellQuote(Out() + "in.pdf")), "a.xyz"));

    // The folder "absent" is never created, and a separate output folder keeps the first run's
    // files out of this one.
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
    // These inputs come from a fixtures folder that may not be present. The test is then skipped
    // and does not count as failed.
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
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_GT(job.m_nNumExtractedFiles, 3);
    // The search runs from inside the output folder, so paths start with "./" and the expected
    // names need not contain the temporary folder.
    const std::string listing = testsupport::RunCommand("cd " + ShellQuote(Out()) + " && find . -type f | sort");
    // The first two entries are only beginnings of paths: any first-level file numbered 1 in that
    // input's folder will do. The third expects the document's own output, which carries no
    // number.
    for (const char* folder : {"./tika__testPDFPackage/1__", "./tika__testPDFFileEmbInAnnotation/1__",
                               "./qpdf__link-annots/qpdf__link-annots.pdf"})
        EXPECT_TRUE(Contains(listing, folder)) << listing;
    const std::string pdfs = testsupport::RunCommand("cd " + ShellQuote(Out()) + " && find . -name '*.pdf'");
    size_t start = 0;
    // Takes one path per line. For "./a.pdf" the line break is at position 7, so the next path
    // starts at 8. The loop ends when no line break is left, and an empty listing runs no checks.
    for (size_t end; (end = pdfs.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string pdf = Out() + pdfs.substr(start, end - start);
        // Error output is discarded here, so qpdf's messages cannot mix with the document text
        // being searched.
        const std::string dump =
            testsupport::RunCommand("qpdf --qdf --object-streams=disable " + ShellQuote(pdf) + " - 2>/dev/null");
        EXPECT_FALSE(Contains(dump, "/Subtype /Link")) << pdf;
        EXPECT_FALSE(Contains(dump, "/Subtype /FileAttachment")) << pdf;
    }
}

}  // namespace
