// The "PDF Portfolio" menu items as a person uses them: pdfhost --menu with
// scripted answers to the pickers and questions.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

using testsupport::Contains;

// Drives two menu items, the portfolio extraction and the metadata export, with scripted answers
// and checks the exit status, the transcript and the files written. Document builds each input: a
// two-page PDF made in process, to which qpdf adds files prepared by Attachment. RunMenu then
// plays the answers in the order the prompts come and fills m_transcript, so a test reads it
// before its next run. Inputs and attachments share one temporary folder, so their names must
// differ.
class PortfolioMenuTest : public ::testing::Test {
protected:
    int RunMenu(const std::string& item, const std::string& answers)
    {
        return RunPdfhostMenu(m_dir, answers, item, "", "", m_transcript);
    }

    // A two-page document with the files attached (key: the file's name).
    std::string Document(const std::string& name, const std::string& attachments)
    {
        testsupport::PdfFactory pdf;
        pdf.AddPage(name + " 1").AddPage(name + " 2");
        // qpdf does not write over its own input unless told to, so the plain document gets a name
        // of its own.
        pdf.Write(m_dir.File("src-" + name));
        int status = -1;
        // `attachments` goes to the shell as it is: its parts must already be quoted, as
        // Attachment returns them, and be joined by spaces.
        testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src-" + name)) + " " + ShellQuote(m_dir.File(name)) +
                                    " " + attachments + " 2>&1",
                                &status);
        // qpdf also exits with a nonzero status, 3, when it only has warnings, so those fail here
        // too.
        EXPECT_EQ(status, 0);
        return m_dir.File(name);
    }

    // Returns the qpdf options for one file; the closing "--" ends that file's group, so several
    // can follow one another. qpdf takes the last part of the path as the key, so names must
    // differ within one document.
    std::string Attachment(const std::string& name, const std::string& bytes, const std::string& description)
    {
        testsupport::WriteFile(m_dir.File(name), bytes);
        return "--add-attachment " + ShellQuote(m_dir.File(name)) + " --description=" + ShellQuote(description) +
               " --";
    }

    std::string Paths(const std::string& a, const std::string& b) const { return "[\"" + a + "\", \"" + b + "\"]"; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

// Two inputs into a chosen folder: files and attachments counted together in
// the closing question, a cover page, nothing combined or converted.
TEST_F(PortfolioMenuTest, ExtractPortfoliosAsksAboutTheReport)
{
    const std::string first = Document("first.pdf", Attachment("a.txt", "A", "first A") +
                                                        " " + Attachment("b.txt", "B", "first B"));
    const std::string second = Document("second.pdf", Attachment("c.txt", "C", "second C"));
    const std::string out = m_dir.File("chosen");
    testsupport::RunCommand("mkdir -p " + ShellQuote(out));
    const std::string answers = "[{\"kind\": \"open\", \"paths\": " + Paths(first, second) +
                                "}, {\"kind\": \"folder\", \"path\": \"" + out +
                                "\"}, {\"kind\": \"question\", \"text\": \"have been extracted\", \"button\": \"No\"}]";
    ASSERT_EQ(RunMenu("TLVN:AutoExtractPackage", answers), 0) << m_transcript;
    // 5 is the two inputs' own copies plus a.txt, b.txt and c.txt; the cover page and the reports
    // are not counted.
    EXPECT_TRUE(Contains(m_transcript, "5 file(s) have been extracted from 2 PDF portfolio(s).")) << m_transcript;
    for (const char* name : {"first.pdf", "second.pdf", "a.txt", "b.txt", "c.txt", "CoverPage.htm", "CoverPage.pdf",
                             "first.pdf.report.csv", "second.pdf.report.xml", "PDF Portfolio Extraction Report.htm"})
        EXPECT_TRUE(testsupport::FileExists(out + "/" + name)) << name;
    // These two would come from combining the files and from converting a.txt, which the menu run
    // leaves out.
    EXPECT_FALSE(testsupport::FileExists(out + "/Converted To PDF.pdf"));
    EXPECT_FALSE(testsupport::FileExists(out + "/a.pdf"));
    const std::string companion = testsupport::ReadFile(out + "/PDF Portfolio Extraction Report.csv");
    EXPECT_TRUE(Contains(companion, ",c.txt,c.txt,second C,")) << companion;
    EXPECT_TRUE(Contains(companion, "," + out + "/second.pdf\r\n")) << companion;
}

// Cancel while an input's files are being written: the closing question
// counts the files that were written, as the report lists them.
TEST_F(PortfolioMenuTest, ExtractPortfoliosCountsTheFilesACancelLeft)
{
    std::string attachments;
    for (int i = 0; i < 30; ++i)
        attachments += " " + Attachment("f" + std::to_string(i) + ".txt", "file " + std::to_string(i), "");
    const std::string input = Document("many.pdf", attachments);
    const std::string out = m_dir.File("chosen");
    // If both cancels came before the first file, 0 would equal 0 throughout and prove nothing, so
    // at least one round must have written something.
    bool countedSome = false;
    for (const int after : {8, 20}) {
        SCOPED_TRACE("cancel after " + std::to_string(after) + " updates");
        // The second round must not count files the first one left.
        testsupport::RunCommand("rm -rf " + ShellQuote(out) + " && mkdir -p " + ShellQuote(out));
        // The first progress display is the cover page's conversion.
        const std::string answers =
            "[{\"kind\": \"open\", \"paths\": [\"" + input + "\"]}, {\"kind\": \"folder\", \"path\": \"" + out +
            "\"}, {\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": null},"
            " {\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", \"after\": " +
            std::to_string(after) + "}, {\"kind\": \"question\", \"text\": \"have been extracted\", \"button\": \"No\"}]";
        EXPECT_EQ(RunMenu("TLVN:AutoExtractPackage", answers), 1) << m_transcript;
        int written = 0;
        // Counts f0.txt to f29.txt only. many.pdf is left out, and the expected sentence leaves it
        // out too, unlike the finished run above, where each input's copy is counted.
        for (const std::string& name : testsupport::FilesIn(out))
            written += name.size() > 4 && name.compare(0, 1, "f") == 0 && name.compare(name.size() - 4, 4, ".txt") == 0;
        const std::string counted = std::to_string(written) + " file(s) have been extracted from 1 PDF portfolio(s).";
        EXPECT_TRUE(Contains(m_transcript, counted)) << counted << "\n" << m_transcript;
        const std::string companion = testsupport::ReadFile(out + "/PDF Portfolio Extraction Report.csv");
        size_t rows = 0;
        for (size_t start = 0, end; start < companion.size(); start = end + 1) {
            // The last row may have no line break. find then gives npos, and npos + 1 is 0, which
            // would start the table over without end; held to the size, `end` + 1 passes it and
            // the loop stops.
            end = std::min(companion.find('\n', start), companion.size());
            // Adds at most 1 for a line, though a name can stand in its row twice, as
            // ",c.txt,c.txt," does.
            rows += companion.substr(start, end - start).find(".txt,") != std::string::npos;
        }
        EXPECT_EQ(rows, static_cast<size_t>(written)) << companion;
        countedSome = countedSome || written > 0;
    }
    EXPECT_TRUE(countedSome);
}

