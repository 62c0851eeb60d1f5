// The extraction batch command on inputs and folders that go wrong: what
// the run could not write, use or expand is named in the report, in the
// transcript and in the status, nothing is written through a link or into
// the current folder, and the input stays as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompoundFileWriter.h"
#include "MenuRun.h"
#include "MessageFileBuilder.h"
#include "PdfFactory.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

using testsupport::Contains;

class ExtractFaultsTest : public ::testing::Test {
protected:
    std::string Out() const { return m_dir.File("out/"); }

    // Runs the command on the input with the parameter "OutputFolder" from
    // the folder given (Out() by default) in the folder "cwd" of the test,
    // after the shell commands of the prefix (a file-size limit, say); the
    // exit status. The input's digest must not change.
    int Extract(const std::string& input, const std::string& prefix = std::string(),
                const std::string* folder = nullptr)
    {
        const std::string params = WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) {
            PutCabText("OutputFolder", cab, folder != nullptr ? folder->c_str() : Out().c_str());
        });
        const std::string before = testsupport::Md5Sum(input);
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("cwd")));
        int status = -1;
        testsupport::RunCommand("cd " + ShellQuote(m_dir.File("cwd")) + " && " + prefix + " env -u MORVANTIS " +
                                    testsupport::TimedPdfhost() + " --appdata " +
                                    ShellQuote(m_dir.File("appdata")) +
                                    " --batch TLVN_Morvantis_ExtractPackageCommand --params " + ShellQuote(params) +
                                    " " + ShellQuote(input) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        EXPECT_EQ(testsupport::Md5Sum(input), before) << "the input changed";
        return status;
    }

    // A file-size limit for pdfhost, with the signal the limit sends
    // ignored, so a write past it fails as on a full disk (the shell counts
    // in blocks of 512 bytes).
    static std::string SizeLimit(int kilobytes) { return "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes * 2) + ";"; }

    // The batch framework's line on the input: "BATCH "<input>" -> ..."
    // with the command's closing text.
    std::string BatchLine() const
    {
        const size_t start = m_transcript.rfind("\nBATCH ");
        if (start == std::string::npos)
            return std::string();
        return m_transcript.substr(start + 1, m_transcript.find('\n', start + 1) - start - 1);
    }

    // A two-page document with the files attached (qpdf), named in m_dir.
    std::string Document(const std::string& name, const Texts& files, const std::string& encryption = std::string())
    {
        testsupport::PdfFactory pdf;
        pdf.AddPage("Base1").AddPage("Base2");
        pdf.Write(m_dir.File("src-" + name));
        std::string command = "qpdf " + ShellQuote(m_dir.File("src-" + name)) + " " + ShellQuote(m_dir.File(name));
        for (const std::string& file : files)
            command += " --add-attachment " + ShellQuote(m_dir.File(file)) + " --";
        if (!encryption.empty())
            command += " " + encryption;
        int status = -1;
        const std::string output = testsupport::RunCommand(command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << command << "\n" << output;
        return m_dir.File(name);
    }

    std::string Text(const std::string& name, const std::string& bytes)
    {
        testsupport::WriteFile(m_dir.File(name), bytes);
        return name;
    }

    std::string Report() const { return testsupport::ReadFile(Out() + "PDF Portfolio Extraction Report.htm"); }

    // Files whose names begin with '.' in the output folder (temporary
    // files a run left).
    std::string HiddenFiles() const
    {
        return testsupport::RunCommand("find " + ShellQuote(Out()) + " -name '.*' -type f");
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

// A full disk (a file-size limit): the attachment too large to write is an
// error of that attachment in the report, the transcript and the status;
// the small one is written.
TEST_F(ExtractFaultsTest, AnAttachmentThatCannotBeWrittenFailsTheRun)
{
    // Compressed in the document, 300 KB once written.
    const std::string large(300 * 1024, 'a');
    const std::string input = Document("in.pdf", {Text("large.bin", large), Text("small.txt", "small")});
    EXPECT_EQ(Extract(input, SizeLimit(200)), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "large.bin")) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "is incomplete")) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "small.txt"), "small");
    EXPECT_FALSE(testsupport::FileExists(Out() + "large.bin"));
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "large.bin\" cannot be written: ")) << report;
    EXPECT_EQ(HiddenFiles(), "");
}

