// What the last line of a run and the transcript show of reasons and names:
// one line whatever the reason holds, and names that cannot show as others.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "MergeCommand.h"
#include "MessageFileBuilder.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "host/ASExtra.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;

// U+202E RIGHT-TO-LEFT OVERRIDE in UTF-8: "a<U+202E>piz.zip" shows as
// "azip.zip" reversed, "apiz.zip" read as a ZIP archive.
const std::string kOverride = "\xE2\x80\xAE";

class LastLineTest : public ::testing::Test {
protected:
    testsupport::TempDir m_dir;
    std::string m_transcript;
};

// A save into a full disk: the merge's reason holds line breaks, and the
// last line is still the one line that says the run failed and why.
TEST_F(LastLineTest, AReasonOfSeveralLinesKeepsTheLastLineOneLine)
{
    const std::string input = m_dir.File("a.pdf");
    testsupport::PdfFactory(2).Write(input);
    const std::string params = WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_bOpenInViewer = false;
        job.m_strOutputFilePath = "/dev/full";
        CCombineEntry entry;
        entry.m_strInputDocument = input.c_str();
        entry.m_nLastPage = -1;
        job.AddInputDocument(entry);
        job.SaveToCab(cab);
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", params, "", m_dir.Path(), "", m_transcript),
              1);
    const std::string last = LastTranscriptLine(m_transcript);
    EXPECT_EQ(last.rfind("pdfhost: \"TLVN_Dravenholm_MergeCommand\": failed: ", 0), 0u) << m_transcript;
    EXPECT_TRUE(Contains(last, "/dev/full; There is no space left on the disk: /dev/full")) << m_transcript;
}

// Names holding bidirectional controls, from an attachment (an archive
// entry refused) and from the command line, show the control escaped in
// the transcript and on the last line, never as the control itself.
TEST_F(LastLineTest, BidirectionalControlsInNamesAreShownEscaped)
{
    const std::string zip = m_dir.File("a" + kOverride + "piz.zip");
    testsupport::RunCommand(testsupport::Python() + " -c " +
                            ShellQuote("import sys, zipfile\n"
                                       "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                       "    z.writestr('../x\\u202etxt.exe', 'x')\n"
                                       "    z.writestr('ok.txt', 'ok')\n") +
                            " " + ShellQuote(zip));
    testsupport::PdfFactory(1).Write(m_dir.File("src.pdf"));
    const std::string input = m_dir.File("in.pdf");
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(input) +
                            " --add-attachment " + ShellQuote(zip) + " --");
    const std::string params = WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) {
        PutCabText("OutputFolder", cab, m_dir.File("out/").c_str());
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", params, input, m_dir.Path(), "",
                                           m_transcript),
              0);
    EXPECT_TRUE(Contains(m_transcript, "a\\u202Epiz.zip: Archive entry \\\"../x\\u202Etxt.exe\\\" refused"))
        << m_transcript;
    EXPECT_FALSE(Contains(m_transcript, kOverride)) << m_transcript;

    const std::string missing = m_dir.File("b" + kOverride + "fdp.exe");
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", params, missing, m_dir.Path(), "",
                                           m_transcript),
              2);
    EXPECT_TRUE(Contains(LastTranscriptLine(m_transcript), "b\\u202Efdp.exe")) << m_transcript;
    EXPECT_FALSE(Contains(m_transcript, kOverride)) << m_transcript;
}

