// The extraction as a batch command: pdfhost --batch
// TLVN_Morvantis_ExtractPackageCommand --params P.cab FILE, with what it
// wrote compared with what qpdf reads from the input.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

using testsupport::Contains;

class ExtractBatchTest : public ::testing::Test {
protected:
    std::string Out() const { return m_dir.File("out/"); }

    // Runs the command on the input into Out() with the scripted answers;
    // the exit status.
    int Extract(const std::string& input, const std::string& answers = std::string())
    {
        const std::string params = WriteCabinetFile(
            m_dir.File("params.cab"), [&](host::ASCab cab) { PutCabText("OutputFolder", cab, Out().c_str()); });
        return testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", params, input, m_dir.Path(),
                                            answers, m_transcript);
    }

    // A copy of the PDF with the files attached through qpdf (each file, key
    // its name, with the description when not empty).
    std::string Attach(const std::string& pdf, const std::vector<std::pair<std::string, std::string>>& files,
                       const std::string& name)
    {
        std::string command = "qpdf " + ShellQuote(pdf) + " " + ShellQuote(m_dir.File(name));
        for (const auto& file : files) {
            command += " --add-attachment " + ShellQuote(file.first);
            if (!file.second.empty())
                command += " --description=" + ShellQuote(file.second);
            command += " --creationdate=D:20200102030405Z --moddate=D:20210203040506Z";
            command += " --";
        }
        int status = -1;
        testsupport::RunCommand(command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << command;
        return m_dir.File(name);
    }

    std::string Text(const std::string& name, const std::string& bytes)
    {
        testsupport::WriteFile(m_dir.File(name), bytes);
        return m_dir.File(name);
    }

    static std::string Md5(const std::string& command)
    {
        return testsupport::RunCommand(command + " | md5sum | cut -c1-32");
    }

    // The digests of every file under the output folder.
    std::set<std::string> OutputDigests() const
    {
        std::set<std::string> digests;
        const std::string list =
            testsupport::RunCommand("find " + ShellQuote(Out()) + " -type f -exec md5sum {} + | cut -c1-32");
        size_t start = 0;
        for (size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1)
            digests.insert(list.substr(start, end - start) + "\n");
        return digests;
    }

    // Every attachment qpdf lists in the input was written with its bytes.
    void ExpectEveryAttachmentWritten(const std::string& input)
    {
        const std::set<std::string> digests = OutputDigests();
        const std::string list = testsupport::RunCommand("qpdf --list-attachments " + ShellQuote(input));
        int count = 0;
        size_t start = 0;
        for (size_t end; (end = list.find(" -> ", start)) != std::string::npos; start = list.find('\n', end) + 1) {
            const std::string key = list.substr(start, end - start);
            const std::string digest =
                Md5("qpdf --show-attachment=" + ShellQuote(key) + " " + ShellQuote(input));
            EXPECT_EQ(digests.count(digest), 1u) << key << " of " << input;
            ++count;
        }
        EXPECT_GT(count, 0) << list;
    }

    std::string Report() const { return testsupport::ReadFile(Out() + "PDF Portfolio Extraction Report.htm"); }
    std::string Companion() const { return testsupport::ReadFile(Out() + "PDF Portfolio Extraction Report.csv"); }

    // xmllint's complaints about the file (empty when it accepts it).
    static std::string Lint(const std::string& path, bool html)
    {
        return testsupport::RunCommand(std::string("xmllint --noout ") + (html ? "--html " : "") + ShellQuote(path) +
                                       " 2>&1");
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

// A plain two-page document with a text file, a PDF stored as data.bin and a
// ZIP archive: the document itself is the first-level file, the archive is
// expanded, everything is combined and exported as text.
TEST_F(ExtractBatchTest, PlainDocumentWithAttachments)
{
    testsupport::PdfFactory base;
    base.AddPage("Base1").AddPage("Base2");
    base.Write(m_dir.File("base-src.pdf"));
    testsupport::PdfFactory inner;
    inner.AddPage("Inner1");
    inner.Write(m_dir.File("inner.pdf"));
    const std::string data = Text("data.bin", testsupport::ReadFile(m_dir.File("inner.pdf")));
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("bundle.zip"),
                                      {{"readme.txt", "zip readme\n"}, {"sub/more.txt", "zip sub\n"}}));
    const std::string input = Attach(m_dir.File("base-src.pdf"),
                                     {{Text("note.txt", "hello world\nsecond line\n"), "Notes, with comma"},
                                      {data, ""},
                                      {m_dir.File("bundle.zip"), "Line one\nline two & <more>"}},
                                     "base.pdf");

    ASSERT_EQ(Extract(input), 0) << m_transcript;

    // The files with their bytes.
    EXPECT_EQ(testsupport::ReadFile(Out() + "base.pdf"), testsupport::ReadFile(input));
    EXPECT_EQ(testsupport::ReadFile(Out() + "note.txt"), "hello world\nsecond line\n");
    EXPECT_EQ(testsupport::ReadFile(Out() + "data.bin.pdf"), testsupport::ReadFile(data));
    EXPECT_EQ(testsupport::ReadFile(Out() + "bundle.zip.folder/readme.txt"), "zip readme\n");
    EXPECT_EQ(testsupport::ReadFile(Out() + "bundle.zip.folder/sub/more.txt"), "zip sub\n");
    ExpectEveryAttachmentWritten(input);

    // The reports: one first-level file and four attachments (the archive
    // stands for its two files).
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "Number of extracted files: 1<br />")) << report;
    EXPECT_TRUE(Contains(report, "Number of extracted attachments: 4<br />")) << report;
    EXPECT_TRUE(Contains(report, "<A href=\"bundle.zip.folder/sub/more.txt\">more.txt</A>")) << report;
    EXPECT_FALSE(Contains(report, "<more>"));
    EXPECT_EQ(Lint(Out() + "PDF Portfolio Extraction Report.htm", true), "");
    EXPECT_EQ(Lint(Out() + "base.pdf.report.xml", false), "");
    const std::string companion = Companion();
    EXPECT_TRUE(Contains(companion, ",note.txt,note.txt,\"Notes, with comma\",Thu Jan  2 03:04:05 2020,"
                                    "Wed Feb  3 04:05:06 2021,24,"))
        << companion;
    EXPECT_TRUE(Contains(testsupport::ReadFile(Out() + "base.pdf.report.csv"), "Sequence ID"));
    // The PDF stored as data.bin is named as it is on disk in every record.
    EXPECT_TRUE(Contains(companion, ",data.bin.pdf,data.bin,")) << companion;
    EXPECT_FALSE(Contains(companion, ",data.bin,data.bin,")) << companion;
    EXPECT_TRUE(Contains(report, "<A href=\"data.bin.pdf\">data.bin.pdf</A>")) << report;
    EXPECT_TRUE(Contains(testsupport::ReadFile(Out() + "base.pdf.report.csv"), Out() + "data.bin.pdf,"));

    // The combined document: the document, then each attachment in the
    // order of the document's name tree (archive, data.bin, note.txt).
    const Texts pages = testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf");
    ASSERT_EQ(pages.size(), 6u) << m_transcript;
    EXPECT_EQ(pages[0], "Base1");
    EXPECT_EQ(pages[1], "Base2");
    EXPECT_TRUE(Contains(pages[2], "zip readme")) << pages[2];
    EXPECT_TRUE(Contains(pages[3], "zip sub")) << pages[3];
    EXPECT_EQ(pages[4], "Inner1");
    EXPECT_TRUE(Contains(pages[5], "hello world")) << pages[5];
    const std::string text = testsupport::ReadFile(Out() + "TEXT/Converted To PDF.txt");
    EXPECT_TRUE(Contains(text, "Base2") && Contains(text, "zip sub")) << text;

    // The load file names PDF files that exist.
    const std::string load = testsupport::ReadFile(Out() + "LoadFile.txt");
    ASSERT_EQ(load.rfind("Linked File,\tBates - Begin\r\n", 0), 0u) << load;
    int rows = 0;
    for (size_t start = load.find("\r\n") + 2, end; (end = load.find("\r\n", start)) != std::string::npos;
         start = end + 2, ++rows) {
        const std::string row = load.substr(start, end - start);
        const std::string path = row.substr(0, row.rfind(", "));
        EXPECT_TRUE(testsupport::FileExists(path)) << row;
    }
    EXPECT_EQ(rows, 5) << load;
}