// A converted attachment whose PDF cannot be saved (a full disk) keeps its
// name in every record, gets its placeholder and fails the run.
TEST_F(ExtractFaultsTest, AConversionThatCannotBeSavedKeepsTheAttachmentAndItsPlaceholder)
{
    // 20 KB of text that lays out as 162 pages, larger than the limit that
    // lets everything else through.
    std::string lines;
    for (int i = 0; i < 10000; ++i)
        lines += "a\n";
    const std::string input = Document("in.pdf", {Text("lines.txt", lines)});
    EXPECT_EQ(Extract(input, SizeLimit(48)), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "lines.txt: its converted PDF cannot be saved as " + Out() + "lines.pdf"))
        << m_transcript;
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, "lines.txt is not converted to PDF format")) << report;
    const Texts pages = testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf");
    ASSERT_EQ(pages.size(), 3u) << m_transcript;
    EXPECT_TRUE(Contains(pages[2], "Attachment lines.txt (20000 Bytes) cannot be converted")) << pages[2];
    EXPECT_EQ(testsupport::ReadFile(Out() + "lines.txt"), lines);
}

// A folder at a placeholder's name is no free name: the placeholder takes
// the next one and stands in the combined document.
TEST_F(ExtractFaultsTest, AFolderAtAPlaceholdersNameIsNoFreeName)
{
    const std::string input = Document("in.pdf", {Text("blob.xyz", std::string(100, '\x7f'))});
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out() + "blob.pdf"));
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "1 problem(s), first: blob.xyz: not in the combined document: it cannot be "
                                      "converted to PDF; a placeholder stands in for it"))
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "blob_1.pdf").size(), 1u);
    const Texts pages = testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf");
    ASSERT_EQ(pages.size(), 3u) << m_transcript;
    EXPECT_TRUE(Contains(pages[2], "Attachment blob.xyz (100 Bytes) cannot be converted")) << pages[2];
}