// The metadata export in both forms: the workbook by the extension "xml" in
// any case, comma-separated text otherwise.
TEST_F(PortfolioMenuTest, ExportContentMetadata)
{
    // The first description holds what each form must treat: & and < for XML, a comma for the
    // separated text, and a control character.
    const std::string first = Document("first.pdf", Attachment("a.txt", "A", "Tom & Jerry <b>, \x01") + " " +
                                                        Attachment("b.txt", "BB", "plain"));
    const std::string second = Document("second.pdf", Attachment("c.txt", "CCC", "caf\xC3\xA9"));
    const std::string workbook = m_dir.File("meta.XML");
    const std::string answers = "[{\"kind\": \"open\", \"paths\": " + Paths(first, second) +
                                "}, {\"kind\": \"save\", \"path\": \"" + workbook + "\"}]";
    ASSERT_EQ(RunMenu("TLVN:AutoExportMetadataPackage", answers), 0) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "2 PDF file(s) have been processed. Metadata for 3 embedded files")) << m_transcript;
    // With --noout xmllint prints only errors, so empty output means the workbook is well-formed.
    EXPECT_EQ(testsupport::RunCommand("xmllint --noout " + ShellQuote(workbook) + " 2>&1"), "");
    const std::string xml = testsupport::ReadFile(workbook);
    // XML 1.0 has no way to write the character 0x01, so it is dropped and the text ends after the
    // comma and space.
    EXPECT_TRUE(Contains(xml, "Tom &amp; Jerry &lt;b&gt;, </ss:Data>")) << xml;
    EXPECT_TRUE(Contains(xml, "caf\xC3\xA9")) << xml;
    EXPECT_TRUE(Contains(xml, "<ss:Data ss:Type=\"Number\">3</ss:Data>")) << xml;

    const std::string table = m_dir.File("meta.csv");
    const std::string csvAnswers = "[{\"kind\": \"open\", \"paths\": " + Paths(first, second) +
                                   "}, {\"kind\": \"save\", \"path\": \"" + table + "\"}]";
    ASSERT_EQ(RunMenu("TLVN:AutoExportMetadataPackage", csvAnswers), 0) << m_transcript;
    const std::string csv = testsupport::ReadFile(table);
    // rfind from position 0 can match only at the start, so this checks the first line.
    EXPECT_EQ(csv.rfind("Package Name,File Name,Description,Creation Date,Last Modified,File Size (Bytes), MD5 Hash\r\n",
                        0),
              0u)
        << csv;
    // The comma puts the description in quotes; unlike in the workbook, the control character
    // stays.
    EXPECT_TRUE(Contains(csv, first + ",a.txt,\"Tom & Jerry <b>, \x01\",")) << csv;
    EXPECT_TRUE(Contains(csv, ",2,9d3d9048db16a7eee539e93e3618cbe7")) << csv;  // "BB"
}