// An attachment no converter takes and a PDF whose security refuses changes
// stand in the combined document as one-page placeholders.
TEST_F(ExtractBatchTest, UnusableAttachmentsGetPlaceholders)
{
    testsupport::PdfFactory base;
    base.AddPage("Base1").AddPage("Base2");
    base.Write(m_dir.File("src.pdf"));
    testsupport::PdfFactory locked;
    locked.AddPage("Locked1");
    locked.Write(m_dir.File("open.pdf"));
    int status = -1;
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --modify=none -- " + ShellQuote(m_dir.File("open.pdf")) + " " +
                                ShellQuote(m_dir.File("locked.pdf")) + " 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    const std::string blob = Text("blob.xyz", std::string(1000, '\x7f'));
    const std::string input = Attach(m_dir.File("src.pdf"), {{blob, ""}, {m_dir.File("locked.pdf"), ""}}, "in.pdf");
    // Below the first level as at it: files kept out of the combined
    // document are counted and the first is named.
    ASSERT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "incomplete: 2 problem(s), first: blob.xyz: not in the combined document: it "
                                      "cannot be converted to PDF; a placeholder stands in for it"))
        << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "locked.pdf: not in the combined document: security settings or format do not "
                                       "permit using it"))
        << m_transcript;

    EXPECT_EQ(testsupport::ReadFile(Out() + "blob.xyz"), testsupport::ReadFile(blob));
    EXPECT_EQ(testsupport::ReadFile(Out() + "locked.pdf"), testsupport::ReadFile(m_dir.File("locked.pdf")));
    const Texts pages = testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf");
    ASSERT_EQ(pages.size(), 4u) << m_transcript;
    EXPECT_TRUE(Contains(pages[2], "Attachment blob.xyz (1000 Bytes) cannot be converted to PDF format.")) << pages[2];
    EXPECT_TRUE(Contains(pages[3], "do not permit using locked.pdf")) << pages[3];
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "blob.pdf").size(), 1u);
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "locked.stub.pdf").size(), 1u);
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "not converted into PDF format: 1<br />")) << report;
    EXPECT_TRUE(Contains(report, "security or format restrictions: 1</strong>")) << report;
}