// A link at every name an extraction writes, to a file elsewhere or to
// nothing, and at the name of a container's folder, leaves what it points to
// untouched: each output takes the next free name, and the run's only
// problem is the attachment nothing converts.
TEST_F(ExtractFaultsTest, ALinkAtEveryNameAnExtractionWritesLeavesItsTargetUntouched)
{
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("a.zip"), {{"inner.txt", "inner"}}));
    const std::string input =
        Document("in.pdf", {Text("x.txt", "payload"), Text("blob.xyz", std::string(100, '\x7f')), "a.zip"});
    const std::string elsewhere = m_dir.File("elsewhere/");
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out()) + " " + ShellQuote(elsewhere + "folder"));
    const Texts names = {"CoverPage.htm",
                         "CoverPage.pdf",
                         "PDF Portfolio Extraction Report.htm",
                         "PDF Portfolio Extraction Report.csv",
                         "LoadFile.txt",
                         "in.pdf",
                         "in.pdf.report.csv",
                         "in.pdf.report.xml",
                         "x.txt",
                         "x.pdf",
                         "blob.xyz",
                         "blob.pdf",
                         "a.zip",
                         "Converted To PDF.pdf.DocPageIndex.txt"};
    // Every other link points to a file; the rest dangle.
    for (size_t i = 0; i < names.size(); ++i) {
        if (i % 2 == 0)
            testsupport::WriteFile(elsewhere + names[i], "kept");
        testsupport::RunCommand("ln -s " + ShellQuote(elsewhere + names[i]) + " " + ShellQuote(Out() + names[i]));
    }
    // The archive is written as a_1.zip: its folder's name is taken too.
    testsupport::RunCommand("ln -s " + ShellQuote(elsewhere + "folder") + " " + ShellQuote(Out() + "a_1.zip.folder") +
                            " && mkdir " + ShellQuote(Out() + "TEXT") + " && ln -s " +
                            ShellQuote(elsewhere + "Converted To PDF.txt") + " " +
                            ShellQuote(Out() + "TEXT/Converted To PDF.txt"));
    const std::string before = testsupport::RunCommand("cd " + ShellQuote(elsewhere) + " && find . | sort && cat * 2>/dev/null");

    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "1 problem(s), first: blob_1.xyz: not in the combined document")) << m_transcript;
    EXPECT_EQ(testsupport::RunCommand("cd " + ShellQuote(elsewhere) + " && find . | sort && cat * 2>/dev/null"), before);
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(Out()) + " -type l | wc -l"),
              std::to_string(names.size() + 2) + "\n");
    EXPECT_EQ(testsupport::ReadFile(Out() + "x_1.txt"), "payload");
    EXPECT_EQ(testsupport::Md5Sum(Out() + "in_1.pdf"), testsupport::Md5Sum(input));
    EXPECT_EQ(testsupport::ReadFile(Out() + "a_1.zip.folder_1/inner.txt"), "inner");
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "x_1.pdf").size(), 1u);
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "blob_1.pdf").size(), 1u);
    for (const char* name : {"CoverPage_1.htm", "CoverPage_1.pdf", "PDF Portfolio Extraction Report_1.htm",
                             "PDF Portfolio Extraction Report_1.csv", "LoadFile_1.txt", "in.pdf.report_1.csv",
                             "in.pdf.report_1.xml", "Converted To PDF.pdf.DocPageIndex (1).txt",
                             "TEXT/Converted To PDF_1.txt"})
        EXPECT_TRUE(testsupport::FileExists(Out() + name)) << name << "\n" << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 5u) << m_transcript;
    EXPECT_EQ(HiddenFiles(), "");

    // The combined document's own name.
    testsupport::RunCommand("rm -rf " + ShellQuote(Out()) + " && mkdir -p " + ShellQuote(Out()) + " && ln -s " +
                            ShellQuote(elsewhere + "Converted To PDF.pdf") + " " +
                            ShellQuote(Out() + "Converted To PDF.pdf"));
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_EQ(testsupport::RunCommand("cd " + ShellQuote(elsewhere) + " && find . | sort && cat * 2>/dev/null"), before);
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF_1.pdf").size(), 5u) << m_transcript;
}

// The text export's folder taken by a link (to a folder elsewhere, or to
// nothing): nothing is written through it, and the run says why.
TEST_F(ExtractFaultsTest, ATextExportThatCannotBeWrittenFailsTheRun)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    const std::string elsewhere = m_dir.File("elsewhere");
    for (const bool dangling : {false, true}) {
        testsupport::RunCommand("rm -rf " + ShellQuote(Out()) + " " + ShellQuote(elsewhere) + " && mkdir -p " +
                                ShellQuote(Out()) + (dangling ? std::string() : " " + ShellQuote(elsewhere)) +
                                " && ln -s " + ShellQuote(elsewhere) + " " + ShellQuote(Out() + "TEXT"));
        EXPECT_EQ(Extract(input), 1) << m_transcript;
        EXPECT_TRUE(Contains(BatchLine(), "first: Converted To PDF.pdf: the text export is not written: " + Out() +
                                              "TEXT: a link has the folder's name"))
            << m_transcript;
        EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(elsewhere) + " 2>&1 | grep -v 'No such' | wc -l"),
                  "0\n");
        EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 3u);
    }
}