// The menu run's status and last line follow how the extraction ended: a
// cancelled picker, an input that does not open (the others still
// extracted, the closing question says what failed).
TEST_F(PortfolioMenuTest, ExtractPortfoliosStatusNamesWhatWentWrong)
{
    const std::string good = Document("good.pdf", Attachment("a.txt", "A", "first A"));
    EXPECT_EQ(RunMenu("TLVN:AutoExtractPackage", "[{\"kind\": \"open\", \"paths\": [\"" + good +
                                                     "\"]}, {\"kind\": \"folder\", \"button\": \"Cancel\"}]"),
              1)
        << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "cancelled: the output folder picker was cancelled")) << m_transcript;

    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    const std::string out = m_dir.File("chosen");
    testsupport::RunCommand("mkdir -p " + ShellQuote(out));
    const std::string before = testsupport::Md5Sum(good);
    // The broken file comes first, so a.txt can only be there if the run went on after the
    // failure.
    EXPECT_EQ(RunMenu("TLVN:AutoExtractPackage", "[{\"kind\": \"open\", \"paths\": " + Paths(m_dir.File("broken.pdf"), good) +
                                                     "}, {\"kind\": \"folder\", \"path\": \"" + out +
                                                     "\"}, {\"kind\": \"question\", \"button\": \"No\"}]"),
              1)
        << m_transcript;
    // The pattern is a backslash and an n: the transcript shows a line break in a message that
    // way.
    EXPECT_TRUE(Contains(m_transcript, "An error occured while extracting files.\\n")) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "broken.pdf: the document cannot be opened")) << m_transcript;
    // The last "pdfhost: " opens the closing line. If there is none, substr throws and the test
    // fails.
    const std::string last = m_transcript.substr(m_transcript.rfind("pdfhost: "));
    EXPECT_TRUE(Contains(last, "failed: the extraction is incomplete: 1 problem(s), first: " + m_dir.File("broken.pdf")))
        << last;
    EXPECT_EQ(testsupport::ReadFile(out + "/a.txt"), "A");
    EXPECT_EQ(testsupport::Md5Sum(good), before);

}

// The metadata export: ".xlsx" gets the comma-separated form; inputs that
// do not open leave only the head and fail the run; each file's size is
// the embedded file's own, not its stream's compressed length.
TEST_F(PortfolioMenuTest, ExportContentMetadataFormsSizesAndFailures)
{
    const std::string first = Document("first.pdf", Attachment("a.txt", "A", "plain"));
    const std::string table = m_dir.File("meta.xlsx");
    ASSERT_EQ(RunMenu("TLVN:AutoExportMetadataPackage", "[{\"kind\": \"open\", \"paths\": [\"" + first +
                                                            "\"]}, {\"kind\": \"save\", \"path\": \"" + table + "\"}]"),
              0)
        << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(table).rfind("Package Name,File Name,", 0), 0u);

    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    const std::string empty = m_dir.File("empty.csv");
    EXPECT_EQ(RunMenu("TLVN:AutoExportMetadataPackage", "[{\"kind\": \"open\", \"paths\": [\"" + m_dir.File("broken.pdf") +
                                                            "\"]}, {\"kind\": \"save\", \"path\": \"" + empty + "\"}]"),
              1)
        << m_transcript;
    // With no rows the head has no line break after it; in the tables with rows it is followed by
    // one.
    EXPECT_EQ(testsupport::ReadFile(empty),
              "Package Name,File Name,Description,Creation Date,Last Modified,File Size (Bytes), MD5 Hash");
    EXPECT_TRUE(Contains(m_transcript, "broken.pdf: the document cannot be opened")) << m_transcript;
}