// An image attachment whose pixels would take more than the conversion's
// memory budget is refused from its header: the run's error and the report
// say why, not only that it was not converted.
TEST_F(ExtractBatchTest, AnImageOverTheMemoryBudgetIsNamedWithTheBudgetReason)
{
    testsupport::PdfFactory(1).Write(m_dir.File("src.pdf"));
    // A 12,000 x 12,000 RGB PNG header (its data is never read).
    const std::string png = m_dir.File("huge.png");
    WritePngHeader(png, 12000, 12000);
    ASSERT_TRUE(testsupport::FileExists(png));
    const std::string input = Attach(m_dir.File("src.pdf"), {{png, ""}}, "in.pdf");
    ASSERT_EQ(Extract(input), 1) << m_transcript;
    const std::string why = "the image is 12000 x 12000 pixels, which take 550 MB decoded, more than the 256 MB a "
                            "converted image may take";
    EXPECT_TRUE(Contains(m_transcript, "first: huge.png: not in the combined document: it cannot be converted to PDF (" +
                                           Out() + "huge.png: " + why + "); a placeholder stands in for it"))
        << m_transcript;
    EXPECT_TRUE(Contains(Report(), "more than the 256 MB a converted image may take")) << Report();
}

// Cancel on the progress display, early and late among the attachments: no
// combined document, a report that is still closed, and every file the run
// wrote up to the cancel is listed (its row in the report's companion, a PDF
// in the load file) or gone.
TEST_F(ExtractBatchTest, CancelListsEveryFileWrittenBeforeIt)
{
    testsupport::PdfFactory base(2);
    base.Write(m_dir.File("src.pdf"));
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f" + std::to_string(i);
        if (i % 3 == 0) {
            testsupport::PdfFactory page(1);
            page.Write(m_dir.File(name + ".pdf"));
            files.push_back({m_dir.File(name + ".pdf"), ""});
        } else {
            files.push_back({Text(name + ".txt", "file " + std::to_string(i)), ""});
        }
    }
    const std::string input = Attach(m_dir.File("src.pdf"), files, "in.pdf");
    const std::set<std::string> own = {"PDF Portfolio Extraction Report.htm", "PDF Portfolio Extraction Report.csv",
                                       "LoadFile.txt", "CoverPage.htm", "CoverPage.pdf"};
    bool writtenOnce = false;
    for (const int after : {4, 8, 25}) {
        SCOPED_TRACE("cancel after " + std::to_string(after) + " updates");
        testsupport::RunCommand("rm -rf " + ShellQuote(Out()));
        // The first progress display is the cover page's conversion: its
        // answer presses nothing.
        const int status = Extract(input, "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": null},"
                                          " {\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": "
                                          "\"Cancel\", \"after\": " +
                                              std::to_string(after) + "}]");
        EXPECT_EQ(status, 1) << m_transcript;
        EXPECT_TRUE(Contains(m_transcript, "-> cancelled")) << m_transcript;
        EXPECT_FALSE(testsupport::FileExists(Out() + "Converted To PDF.pdf"));
        const std::string report = Report();
        EXPECT_TRUE(Contains(report, "</body>\r\n</html>\r\n")) << report;
        const std::string companion = testsupport::ReadFile(Out() + "PDF Portfolio Extraction Report.csv");
        const std::string load = testsupport::ReadFile(Out() + "LoadFile.txt");
        EXPECT_EQ(load.rfind("Linked File,\tBates - Begin\r\n", 0), 0u) << load;
        const std::string listing = testsupport::RunCommand("cd " + ShellQuote(Out()) + " && find . -type f -printf '%P\\n'");
        int written = 0;
        for (size_t start = 0, end; start < listing.size(); start = end + 1) {
            end = listing.find('\n', start);
            const std::string name = listing.substr(start, end - start);
            if (own.count(name) != 0 || name.find(".report.") != std::string::npos)
                continue;
            ++written;
            EXPECT_TRUE(Contains(companion, "," + Out() + name + "\r\n") || Contains(companion, "," + name + ","))
                << name << " is in no row:\n" << companion;
            const bool pdf = name.size() > 4 && name.substr(name.size() - 4) == ".pdf";
            EXPECT_EQ(Contains(load, Out() + name + ", "), pdf) << name << "\n" << load;
        }
        writtenOnce = writtenOnce || written > 0;
    }
    EXPECT_TRUE(writtenOnce);
}