// Reasons say what happened: a message nested too deep is named as such,
// a header "%PDF-" without a version shows none of the bytes after it, and
// a ZIP entry without a name is warned of as every refused entry is.
TEST_F(LastLineTest, ReasonsSayWhatHappened)
{
    using namespace msgtest;
    Elements nested{FixedProperties(24, {}), Unicode(0x0037, "Level 17")};
    for (int level = 16; level >= 1; --level)
        nested = {FixedProperties(24, {}), Unicode(0x0037, "Level " + std::to_string(level)),
                  MessageAttachment(0, nested)};
    WriteMessage(m_dir.File("deep.msg"), {FixedProperties(32, {}), Unicode(0x0037, "Level 0"),
                                          MessageAttachment(0, nested)});
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("named.zip"), {{"", "lost"}, {"ok.txt", "ok"}, {"a:b.txt", "colon"}}));
    testsupport::PdfFactory(1).Write(m_dir.File("src.pdf"));
    auto attach = [&](const std::string& name, const std::string& file) {
        const std::string path = m_dir.File(name);
        testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(path) +
                                " --add-attachment " + ShellQuote(m_dir.File(file)) + " --");
        return path;
    };
    const std::string params = WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) {
        PutCabText("OutputFolder", cab, m_dir.File("out/").c_str());
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", params,
                                           attach("deep.pdf", "deep.msg"), m_dir.Path(), "", m_transcript),
              1);
    EXPECT_TRUE(Contains(LastTranscriptLine(m_transcript),
                         "deep.msg: not written: An attachment: a message nested deeper than 16 levels is not read."))
        << m_transcript;
    EXPECT_FALSE(Contains(m_transcript, "holds no data")) << m_transcript;

    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", params,
                                           attach("zipped.pdf", "named.zip"), m_dir.Path(), "", m_transcript),
              0);
    EXPECT_TRUE(Contains(m_transcript, "REPORT warning \"TLVN_Morvantis_ExtractPackageCommand\" 0x00000000 "
                                       "\"named.zip: Archive entry \\\"\\\" refused: it has no name\""))
        << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/named.zip.folder/ok.txt")), "ok");
    // A name with a character no file name holds is written as an
    // attachment of that name is, not refused as leading anywhere.
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/named.zip.folder/a_b.txt")), "colon");
    EXPECT_FALSE(Contains(m_transcript, "a:b.txt")) << m_transcript;

    // Run without a file: nothing to extract from, and it says so.
    const std::string nowhere = WriteCabinetFile(m_dir.File("nowhere.cab"), [&](host::ASCab cab) {
        PutCabText("OutputFolder", cab, m_dir.File("unmade/").c_str());
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_ExtractPackageCommand", nowhere, "", m_dir.Path(), "",
                                           m_transcript),
              1);
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN_Morvantis_ExtractPackageCommand\": failed: 0 of 1 runs done; the first failure: the run: "
              "There is no document file to extract from: the command extracts the files embedded in the PDF files "
              "it is run on, and this run was given none.");
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("unmade")));

    // A header "%PDF-" with other bytes after it, to the split and the merge.
    const std::string headless = m_dir.File("headless.pdf");
    std::string bytes = testsupport::ReadFile(m_dir.File("src.pdf"));
    bytes.replace(0, bytes.find('\n'), "%PDF-");
    bytes.insert(6, "%\xE2\xE3\xCF\xD3\n");
    testsupport::WriteFile(headless, bytes);
    const std::string reason = " headed \"%PDF-\" without a version number";
    const std::string split = WriteCabinetFile(m_dir.File("split.cab"), [&](host::ASCab cab) {
        host::ASExtra::CabPutInt(cab, "SplitMode", 0);
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_MorvantisCommand", split, headless, m_dir.Path(), "", m_transcript),
              1);
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " + headless +
                  ": The file is" + reason + "; only PDF 1.x and 2.x documents can be split.");
    const std::string merge = WriteCabinetFile(m_dir.File("merge.cab"), [&](host::ASCab cab) {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_bOpenInViewer = false;
        job.m_strOutputFilePath = m_dir.File("merged.pdf").c_str();
        for (const std::string& input : {headless, m_dir.File("src.pdf")}) {
            CCombineEntry entry;
            entry.m_strInputDocument = input.c_str();
            entry.m_nLastPage = -1;
            job.AddInputDocument(entry);
        }
        job.SaveToCab(cab);
    });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", merge, "", m_dir.Path(), "", m_transcript),
              1);
    EXPECT_TRUE(Contains(m_transcript, "REPORT warning \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"Input document " +
                                           headless + " is headed \\\"%PDF-\\\" without a version number; only PDF "
                                           "1.x and 2.x documents can be merged.\""))
        << m_transcript;
    EXPECT_TRUE(Contains(LastTranscriptLine(m_transcript),
                         "1 of 2 inputs were left out; the first: " + headless + ": it is" + reason +
                             ", which cannot be merged"))
        << m_transcript;
    EXPECT_EQ(testsupport::QpdfPageCount(m_dir.File("merged.pdf")), 1);
}

// A reason longer than the host's usual error buffer (a long output folder
// here) reaches the menu run's alert and last line whole.
TEST_F(LastLineTest, ALongReasonIsNotCut)
{
    std::string folder = m_dir.File("");
    while (folder.size() < 300)
        folder += std::string(60, 'd') + "/";
    testsupport::RunCommand("mkdir -p " + ShellQuote(folder));
    const std::string blocker = folder + "blocker";
    testsupport::WriteFile(blocker, "a file where a folder should be");
    const std::string input = WriteNumberedPdf(m_dir.File("in.pdf"), "P", 4);
    const std::string answers = "[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1001\": true, \"1002\": "
                                "\"2\", \"1040\": false, \"1041\": \"" + blocker + "/sub/\"}, \"button\": \"OK\"},"
                                " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"}]";
    EXPECT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Morvantis", ShellQuote(input), "", m_transcript), 1);
    const std::string end = "(the output folder " + blocker + "/sub/ does not exist)";
    const std::string last = LastTranscriptLine(m_transcript);
    EXPECT_EQ(last.rfind("pdfhost: \"TLVN:Morvantis\": failed: An error occured while splitting a document. ", 0), 0u)
        << m_transcript;
    EXPECT_EQ(last.substr(last.size() - std::min(last.size(), end.size())), end) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, end + "\" -> OK\n")) << m_transcript;
}

}  // namespace
