// The merges that make many outputs, as a person starts them from the menu:
// pdfhost --menu TLVN:KelvarineFromFolders, TLVN:KelvarineSimilar and
// TLVN:KelvarineControl with answers files that fill their dialogs. Outputs
// are reopened with pdftotext and qpdf.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "MenuRun.h"
#include "MergeByNameSettings.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeByNameMenuTest : public ::testing::Test {
protected:
    std::string Path(const std::string& relative) const { return m_dir.File(relative); }

    // A document whose pages show "<prefix>1" .. "<prefix>n".
    std::string Pdf(const std::string& relative, const std::string& prefix, int pages)
    {
        return testsupport::PdfFactory::WriteNumbered(Path(relative), prefix, pages);
    }

    int Run(const std::string& item, const std::string& answers)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(Path("Out")));
        return RunPdfhostMenu(m_dir, answers, item, "", "", m_transcript);
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }
    static Texts Pages(const std::string& path) { return testsupport::PdfPageTexts(path); }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

// The folders dialog refuses "Add File..." before a folder and a difference
// above 64; the accepted settings merge each file of the first folder with
// its closest name and the single file, with bookmarks; a settings file
// saved on the way brings the inputs back in a later run.
TEST_F(MergeByNameMenuTest, FoldersMergeByClosestNamesAndSettingsFilesRoundTrip)
{
    Pdf("A/B2.pdf", "B2-", 1);
    Pdf("A/B10.pdf", "B10-", 1);
    Pdf("A/Z.pdf", "Z-", 1);
    Pdf("B/B2 signed.pdf", "B2s-", 1);
    Pdf("B/B10 signed.pdf", "B10s-", 1);
    const std::string cover = Pdf("cover.pdf", "Cover-", 1);
    const std::string settings = Path("folders.mfmf");
    std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 193, \"values\": {\"1323\": \"65\"},"
        "  \"steps\": [{\"click\": 1315}, {\"click\": 1142}, {\"click\": 1142}, {\"click\": 1315},"
        "             {\"click\": 1009}, {\"click\": 1278}], \"button\": \"OK\"},"
        " {\"kind\": \"messagebox\", \"text\": \"The first input entry should be a folder. Press \\\"Add Folder\\\"\"},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("A") + "\"},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("B") + "\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + cover + "\"]},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("Out") + "\"},"
        " {\"kind\": \"dialog\", \"template\": 195, \"values\": {\"1321\": true}, \"button\": \"OK\"},"
        " {\"kind\": \"note\", \"text\": \"out of a valid range 0...64\"},"
        " {\"kind\": \"dialog\", \"template\": 193, \"values\": {\"1323\": \"7\"}, \"steps\": [{\"click\": 1316}],"
        "  \"button\": \"OK\"},"
        " {\"kind\": \"save\", \"path\": \"" + settings + "\"},"
        " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    ASSERT_EQ(Run("TLVN:KelvarineFromFolders", answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("1033 \"Output folder:\" edit \"" + Path("Out") + "/\"")) << m_transcript;

    EXPECT_EQ(Pages(Path("Out/B2.pdf")), (Texts{"B2-1", "B2s-1", "Cover-1"}));
    EXPECT_EQ(Pages(Path("Out/B10.pdf")), (Texts{"B10-1", "B10s-1", "Cover-1"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/B2.pdf")),
              (Texts{"B2.pdf -> 1", "B2 signed.pdf -> 2", "cover.pdf -> 3"}));
    // Nothing of B is within 7 characters of Z: merged without it and
    // listed among the problems.
    EXPECT_EQ(Pages(Path("Out/Z.pdf")), (Texts{"Z-1", "Cover-1"}));
    EXPECT_TRUE(Shows("3 output document(s) have been successfully merged.")) << m_transcript;

    // Next run: a changed number and "Remove All", then the settings file
    // brings back its inputs and number.
    answers =
        "[{\"kind\": \"dialog\", \"template\": 193, \"values\": {\"1323\": \"3\"},"
        "  \"steps\": [{\"click\": 1308}, {\"click\": 1149}], \"button\": \"Cancel\"},"
        " {\"kind\": \"question\", \"text\": \"clear all input folder selection\", \"button\": \"Yes\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + settings + "\"]}]";
    ASSERT_EQ(Run("TLVN:KelvarineFromFolders", answers), 1) << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:KelvarineFromFolders\": cancelled: the merge settings dialog was cancelled"))
        << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("1141 \"Input Folders / Files\" listview 3 rows")) << m_transcript;
    EXPECT_TRUE(Shows("1323 \"Maximum allowed difference between two filenames (in characters):\" edit \"7\"")) << m_transcript;
}

