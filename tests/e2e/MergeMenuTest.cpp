// The merge into one document as a person starts it: pdfhost --menu
// TLVN:Kelvarine --answers A.json opens the merge documents dialog, the
// answers add documents and choose the output, the merge runs and its pages
// are counted in an alert. Outputs are reopened with pdftotext.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeMenuTest : public ::testing::Test {
protected:
    std::string OutputPath() const { return m_dir.File("out/merged.pdf"); }

    int RunMenu(const std::string& answers)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("out")));
        testsupport::WriteFile(m_dir.File("answers.json"), answers);
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS " + testsupport::TimedPdfhost() +
                                    " --appdata " + ShellQuote(m_dir.File("appdata")) + " --answers " +
                                    ShellQuote(m_dir.File("answers.json")) + " --menu TLVN:Kelvarine 2>" +
                                    ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    std::string Pdf(const std::string& prefix, int pages)
    {
        return WriteNumberedPdf(m_dir.File("in/" + prefix + ".pdf"), prefix, pages);
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    // A merge settings file ("*.qzm") of the job; its path.
    std::string WriteSettings(const std::string& name, const MergeCommand& job)
    {
        return WriteCabinetFile(m_dir.File(name), [&](host::ASCab cab) { job.SaveToCab(cab); });
    }

    // A job saving to the output path with inputs taking every page.
    MergeCommand Job(const std::vector<std::string>& inputs) const
    {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_strOutputFilePath = OutputPath().c_str();
        for (const std::string& input : inputs) {
            CCombineEntry entry;
            entry.m_strInputDocument = input.c_str();
            entry.m_nLastPage = -1;
            job.AddInputDocument(entry);
        }
        return job;
    }

    // The answers that load the settings file and press OK, then the rest.
    static std::string LoadAndMerge(const std::string& settings, const std::string& rest)
    {
        return "[{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1149}], \"button\": \"OK\"},"
               " {\"kind\": \"open\", \"paths\": [\"" + settings + "\"]}" + (rest.empty() ? "" : ", " + rest) + "]";
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

// Documents added in the picker's order, a file that is not a PDF refused
// once with its name, the output chosen with "Browse...", and the profile
// brings the output back at the next opening.
TEST_F(MergeMenuTest, AddedDocumentsMergeInOrderAndTheProfileKeepsTheOutput)
{
    const std::string b = Pdf("B", 2);
    const std::string a = Pdf("A", 3);
    const std::string bad = m_dir.File("in/notes.xyz");
    testsupport::WriteFile(bad, "not a document");
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + b + "\", \"" + bad + "\", \"" + a + "\"]},"
        " {\"kind\": \"note\", \"text\": \"do not allow merging of the following 1 document(s):\\n" + bad + "\\n\"},"
        " {\"kind\": \"save\", \"path\": \"" + OutputPath() + "\"},"
        " {\"kind\": \"note\", \"text\": \"5 page(s) from 2 input documents have been successfully merged.\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"B1", "B2", "A1", "A2", "A3"}));

    // The list lives only as long as the plug-in; the profile keeps the output.
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 143, \"button\": \"Cancel\"}]"), 1);
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Kelvarine\": cancelled: the merge documents dialog was cancelled\n"))
        << m_transcript;
    EXPECT_TRUE(Shows("  1176 \"Save output file as:\" check 1\n")) << m_transcript;
    EXPECT_TRUE(Shows("  1174 \"Save output file as:\" edit \"" + OutputPath() + "\"")) << m_transcript;
}

// Sorting is byte-wise; the output may not be one of the inputs; a settings
// file saved in one run loads the list in the next.
TEST_F(MergeMenuTest, SortRefusalsAndSettingsFiles)
{
    const std::string b10 = Pdf("B10", 1);
    const std::string b2 = Pdf("B2", 1);
    const std::string settings = m_dir.File("job.qzm");
    std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1027}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + b10 + "\", \"" + b2 + "\"]},"
        " {\"kind\": \"save\", \"path\": \"" + b2 + "\"},"
        " {\"kind\": \"messagebox\", \"text\": \"already exists\", \"button\": \"Yes\"},"
        " {\"kind\": \"messagebox\", \"text\": \"The output file " + b2 + " cannot be one of the input documents\","
        "  \"button\": \"OK\"},"
        " {\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1150}, {\"click\": 1148}],"
        "  \"button\": \"Cancel\"},"
        " {\"kind\": \"save\", \"path\": \"" + OutputPath() + "\"},"
        " {\"kind\": \"save\", \"path\": \"" + settings + "\"}]";
    const std::string b2Md5 = testsupport::Md5Sum(b2);
    // The dialog ends with Cancel: nothing merged.
    ASSERT_EQ(RunMenu(answers), 1) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("1141 \"Documents to Merge\" listview 2 rows")) << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(b2), b2Md5);

    answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1149}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + settings + "\"]},"
        " {\"kind\": \"note\", \"text\": \"2 page(s) from 2 input documents\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    // Sorted descending, byte-wise: "B2" comes before "B10".
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"B21", "B101"}));
}