// A second run into the same folder keeps the first run's files and names
// its own apart.
TEST_F(ExtractBatchTest, SecondRunIntoTheSameFolderReplacesNothing)
{
    testsupport::PdfFactory base(1);
    base.Write(m_dir.File("src.pdf"));
    const std::string input = Attach(m_dir.File("src.pdf"), {{Text("a.txt", "first"), ""}}, "in.pdf");
    ASSERT_EQ(Extract(input), 0) << m_transcript;
    testsupport::WriteFile(Out() + "a.txt", "kept");
    ASSERT_EQ(Extract(input), 0) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "kept");
    EXPECT_EQ(testsupport::ReadFile(Out() + "a_1.txt"), "first");
    EXPECT_TRUE(testsupport::FileExists(Out() + "PDF Portfolio Extraction Report_1.htm"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "PDF Portfolio Extraction Report_1.csv"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "Converted To PDF_1.pdf"));
}

// A ZIP attachment whose entries climb out of its folder, name an absolute
// path or are symbolic links: only its plain entry is written, inside its
// folder.
TEST_F(ExtractBatchTest, HostileArchiveWritesNothingOutsideItsFolder)
{
    testsupport::PdfFactory base(1);
    base.Write(m_dir.File("src.pdf"));
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("evil.zip"), {{"../../escaped.txt", "out"},
                                                               {"/tmp/morvantis-absolute.txt", "abs"},
                                                               {"link", "/etc/passwd", true},
                                                               {"ok.txt", "fine"}}));
    const std::string input = Attach(m_dir.File("src.pdf"), {{m_dir.File("evil.zip"), ""}}, "in.pdf");
    ASSERT_EQ(Extract(input), 0) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "evil.zip.folder/ok.txt"), "fine");
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("escaped.txt")));
    EXPECT_FALSE(testsupport::FileExists(Out() + "escaped.txt"));
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(m_dir.Path()) + " -type l"), "");
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(m_dir.Path()) + " -name 'morvantis-absolute.txt'"), "");
    // A one-page document with embedded files is taken for a portfolio: the
    // archive's one file is its only first-level file.
    EXPECT_TRUE(Contains(Companion(), ",ok.txt,,")) << Companion();
    EXPECT_TRUE(Contains(Report(), "Number of extracted files: 1<br />")) << Report();
}