// An embedded file that decodes large (300 MB of zeros in a document of a
// few hundred kilobytes) is written whole, in blocks: the run's memory
// stays far below its size, and its row gives its size and digest.
TEST_F(ExtractFaultsTest, AnAttachmentThatDecodesLargeIsWrittenWholeInBoundedMemory)
{
    testsupport::RunCommand("head -c 300M /dev/zero > " + ShellQuote(m_dir.File("zeros.bin")));
    const std::string input = Document("in.pdf", {"zeros.bin"});
    testsupport::RunCommand("rm " + ShellQuote(m_dir.File("zeros.bin")));
    EXPECT_LT(std::stol(testsupport::RunCommand("stat -c %s " + ShellQuote(input))), 1024L * 1024);
    const std::string memory = m_dir.File("memory.txt");
    // Nothing converts it: its placeholder is the run's only problem.
    EXPECT_EQ(Extract(input, "/usr/bin/time -o " + ShellQuote(memory) + " -f %M"), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "1 problem(s), first: zeros.bin: not in the combined document")) << m_transcript;
    const std::string digest = "0d97a9cd8bbd7ce75a2a76bb06258915";  // of 300 MB of zeros
    EXPECT_EQ(testsupport::Md5Sum(Out() + "zeros.bin"), digest);
    // The last line is the largest resident size in kilobytes.
    std::string peak = testsupport::ReadFile(memory);
    peak = peak.substr(peak.find_last_of('\n', peak.size() - 2) + 1);
    EXPECT_LT(std::stol(peak), 150L * 1024) << peak;
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, ">314572800<")) << report;
    EXPECT_TRUE(Contains(report, digest)) << report;
    EXPECT_EQ(HiddenFiles(), "");
}

// Content damaged in the middle of its compressed data is kept as far as it
// decodes and named as incomplete; an empty file stored as a stream without
// bytes under a filter (as qpdf writes one) is an empty file, and only its
// conversion, which gives no page, is left out.
TEST_F(ExtractFaultsTest, ADamagedAttachmentIsKeptAndNamedAnEmptyOneIsWritten)
{
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "line " + std::to_string(i) + " of the attachment " + std::to_string(i * i % 9973) + "\n";
    const std::string input = Document("in.pdf", {Text("damaged.txt", lines), Text("empty.txt", "")});
    // Sixteen bytes in the middle of the larger embedded stream overwritten.
    const std::string damage =
        "import re,sys\n"
        "d=bytearray(open(sys.argv[1],'rb').read())\n"
        "for m in re.finditer(rb'/Type /EmbeddedFile\\b', d):\n"
        "    s=d.index(b'stream\\n', m.end())+7\n"
        "    e=d.index(b'endstream', s)\n"
        "    if e-s>1000: d[s+(e-s)//2:s+(e-s)//2+16]=b'\\xff'*16\n"
        "open(sys.argv[1],'wb').write(d)\n";
    testsupport::WriteFile(m_dir.File("damage.py"), damage);
    testsupport::RunCommand("python3 " + ShellQuote(m_dir.File("damage.py")) + " " + ShellQuote(input));

    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "2 problem(s), first: in.pdf: The embedded file \\\"damaged.txt\\\" is incomplete: "))
        << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "written as " + Out() + "damaged.txt")) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "empty.txt: not in the combined document: it cannot be converted to PDF"))
        << m_transcript;
    EXPECT_FALSE(Contains(m_transcript, "\\\"empty.txt\\\" is incomplete")) << m_transcript;
    const std::string written = testsupport::ReadFile(Out() + "damaged.txt");
    EXPECT_GT(written.size(), 1000u);
    EXPECT_EQ(written.substr(0, 1000), lines.substr(0, 1000));
    EXPECT_TRUE(testsupport::FileExists(Out() + "empty.txt"));
    EXPECT_EQ(testsupport::ReadFile(Out() + "empty.txt"), "");
    const std::string report = Report();
    EXPECT_TRUE(Contains(report, ">damaged.txt<")) << report;
    EXPECT_TRUE(Contains(report, "d41d8cd98f00b204e9800998ecf8427e")) << report;  // the empty file's row
}