// Six refused files are listed as four and a line of dots; documents added
// with a row selected go after it, in the picker's order; a folder chosen
// with a trailing separator shows its own name.
TEST_F(MergeMenuTest, RefusedFilesInsertionAfterTheSelectedRowAndAFolderEntry)
{
    const std::string p1 = Pdf("P1", 1);
    const std::string p2 = Pdf("P2", 1);
    const std::string q1 = Pdf("Q1", 1);
    const std::string q2 = Pdf("Q2", 1);
    std::string refused;
    std::string listed;
    for (int i = 1; i <= 6; ++i) {
        const std::string path = m_dir.File("in/r" + std::to_string(i) + ".xyz");
        testsupport::WriteFile(path, "not a document");
        refused += ", \"" + path + "\"";
        if (i <= 4)
            listed += path + "\\n";
    }
    WriteNumberedPdf(m_dir.File("folder/F.pdf"), "F", 1);
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"select\": 1141, \"item\": {\"index\": 0}}, {\"click\": 1142},"
        "   {\"click\": 1146}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + p1 + "\", \"" + p2 + "\"]},"
        " {\"kind\": \"open\", \"paths\": [\"" + q1 + "\"" + refused + ", \"" + q2 + "\"]},"
        " {\"kind\": \"note\", \"text\": \"do not allow merging of the following 6 document(s):\\n" + listed +
        ".........\\n\"},"
        " {\"kind\": \"folder\", \"path\": \"" + m_dir.File("folder/") + "\"},"
        " {\"kind\": \"dialog\", \"template\": 146, \"button\": \"OK\"},"
        " {\"kind\": \"save\", \"path\": \"" + OutputPath() + "\"},"
        " {\"kind\": \"note\", \"text\": \"5 page(s) from 5 input documents have been successfully merged.\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_FALSE(Shows("DEFAULT")) << m_transcript;
    EXPECT_TRUE(Shows("1141 \"Documents to Merge\" listview 5 rows [\"5 : Folder \\\"folder\\\"\"]")) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"P11", "Q11", "Q21", "P21", "F1"}));
}

// A settings file whose merge mode is neither append nor interleave opens
// with no operation chosen, and OK asks for one.
TEST_F(MergeMenuTest, AnUnknownMergeModeAsksForAnOperation)
{
    MergeCommand job = Job({Pdf("A", 1)});
    job.m_nMergeMode = 7;
    const std::string settings = WriteSettings("mode.qzm", job);
    RunMenu(LoadAndMerge(settings, "{\"kind\": \"messagebox\", \"text\": \"Please select a merge operation to "
                                   "perform.\", \"button\": \"OK\"},"
                                   " {\"kind\": \"dialog\", \"template\": 143, \"button\": \"Cancel\"}"));
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("  1145 \"Merge operation:\" combo \"\"")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

// The runs that merge nothing say why in an alert and in their status.
TEST_F(MergeMenuTest, RunsThatMergeNothingSayWhy)
{
    const std::string a = Pdf("A", 2);
    struct Case {
        const char* name;
        MergeCommand job;
        const char* alert;
        int status;
        const char* lastLine;
    };
    MergeCommand emptyName = Job({a, ""});
    MergeCommand noPage = Job({a});
    noPage.m_arrInputFiles[0].m_nStartPage = 5;
    noPage.m_arrInputFiles[0].m_nLastPage = 7;
    MergeCommand missing = Job({m_dir.File("in/gone.pdf")});
    const Case cases[] = {
        {"empty name", emptyName, "Input document name is empty.", 2,
         "\"TLVN:Kelvarine\": bad input: Input document name is empty."},
        {"no page in range", noPage,
         "An error occurred during document merging. Some input parameters may be invalid. Please verify input page "
         "numbers.",
         1, "\"TLVN:Kelvarine\": failed: "},
        {"missing input", missing, "Input document ", 1, "\"TLVN:Kelvarine\": failed: 1 of 1 inputs were left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings = WriteSettings("job.qzm", c.job);
        EXPECT_EQ(RunMenu(LoadAndMerge(settings, "")), c.status) << m_transcript;
        EXPECT_TRUE(Shows("note \"pdfhost\" \"" + std::string(c.alert))) << m_transcript;
        EXPECT_TRUE(Shows("pdfhost: " + std::string(c.lastLine))) << m_transcript;
        EXPECT_FALSE(testsupport::FileExists(OutputPath()));
    }
    EXPECT_TRUE(Shows(m_dir.File("in/gone.pdf") + " does not exist.")) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript), "pdfhost: \"TLVN:Kelvarine\": failed: 1 of 1 inputs were left out; the "
                                                "first: " + m_dir.File("in/gone.pdf") + ": it does not exist");
}