// A workbook chosen over one of the documents it lists (the replace
// question answered Yes) is refused naming it, and that document stays as
// it was; the closing note counts only the documents read.
TEST_F(PortfolioMenuTest, ExportContentMetadataNeverWritesOverAnInputAndCountsWhatItRead)
{
    const std::string first = Document("first.pdf", Attachment("a.txt", "A", "plain"));
    const std::string second = Document("second.pdf", Attachment("b.txt", "B", "plain"));
    const std::string before = testsupport::Md5Sum(second);
    EXPECT_EQ(RunMenu("TLVN:AutoExportMetadataPackage",
                      "[{\"kind\": \"open\", \"paths\": " + Paths(first, second) +
                          "}, {\"kind\": \"save\", \"path\": \"" + second +
                          "\"}, {\"kind\": \"messagebox\", \"button\": \"Yes\"}]"),
              1)
        << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(second), before);
    EXPECT_TRUE(Contains(m_transcript, "the metadata file " + second +
                                           " is one of the documents it lists; it is not written over"))
        << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "Operation did not complete successfully.")) << m_transcript;

    testsupport::WriteFile(m_dir.File("broken.pdf"), "not a PDF");
    const std::string table = m_dir.File("meta.csv");
    EXPECT_EQ(RunMenu("TLVN:AutoExportMetadataPackage", "[{\"kind\": \"open\", \"paths\": " +
                                                            Paths(first, m_dir.File("broken.pdf")) +
                                                            "}, {\"kind\": \"save\", \"path\": \"" + table + "\"}]"),
              1)
        << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "1 of 2 PDF file(s) have been processed; ")) << m_transcript;
    // The run fails with status 1, yet the table is written with the rows of the document that did
    // open.
    EXPECT_TRUE(Contains(testsupport::ReadFile(table), first + ",a.txt,")) << testsupport::ReadFile(table);
}

// Takes the list of attachments and each one's decoded length from qpdf and looks for that length
// in the same file's row of the exported table. A compressed stream usually differs in length from
// the file it holds, so a size taken from the stream would not match.
TEST_F(PortfolioMenuTest, ExportContentMetadataShowsEachFilesOwnSize)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "attachments/tika__testPDF_deeplyEmbeddedAttachments.pdf");
    const std::string table = m_dir.File("sizes.csv");
    ASSERT_EQ(RunMenu("TLVN:AutoExportMetadataPackage",
                      "[{\"kind\": \"open\", \"paths\": [\"" + input + "\"]}, {\"kind\": \"save\", \"path\": \"" +
                          table + "\"}]"),
              0)
        << m_transcript;
    const std::string csv = testsupport::ReadFile(table);
    const std::string list = testsupport::RunCommand("qpdf --list-attachments " + ShellQuote(input));
    int checked = 0;
    size_t start = 0;
    // Each line reads "key -> ...": the key runs from `start` to the arrow, and the next line
    // begins after the line break. The loop relies on every line ending in one, since npos + 1 is
    // 0 and would start over.
    for (size_t end; (end = list.find(" -> ", start)) != std::string::npos; start = list.find('\n', end) + 1) {
        const std::string key = list.substr(start, end - start);
        // wc counts the bytes qpdf decodes; tr strips the padding and the line break so that the
        // number can be compared as text.
        const std::string size = testsupport::RunCommand("qpdf --show-attachment=" + ShellQuote(key) + " " +
                                                         ShellQuote(input) + " 2>/dev/null | wc -c | tr -d ' \\n'");
        // Two of the streams are damaged beyond what qpdf decodes.
        if (size == "0")
            continue;
        EXPECT_TRUE(Contains(csv, "," + key + ",")) << key;
        const size_t row = csv.find("," + key + ",");
        const size_t rowEnd = csv.find('\n', row);
        // The search stays inside this row, so another file's size cannot satisfy it, and the
        // commas keep 12 from matching inside 120.
        EXPECT_TRUE(Contains(csv.substr(row, rowEnd - row), "," + size + ",")) << key << " " << size << "\n"
                                                                                << csv.substr(row, rowEnd - row);
        ++checked;
    }
    // Guards against a loop that skips too much: with the two damaged streams passed over, 18
    // checked means the list holds 20.
    EXPECT_EQ(checked, 18) << list;
}

}  // namespace
