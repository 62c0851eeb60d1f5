// What the last line of a run and the transcript show of reasons and names:
// one line whatever the reason holds, and names that cannot show as others.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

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