// A result the job does not save is shown in the viewer under the title
// "MergeResults 1", the first of the run; a saved one under its file name.
TEST_F(MergeMenuTest, AnUnsavedResultIsShownAsMergeResults1)
{
    MergeCommand job = Job({Pdf("A", 2), Pdf("B", 1)});
    job.m_bSaveToFile = false;
    EXPECT_EQ(RunMenu(LoadAndMerge(WriteSettings("job.qzm", job), "")), 0) << m_transcript;
    EXPECT_TRUE(Shows("VIEW \"MergeResults 1\" 3 page(s)\n")) << m_transcript;
    EXPECT_TRUE(Shows("3 page(s) from 2 input documents have been successfully merged.")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));

    job.m_bSaveToFile = true;
    EXPECT_EQ(RunMenu(LoadAndMerge(WriteSettings("job.qzm", job), "")), 0) << m_transcript;
    EXPECT_TRUE(Shows("VIEW \"merged.pdf\" 3 page(s)\n")) << m_transcript;
    EXPECT_FALSE(Shows("MergeResults")) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"A1", "A2", "B1"}));
}

// From the menu too: an output named after a converted input (report.txt
// into report.pdf) is there after the merge, and an input left out (its
// password wrong) makes the run end as not all done, counted in the last
// line, while the closing note counts what was merged.
TEST_F(MergeMenuTest, TheOutputOfAConvertedInputStaysAndInputsLeftOutAreCounted)
{
    const std::string a = Pdf("A", 2);
    const std::string text = m_dir.File("in/report.txt");
    testsupport::WriteFile(text, "Report text\n");
    const std::string locked = m_dir.File("in/locked.pdf");
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(Pdf("L", 1)) + " " + ShellQuote(locked));
    MergeCommand job = Job({a, text, locked});
    const std::string output = m_dir.File("in/report.pdf");
    job.m_strOutputFilePath = output.c_str();
    const std::string settings = WriteSettings("job.qzm", job);
    const std::string wrong = "{\"kind\": \"password\", \"value\": \"wrong\"}";
    EXPECT_EQ(RunMenu(LoadAndMerge(settings, wrong + ", " + wrong + ", " + wrong)), 1) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(output), (Texts{"A1", "A2", "Report text"})) << m_transcript;
    EXPECT_TRUE(Shows("Input document " + locked + " cannot be merged: the password given is wrong.")) << m_transcript;
    EXPECT_TRUE(Shows("3 page(s) from 2 input documents have been successfully merged.")) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript), "pdfhost: \"TLVN:Kelvarine\": failed: 1 of 3 inputs were left out; the "
                                                "first: " + locked + ": the password given is wrong");
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("in/report_1.pdf")));
}

// A cancel while the only input's pages are copied leaves a document
// without pages: nothing is written, and the alert and status say it was
// cancelled. The progress display is answered as the transcript shows it:
// dialog 0.
TEST_F(MergeMenuTest, ACancelBeforeAnyPageIsMergedWritesNothing)
{
    const std::string settings = WriteSettings("job.qzm", Job({Pdf("L", 300)}));
    EXPECT_EQ(RunMenu(LoadAndMerge(settings, "{\"kind\": \"dialog\", \"template\": 0, \"button\": "
                                             "\"Cancel\", \"after\": 30}")),
              1)
        << m_transcript;
    EXPECT_TRUE(Shows("OPEN dialog 0 \"Progress\" modeless\n")) << m_transcript;
    EXPECT_TRUE(Shows("ANSWER dialog 0 \"Progress\" updates=30\n")) << m_transcript;
    EXPECT_TRUE(Shows("note \"pdfhost\" \"The following errors occured while merging documents:\\n"
                      "Processing has been canceled by user.")) << m_transcript;
    EXPECT_FALSE(Shows("Output document does not contain any pages.")) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN:Kelvarine\": cancelled: Processing has been canceled by user.")
        << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

// A folder that holds the output is merged again without it: the second
// run gives the document the first gave.
TEST_F(MergeMenuTest, AFolderHoldingTheOutputIsMergedWithoutIt)
{
    WriteNumberedPdf(m_dir.File("out/a.pdf"), "A", 2);
    const std::string settings = WriteSettings("job.qzm", Job({m_dir.File("out")}));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunMenu(LoadAndMerge(settings, "{\"kind\": \"note\", \"text\": \"2 page(s) from 1 input "
                                                 "documents\"}")),
                  0)
            << m_transcript;
        EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"A1", "A2"}));
    }
}