// A stored name with folders keeps only its last component.
TEST_F(ExtractBatchTest, StoredNameWithFoldersStaysInTheFolder)
{
    testsupport::PdfFactory base(1);
    base.Write(m_dir.File("src.pdf"));
    const std::string file = Text("payload.txt", "payload");
    std::string command = "qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(m_dir.File("in.pdf")) +
                          " --add-attachment " + ShellQuote(file) + " --filename=../../up/evil.txt --key=k -- 2>&1";
    int status = -1;
    testsupport::RunCommand(command, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Extract(m_dir.File("in.pdf")), 0) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "evil.txt"), "payload");
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(m_dir.Path()) + " -name evil.txt | wc -l"), "1\n");
}

// The portfolios and attachment documents of the fixtures: every embedded
// file written with its bytes, and listed in the reports.
struct FixtureCase {
    const char* fixture;
    const char* counts;  // of the report
    std::vector<std::string> names;  // in the companion
    // The first file the combined document does not take (a placeholder
    // stands in for it: the run ends with 1); empty when it takes all.
    const char* leftOut = "";
};

class ExtractFixtureTest : public ExtractBatchTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(ExtractFixtureTest, EveryEmbeddedFileWrittenAndListed)
{
    const FixtureCase& c = GetParam();
    MORVANTIS_REQUIRE_FIXTURE(input, c.fixture);
    const std::string leftOut = c.leftOut;
    EXPECT_EQ(Extract(input), leftOut.empty() ? 0 : 1) << m_transcript;
    if (!leftOut.empty()) {
        EXPECT_TRUE(Contains(m_transcript, "first: " + leftOut + ": not in the combined document: ")) << m_transcript;
    }
    ExpectEveryAttachmentWritten(input);
    EXPECT_TRUE(Contains(Report(), c.counts)) << Report();
    for (const std::string& name : c.names)
        EXPECT_TRUE(Contains(Companion(), "," + name + ",")) << name << "\n" << Companion();
    EXPECT_EQ(Lint(Out() + "PDF Portfolio Extraction Report.htm", true), "");
    EXPECT_TRUE(testsupport::FileExists(Out() + "Converted To PDF.pdf")) << m_transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractFixtureTest,
    ::testing::Values(
        FixtureCase{"portfolios/tika__testPDFPackage.pdf", "Number of extracted files: 2<br />", {"PDF1.pdf", "PDF2.pdf"}},
        FixtureCase{"portfolios/formkiq__collection.pdf", "Number of extracted files: 4<br />",
                    {"berlin2013.jpg", "hello.pdf", "sample.pdf", "united_states.csv"}, "united_states.csv"},
        // One page and embedded files: taken for a portfolio.
        FixtureCase{"attachments/pdfium__embedded_attachments.pdf", "Number of extracted files: 2<br />",
                    {"1.txt", "attached.pdf"}},
        // The stored name "F" comes before the Unicode "UF".
        FixtureCase{"attachments/qpdf__attachment-fields.pdf", "Number of extracted files: 2<br />",
                    {"a.txt", "pi.txt"}},
        // Two pages: the document is the first-level file; the two ways to
        // the one attachment give two attachments.
        FixtureCase{"attachments/qpdf__attach-file-output.pdf", "Number of extracted attachments: 2<br />",
                    {"qpdf__attach-file-output.pdf", "potato.png", "potato_1.png"}},
        FixtureCase{"large/tika__testPDF_childAttachments.pdf", "Number of extracted attachments: 2<br />",
                    {"Unit10.doc", "Press Quality(1).joboptions"}, "Press Quality(1).joboptions"}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.fixture;
        name = name.substr(name.find("__") + 2);
        name = name.substr(0, name.rfind('.'));
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// A message file attached to a document is expanded into its ".folder": the
// body and the attachments of the message and of the message inside it.
TEST_F(ExtractBatchTest, MessageAttachmentIsExpanded)
{
    MORVANTIS_REQUIRE_FIXTURE(message, "msg/MSGReader__EmailWithInnerMailAndAttachments.msg");
    testsupport::PdfFactory base(1);
    base.Write(m_dir.File("src.pdf"));
    testsupport::RunCommand("cp " + ShellQuote(message) + " " + ShellQuote(m_dir.File("mail.MSG")));
    const std::string input = Attach(m_dir.File("src.pdf"), {{m_dir.File("mail.MSG"), ""}}, "in.pdf");
    ASSERT_EQ(Extract(input), 0) << m_transcript;
    const std::string found =
        testsupport::RunCommand("cd " + ShellQuote(Out() + "mail.MSG.folder") + " && find . -name '*.pdf' | sort");
    for (const char* name : {"OUTER 1.pdf", "OUTER 2.pdf", "INNER 1.pdf", "INNER 2.pdf"})
        EXPECT_TRUE(Contains(found, name)) << name << "\n" << found;
    EXPECT_FALSE(Contains(Companion(), "mail.MSG,")) << Companion();
    const std::string companion = Companion();
    EXPECT_TRUE(Contains(companion, ",OUTER 1.pdf,")) << companion;
    // Each PDF of the message adds its pages to the combined document.
    EXPECT_GT(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 4u);
}

}  // namespace

// A two-page document whose second page the engine cannot read is no
// portfolio, though it opens with one page: it is copied as the first-level
// file beside its attachment, and the run fails naming the one page once,
// though the run reads the file by two paths and its copy too.
TEST_F(ExtractBatchTest, ADocumentWithAnUnreadablePageIsNoPortfolio)
{
    const std::string nested = std::string(300, '[') + "1" + std::string(300, ']');
    testsupport::PdfFactory(2).AddPageEntries(1, "/PieceInfo << /X << /Private " + nested + " >> >>")
        .Write(m_dir.File("src.pdf"));
    const std::string input = Attach(m_dir.File("src.pdf"), {{Text("note.txt", "a note\n"), ""}}, "damaged.pdf");

    ASSERT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "damaged.pdf"), testsupport::ReadFile(input));
    EXPECT_EQ(testsupport::ReadFile(Out() + "note.txt"), "a note\n");
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "Number of extracted files: 1<br />")) << report;
    EXPECT_TRUE(Contains(report, "Number of extracted attachments: 1<br />")) << report;
    const std::string last = LastTranscriptLine(m_transcript);
    EXPECT_TRUE(Contains(last, "damaged.pdf: page 2 (object ")) << last;
    EXPECT_TRUE(Contains(last, ") cannot be read, so the document opens without it: ")) << last;
    EXPECT_FALSE(Contains(last, "left out in all")) << last;
}