// Settings whose first folder is gone make a run that cannot start: it
// says why in its results and status and writes nothing, not even its
// cover page.
TEST_F(MergeByNameMenuTest, AFolderMergeWhoseFirstFolderIsGoneWritesNothing)
{
    Pdf("B/x.pdf", "X", 1);
    const std::string settingsFile = Path("gone.mfmf");
    {
        testsupport::InProcessHost host(&PlugInMain);
        ASSERT_TRUE(host.IsLoaded()) << host.Reason();
        CMergeByNameSettings settings;
        settings.m_arrInputFolders.Add(Path("Gone").c_str());
        settings.m_arrInputFolders.Add(Path("B").c_str());
        settings.m_FilenameSettings.m_strOutPutFolder = (Path("Out") + "/").c_str();
        ASSERT_TRUE(settings.SaveToFile(settingsFile.c_str()));
    }
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 193, \"steps\": [{\"click\": 1149}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + settingsFile + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    EXPECT_EQ(Run("TLVN:KelvarineFromFolders", answers), 2) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:KelvarineFromFolders\": bad input: The first input folder " + Path("Gone") +
                      " does not exist.\n"))
        << m_transcript;
    EXPECT_TRUE(testsupport::FileNames(Path("Out")).empty());
}

// The similar-names dialog refuses 0 characters; the accepted run groups by
// the first four characters ignoring case, keeps an existing output and
// adds bookmarks as its output options say.
TEST_F(MergeByNameMenuTest, SimilarNamesGroupTheirFiles)
{
    Pdf("S1/Inv1001_a.pdf", "1a-", 1);
    Pdf("S1/Inv2001.pdf", "2-", 1);
    Pdf("S1/Ab.pdf", "Ab-", 1);
    Pdf("S2/inv1001_b.pdf", "1b-", 2);
    Pdf("S2/Abc.pdf", "Abc-", 1);
    Pdf("Out/Ab.pdf", "Old-", 1);
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 199, \"values\": {\"1323\": \"0\"},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1142}, {\"click\": 1009}, {\"click\": 1278}],"
        "  \"button\": \"OK\"},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("S1") + "\"},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("S2") + "\"},"
        " {\"kind\": \"folder\", \"path\": \"" + Path("Out") + "\"},"
        " {\"kind\": \"dialog\", \"template\": 195, \"values\": {\"1312\": false, \"1321\": true}, \"button\": \"OK\"},"
        " {\"kind\": \"note\", \"text\": \"should be between 1..128\"},"
        " {\"kind\": \"dialog\", \"template\": 199, \"values\": {\"1323\": \"4\"}, \"button\": \"OK\"},"
        " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    ASSERT_EQ(Run("TLVN:KelvarineSimilar", answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;

    EXPECT_EQ(Pages(Path("Out/Ab.pdf")), (Texts{"Old-1"}));
    EXPECT_EQ(Pages(Path("Out/Ab (1).pdf")), (Texts{"Ab-1", "Abc-1"}));
    EXPECT_EQ(Pages(Path("Out/Inv1001_a.pdf")), (Texts{"1a-1", "1b-1", "1b-2"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Inv1001_a.pdf")),
              (Texts{"Inv1001_a.pdf -> 1", "inv1001_b.pdf -> 2"}));
    EXPECT_EQ(Pages(Path("Out/Inv2001.pdf")), (Texts{"2-1"}));
    EXPECT_TRUE(Shows("3 output document(s) have been successfully merged.")) << m_transcript;
    EXPECT_TRUE(testsupport::FileExists(Path("Out/ReportFile.htm")));
}

// The control-file dialog needs a file; the chosen file is previewed one
// line per line and its jobs run; a file without jobs is refused.
TEST_F(MergeByNameMenuTest, ControlFileJobsRunFromTheDialog)
{
    Pdf("In/A.pdf", "A", 3);
    Pdf("In/b.pdf", "B", 2);
    const std::string control = Path("jobs/control.txt");
    testsupport::RunCommand("mkdir -p " + ShellQuote(Path("jobs")));
    testsupport::WriteFile(control, "outputfolder=" + Path("Out") + "\ninputfolder=" + Path("In") +
                                        "\nA,b,>Both.pdf\npagerange=2-3,bookmark=first part,A.pdf,>Part.pdf\n");
    std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 200, \"button\": \"OK\"},"
        " {\"kind\": \"note\", \"text\": \"Please select control file to run.\"},"
        " {\"kind\": \"dialog\", \"template\": 200, \"steps\": [{\"click\": 1356}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + control + "\"]},"
        " {\"kind\": \"question\", \"text\": \"Operation has been completed.\", \"button\": \"No\"}]";
    ASSERT_EQ(Run("TLVN:KelvarineControl", answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("1357 \"No file selected\" static \"" + control + "\"")) << m_transcript;
    EXPECT_TRUE(Shows("\\r\\nA,b,>Both.pdf\\r\\npagerange=")) << m_transcript;
    EXPECT_EQ(Pages(Path("Out/Both.pdf")), (Texts{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Both.pdf")), (Texts{"A -> 1", "b -> 4"}));
    EXPECT_EQ(Pages(Path("Out/Part.pdf")), (Texts{"A2", "A3"}));
    // Values keep their case as written.
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Part.pdf")), (Texts{"first part -> 1"}));
    EXPECT_TRUE(testsupport::FileExists(Path("Out/ReportFile.htm")));

    testsupport::WriteFile(control, "title=Nothing\n");
    answers =
        "[{\"kind\": \"dialog\", \"template\": 200, \"steps\": [{\"click\": 1356}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + control + "\"]},"
        " {\"kind\": \"note\", \"text\": \"Error loading control file. Please check file format.\"}]";
    ASSERT_EQ(Run("TLVN:KelvarineControl", answers), 2) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("bad input: Error loading control file. Please check file format: " + control + "\n"))
        << m_transcript;
}