// A copy of the input that cannot be written (a full disk) is no output:
// the load file does not list it and the report does not link it.
TEST_F(ExtractFaultsTest, ACopyOfTheInputThatCannotBeWrittenIsNotListed)
{
    testsupport::PdfFactory pdf;
    pdf.AddPage("Base1").AddPage("Base2").ShareResources(120);
    pdf.Write(m_dir.File("src-big.pdf"));
    testsupport::WriteFile(m_dir.File("a.txt"), "alpha");
    int status = -1;
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src-big.pdf")) + " " + ShellQuote(m_dir.File("big.pdf")) +
                                " --add-attachment " + ShellQuote(m_dir.File("a.txt")) + " -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    const std::string input = m_dir.File("big.pdf");
    ASSERT_GT(std::stol(testsupport::RunCommand("stat -c %s " + ShellQuote(input))), 300L * 1024);

    EXPECT_EQ(Extract(input, SizeLimit(200)), 1) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, input + ": its copy cannot be written: ")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(Out() + "big.pdf"));
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "alpha");
    const std::string load = testsupport::ReadFile(Out() + "LoadFile.txt");
    EXPECT_TRUE(Contains(load, Out() + "a.pdf")) << load;
    EXPECT_FALSE(Contains(load, Out() + "big.pdf")) << load;
    EXPECT_FALSE(Contains(Report(), "href=\"big.pdf\"")) << Report();
    EXPECT_EQ(HiddenFiles(), "");
}

// Each first-level file of a portfolio, a converted one too, keeps its
// "DOCn<TAB>name" title in the combined document's bookmarks and its three
// fields in the page index.
// A run its time limit ends is stopped as a cancel stops it: the reports
// are written with what was done, and no empty file holds one of their
// names, no temporary file stays.
TEST_F(ExtractFaultsTest, ARunStoppedByItsTimeLimitLeavesWhatACancelLeaves)
{
    Texts files;
    for (int i = 0; i < 2000; ++i)
        files.push_back(Text("a" + std::to_string(i) + ".txt", "attachment " + std::to_string(i) + "\n"));
    const std::string input = Document("many.pdf", files);
    const std::string params = WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) {
        PutCabText("OutputFolder", cab, Out().c_str());
    });
    int status = -1;
    testsupport::RunCommand("env -u MORVANTIS " + ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                " --timeout 1 --appdata " + ShellQuote(m_dir.File("appdata")) +
                                " --batch TLVN_Morvantis_ExtractPackageCommand --params " + ShellQuote(params) + " " +
                                ShellQuote(input) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                            &status);
    m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
    if (status == 0)
        GTEST_SKIP() << "the extraction finished within its time limit";
    EXPECT_EQ(status, 124) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript), "pdfhost: timed out");
    EXPECT_TRUE(Contains(m_transcript, "BATCH \"" + input + "\" -> cancelled")) << m_transcript;
    EXPECT_EQ(HiddenFiles(), "");
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(Out()) + " -type f -empty"), "");
    EXPECT_TRUE(Contains(Report(), "Processing stopped")) << Report().substr(0, 2000);
}

TEST_F(ExtractFaultsTest, FirstLevelFilesKeepTheirTitlesInTheCombinedDocument)
{
    testsupport::PdfFactory portfolio;
    portfolio.AddPage("Cover").AddCatalogEntries("/Collection << /View /D >>");
    portfolio.Write(m_dir.File("src-portfolio.pdf"));
    testsupport::PdfFactory(2).Write(m_dir.File("b.pdf"));
    testsupport::WriteFile(m_dir.File("a.txt"), "alpha");
    int status = -1;
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src-portfolio.pdf")) + " " +
                                ShellQuote(m_dir.File("portfolio.pdf")) + " --add-attachment " +
                                ShellQuote(m_dir.File("a.txt")) + " -- --add-attachment " +
                                ShellQuote(m_dir.File("b.pdf")) + " -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Extract(m_dir.File("portfolio.pdf")), 0) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(Out() + "Converted To PDF.pdf.DocPageIndex.txt"),
              "\xEF\xBB\xBF" "DOC1\ta.txt\t1\r\nDOC2\tb.pdf\t2\r\n");
    const std::string titles = testsupport::RunCommand(
        "qpdf --json --json-key=outlines " + ShellQuote(Out() + "Converted To PDF.pdf") + " | grep '\"title\"'");
    EXPECT_TRUE(Contains(titles, "\"DOC1\\ta.txt\"")) << titles;
    EXPECT_TRUE(Contains(titles, "\"DOC2\\tb.pdf\"")) << titles;
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 3u);
}

// Parameters that name no output folder take the documents folder, and the
// run says so.
TEST_F(ExtractFaultsTest, TheDocumentsFolderIsNamedWhenTheParametersNameNone)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    const std::string documents = m_dir.File("documents");
    testsupport::RunCommand("mkdir -p " + ShellQuote(documents) + " " + ShellQuote(m_dir.File("appdata")));
    const std::string params = WriteCabinetFile(m_dir.File("none.cab"), [](host::ASCab) {});
    int status = -1;
    testsupport::RunCommand("XDG_DOCUMENTS_DIR=" + ShellQuote(documents) + " " +
                                testsupport::TimedPdfhost() + " --appdata " +
                                ShellQuote(m_dir.File("appdata")) +
                                " --batch TLVN_Morvantis_ExtractPackageCommand --params " + ShellQuote(params) + " " +
                                ShellQuote(input) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                            &status);
    m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
    EXPECT_EQ(status, 0) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "The files are extracted into the documents folder " + documents + "/")) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(documents + "/a.txt"), "alpha");
}

// Every attachment of a message is written or named: an empty one as an
// empty file, a nameless one as "Unknown", one without data named as not
// written (the run ends with 1).
TEST_F(ExtractFaultsTest, EveryAttachmentOfAMessageIsWrittenOrNamed)
{
    using namespace msgtest;
    WriteMessage(m_dir.File("mail.msg"),
                 {FixedProperties(32, {}), Unicode(0x0037, "Subject"), Unicode(0x1000, "body"),
                  FileAttachment(0, "a.txt", "alpha"), Attachment(1, {Unicode(0x3707, "zero.txt"), Binary(0x3701, "")}),
                  Attachment(2, {Unicode(0x3707, "nodata.txt")}), Attachment(3, {Binary(0x3701, "no name")})});
    const std::string input = Document("in.pdf", {"mail.msg"});
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "nodata.txt: the message holds no data for the attachment.")) << m_transcript;
    const std::string folder = Out() + "mail.msg.folder/";
    EXPECT_EQ(testsupport::ReadFile(folder + "a.txt"), "alpha");
    EXPECT_TRUE(testsupport::FileExists(folder + "zero.txt"));
    EXPECT_EQ(testsupport::ReadFile(folder + "zero.txt"), "");
    EXPECT_EQ(testsupport::ReadFile(folder + "Unknown"), "no name");
    EXPECT_FALSE(testsupport::FileExists(folder + "nodata.txt"));
    EXPECT_TRUE(Contains(Report(), "nodata.txt: the message holds no data for the attachment.")) << Report();
}

// A message whose compound-file directory is one chain of 36,000 storages
// is refused by the message reader, not followed: the message file stays
// as extracted, the run names it and fails.
TEST_F(ExtractFaultsTest, AMessageWithADegenerateDirectoryIsRefused)
{
    ASSERT_TRUE(testsupport::WriteChainedCompoundFile(m_dir.File("chain.msg"), 36000, false));
    const std::string input = Document("in.pdf", {"chain.msg"});
    // A small PDF carries it.
    EXPECT_LT(std::stol(testsupport::RunCommand("stat -c %s " + ShellQuote(input))), 200L * 1024);
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "chain.msg: not expanded: the message cannot be read")) << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(Out() + "chain.msg"), testsupport::Md5Sum(m_dir.File("chain.msg")));
}

// A 10,000-character attachment name is shortened and keeps its extension.
TEST_F(ExtractFaultsTest, ALongAttachmentNameKeepsItsExtension)
{
    testsupport::PdfFactory pdf(2);
    pdf.Write(m_dir.File("src.pdf"));
    Text("payload.txt", "long");
    const std::string name = std::string(10000, 'n') + ".txt";
    int status = -1;
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(m_dir.File("in.pdf")) +
                                " --add-attachment " + ShellQuote(m_dir.File("payload.txt")) + " --filename=" + name +
                                " --key=k -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Extract(m_dir.File("in.pdf")), 0) << m_transcript;
    const std::string written = std::string(236, 'n') + ".txt";
    EXPECT_EQ(testsupport::ReadFile(Out() + written), "long");
}

// The document itself refused by the merge (its security forbids changes):
// a placeholder stands in for it, and the run says the combine is partial.
TEST_F(ExtractFaultsTest, ARestrictedDocumentGetsAPlaceholderAndFailsTheRun)
{
    const std::string input = Document("locked.pdf", {Text("a.txt", "alpha")},
                                       "--encrypt '' owner 256 --modify=none --");
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "locked.pdf: not in the combined document: security settings")) << m_transcript;
    const Texts pages = testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf");
    ASSERT_EQ(pages.size(), 2u) << m_transcript;
    EXPECT_TRUE(Contains(pages[0], "do not permit using locked.pdf")) << pages[0];
    EXPECT_TRUE(Contains(pages[1], "alpha")) << pages[1];
    EXPECT_EQ(testsupport::Md5Sum(Out() + "locked.pdf"), testsupport::Md5Sum(input));
}

// Forms are flattened in the combined document only: the extracted file
// stays byte for byte what the report's digest says.
TEST_F(ExtractFaultsTest, FlatteningLeavesTheExtractedFilesAsHashed)
{
    MORVANTIS_REQUIRE_FIXTURE(form, "forms/qpdf__fields-two-pages.pdf");
    EXPECT_EQ(Extract(form), 0) << m_transcript;
    const std::string copy = Out() + "qpdf__fields-two-pages.pdf";
    EXPECT_EQ(testsupport::Md5Sum(copy), testsupport::Md5Sum(form));
    EXPECT_TRUE(Contains(Report(), testsupport::Md5Sum(form))) << Report();
    // The combined document has no fields left.
    const std::string json = testsupport::RunCommand("qpdf --json --json-key=acroform " +
                                                     ShellQuote(Out() + "Converted To PDF.pdf"));
    EXPECT_TRUE(Contains(json, "\"fields\": []")) << json;
    EXPECT_EQ(HiddenFiles(), "");
}

// An empty or relative output folder is refused as a bad parameter before
// anything is written, in the current folder or elsewhere.
TEST_F(ExtractFaultsTest, AnEmptyOrRelativeOutputFolderIsRefused)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    for (const std::string& folder : {std::string(), std::string("  "), std::string("relative/out")}) {
        EXPECT_EQ(Extract(input, std::string(), &folder), 2) << m_transcript;
        EXPECT_TRUE(Contains(BatchLine(), "OutputFolder")) << m_transcript;
        EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(m_dir.File("cwd"))), "") << folder;
    }
}

// Each failure says what happened: an output folder that is a file names
// no report; a text export that fails says so and names the report written.
TEST_F(ExtractFaultsTest, TheClosingLineSaysWhichFailureHappened)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    testsupport::WriteFile(m_dir.File("file"), "a file");
    const std::string file = m_dir.File("file");
    EXPECT_EQ(Extract(input, std::string(), &file), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "could not be extracted")) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "is a file")) << m_transcript;
    EXPECT_FALSE(Contains(BatchLine(), "report")) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(file), "a file");

    testsupport::RunCommand("mkdir -p " + ShellQuote(Out()) + " && touch " + ShellQuote(Out() + "TEXT"));
    EXPECT_EQ(Extract(input), 1) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "the text export is not written")) << m_transcript;
    EXPECT_TRUE(Contains(BatchLine(), "the report " + Out() + "PDF Portfolio Extraction Report.htm")) << m_transcript;
    EXPECT_TRUE(testsupport::FileExists(Out() + "PDF Portfolio Extraction Report.htm"));
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "alpha");
}

// Chinese text converts with every character drawn (the host's text
// conversion falls back to a CJK font).
TEST_F(ExtractFaultsTest, ChineseTextIsConvertedWithItsCharacters)
{
    const std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C";  // 你好，世界
    const std::string input = Document("in.pdf", {Text("note.txt", "Hello " + chinese + "\n")});
    EXPECT_EQ(Extract(input), 0) << m_transcript;
    const Texts pages = testsupport::PdfPageTexts(Out() + "note.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Contains(pages[0], "Hello")) << pages[0];
    EXPECT_TRUE(Contains(pages[0], chinese)) << pages[0];
}

}  // namespace
