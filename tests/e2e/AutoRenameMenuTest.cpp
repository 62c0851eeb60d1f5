// Renaming PDF files from their content, as a person does it: pdfhost
// --menu TLVN:MorvantisAutoRename with the naming settings of the last run
// ("AutoRenameFiles.cfg"), the files picked, the proposed names reviewed and
// the report read. The names are checked on disk.
#include <dirent.h>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "TestSupport.h"

namespace {

// Runs the rename command end to end: each test puts files into the "in" folder of its temporary
// directory, writes the settings, runs pdfhost with scripted dialog answers, and compares the file
// names left on disk. The fixture's helpers share m_dir and m_transcript; a run fills the
// transcript and Shows searches it, so Shows has meaning only after a run. WriteSettings has to
// come before the run that reads the settings. FilesIn returns a set, so the order in which the
// directory lists its entries does not matter.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    // A folder that cannot be opened gives the same empty set as an empty folder.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // readdir also returns the folder itself and its parent; with them in the set no
            // folder would ever compare as empty.
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

class AutoRenameMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test body, so both folders exist by the time settings and inputs
        // are written into them.
        testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("appdata/Tolvane/Morvantis")) +
                                " " + testsupport::ShellQuote(Inputs()));
    }
    std::string Inputs() const { return m_dir.File("in"); }
    // The naming settings of the last run: the text of the top strip of the
    // first page, optionally moved into an output folder.
    void WriteSettings(double right, double bottom, const std::string& outputFolder = "")
    {
        // The output folder alone decides about moving: empty writes false, anything else true.
        // The text is joined without JSON escaping, so the folder must hold no quote or backslash.
        // MovingWithoutAChosenFolderIsRefused searches for the exact spelling of the MoveOnSuccess
        // entry, so its spacing must stay.
        testsupport::WriteFile(
            m_dir.File("appdata/Tolvane/Morvantis/AutoRenameFiles.cfg"),
            "{\"MoveOnSuccess\": " + std::string(outputFolder.empty() ? "false" : "true") +
                ", \"NamePart0\": {\"FileConstructionMode\": 4, \"PageRectLeft\": 0.0, \"PageRectRight\": " +
                std::to_string(right) + ", \"PageRectTop\": 0.0, \"PageRectBottom\": " + std::to_string(bottom) +
                "}, \"OutputFolder\": \"" + outputFolder + "\"}");
    }
    // Picks the files, applies the review after the steps (JSON) with its
    // button named as the dialog shows it ("Apply"), opens the report.
    int Run(const std::vector<std::string>& names, const std::string& reviewSteps = "[]")
    {
        // Builds the inside of a JSON list: a.pdf and b.pdf become two quoted full paths with a
        // comma between. The order of names is also the row order in the review grid, which the
        // edit steps rely on.
        std::string paths;
        for (const std::string& name : names)
            paths += (paths.empty() ? "\"" : ", \"") + Inputs() + "/" + name + "\"";
        // The answers follow the order in which the command asks. reviewSteps must be a complete
        // JSON array, "[]" leaving the proposed names alone. Yes to the log question brings up the
        // report, whose text the tests then look for in the transcript.
        const std::string answers =
            "[{\"kind\": \"dialog\", \"template\": 207, \"button\": \"OK\"},"
            " {\"kind\": \"dialog\", \"template\": 210, \"steps\": [{\"click\": 1251}], \"button\": \"OK\"},"
            " {\"kind\": \"open\", \"paths\": [" + paths + "]},"
            " {\"kind\": \"dialog\", \"template\": 211, \"steps\": " + reviewSteps + ", \"button\": \"Apply\"},"
            " {\"kind\": \"question\", \"text\": \"processing log\", \"button\": \"Yes\"},"
            " {\"kind\": \"dialog\", \"template\": 215, \"button\": \"OK\"}]";
        // The two empty strings are the files and options arguments; the input files come from the
        // "open" answer instead. The tests expect 0 when every file was renamed and 1 when at
        // least one was skipped or failed.
        return RunPdfhostMenu(m_dir, answers, "TLVN:MorvantisAutoRename", "", "", m_transcript);
    }
    // A plain substring search. Dialog texts stand escaped in the transcript, so expectations
    // spell their line ends as \\r\\n, while a single \n matches a real line end.
    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

TEST_F(AutoRenameMenuTest, NamesFromPageTextAfterReviewWithClashesEditsAndUnchangedNames)
{
    testsupport::PdfFactory({}).AddPage("Invoice 4711").Write(Inputs() + "/scan1.pdf");
    // The same text as scan1, so both files ask for one name and the second has to get a suffix.
    testsupport::PdfFactory({}).AddPage("Invoice 4711").Write(Inputs() + "/scan2.pdf");
    testsupport::PdfFactory({}).AddPage("Memo").Write(Inputs() + "/Memo.pdf");
    testsupport::PdfFactory({}).AddPage("Receipt").Write(Inputs() + "/scan3.pdf");
    testsupport::PdfFactory({}).AddPage("Order 5").Write(Inputs() + "/scan4.pdf");
    WriteSettings(612, 100);

    // Row 4 (scan3) is edited to spaces only: skipped, so the run did not
    // rename every file. Row 5 (scan4) is given another name (its extension
    // and the character no file name may hold are mended).
    ASSERT_EQ(Run({"scan1.pdf", "scan2.pdf", "Memo.pdf", "scan3.pdf", "scan4.pdf"},
                  "[{\"edit\": 1332, \"cell\": [4, 1], \"value\": \"   \"},"
                  " {\"edit\": 1332, \"cell\": [5, 1], \"value\": \"Order: 5.txt\"}]"),
              1)
        << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:MorvantisAutoRename\": failed: 1 of 5 file(s) could not be renamed: " +
                      Inputs() + "/scan3.pdf has been skipped - no valid output filename specified\n"))
        << m_transcript;
    // The script presses the button by its label "Apply", yet the transcript records the answer as
    // OK.
    EXPECT_TRUE(Shows("ANSWER dialog 211 \"Review and Confirm New Filenames - 5 record(s)\" -> OK\n  1332 \"Results\" grid "))
        << m_transcript;
    // Rows count from 1 in the order picked, with the source path in column 0 and the proposed
    // name in column 1; this is why cell [4, 1] above is the new name of scan3.
    EXPECT_TRUE(Shows("1: [\"" + Inputs() + "/scan1.pdf\", \"Invoice 4711.pdf\"]")) << m_transcript;
    EXPECT_TRUE(Shows("3: [\"" + Inputs() + "/Memo.pdf\", \"Memo.pdf\"]")) << m_transcript;
    // scan2 became "Invoice 4711_1.pdf". The typed "Order: 5.txt" lost its colon to an underscore
    // and its .txt to .pdf.
    EXPECT_EQ(FilesIn(Inputs()), (std::set<std::string>{"Invoice 4711.pdf", "Invoice 4711_1.pdf", "Memo.pdf",
                                                         "scan3.pdf", "Order_ 5.pdf"}))
        << m_transcript;
    // Memo.pdf counts as renamed although its name stayed the same: 5 picked less 1 skipped gives
    // 4.
    EXPECT_TRUE(Shows("4 file(s) out of 5 have been renamed.\\n1 document(s) have been skipped or failed.")) << m_transcript;
    // The three counts add up to the total, 4 + 1 + 0 = 5, and both lists number their entries
    // from 0.
    EXPECT_TRUE(Shows("Total number of input files selected: 5\\r\\nNumber of files renamed: 4\\r\\n"
                      "Number of files skipped (no valid filename generated): 1\\r\\n"
                      "Number of files failed (files may be locked by another application): 0\\r\\n\\r\\n"
                      "List of files that were skipped or failed to be renamed:\\r\\n\\r\\n0. " +
                      Inputs() + "/scan3.pdf has been skipped - no valid output filename specified\\r\\n\\r\\n\\r\\n"
                                 "List of files that have been renamed:\\r\\n\\r\\n0. " +
                      Inputs() + "/scan1.pdf has been renamed to " + Inputs() + "/Invoice 4711.pdf\\r\\n1. "))
        << m_transcript;
    // The closing quote right after the end line shows that the report text stops there.
    EXPECT_TRUE(Shows("\\r\\n---------------------- END OF REPORT ----------------------\"")) << m_transcript;
}

// Files whose pages give no name are left as they are, as the review
// showed them (on red), and the run says it did not rename them; a file
// that did not open (its password not given, no PDF at all) says why.
TEST_F(AutoRenameMenuTest, FilesSkippedForWantOfANameFailTheRun)
{
    testsupport::PdfFactory({}).AddPage("Memo").Write(Inputs() + "/a.pdf");
    // A page holding just a space yields no usable name.
    testsupport::PdfFactory({}).AddPage(" ").Write(Inputs() + "/b.pdf");
    testsupport::PdfFactory({}).AddPage(" ").Write(Inputs() + "/c.pdf");
    testsupport::PdfFactory({}).AddPage("Locked").Write(Inputs() + "/open.pdf");
    // The unprotected source is removed once the encrypted copy exists, so the folder holds
    // exactly the five files picked. Run scripts no answer that gives a password.
    testsupport::RunCommand("qpdf --encrypt user owner 256 -- " + testsupport::ShellQuote(Inputs() + "/open.pdf") +
                            " " + testsupport::ShellQuote(Inputs() + "/d.pdf") + " && rm " +
                            testsupport::ShellQuote(Inputs() + "/open.pdf"));
    testsupport::WriteFile(Inputs() + "/e.pdf", "Memo, not a PDF file");
    // Taken before the run, to show later that a skipped file keeps its content as well as its
    // name.
    const std::string md5 = testsupport::Md5Sum(Inputs() + "/b.pdf");
    WriteSettings(612, 100);
    EXPECT_EQ(Run({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}), 1) << m_transcript;
    EXPECT_EQ(FilesIn(Inputs()), (std::set<std::string>{"Memo.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}))
        << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(Inputs() + "/b.pdf"), md5);
    EXPECT_TRUE(Shows("1 file(s) out of 5 have been renamed.\\n4 document(s) have been skipped or failed.")) << m_transcript;
    // The line ends right after b.pdf: the status line gives the reason for the first of the four
    // files, and the report lists the others.
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:MorvantisAutoRename\": failed: 4 of 5 file(s) could not be renamed: " +
                      Inputs() + "/b.pdf has been skipped - no valid output filename specified\n"))
        << m_transcript;
    // Entries count from 0 in the order picked, so b, c, d and e are 0 to 3. The check is split in
    // two, which leaves the text between the reason and the repeated path open.
    EXPECT_TRUE(Shows("2. " + Inputs() + "/d.pdf has been skipped - it cannot be opened: ")) << m_transcript;
    EXPECT_TRUE(Shows(Inputs() + "/d.pdf: no password was given\\r\\n3. " + Inputs() +
                      "/e.pdf has been skipped - it cannot be opened: it is not a PDF file\\r\\n"))
        << m_transcript;
}

TEST_F(AutoRenameMenuTest, MovedFilesLandInTheOutputFolderEvenUnderTheirOwnName)
{
    testsupport::PdfFactory({}).AddPage("Memo").Write(Inputs() + "/Memo.pdf");
    testsupport::PdfFactory({}).AddPage("Letter").Write(Inputs() + "/a.pdf");
    const std::string out = m_dir.File("out");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(out));
    // Occupies the name a.pdf will ask for; the content "taken" later proves that this file was
    // not overwritten.
    testsupport::WriteFile(out + "/Letter.pdf", "taken");
    WriteSettings(612, 100, out);
    ASSERT_EQ(Run({"Memo.pdf", "a.pdf"}), 0) << m_transcript;
    // The inputs must be gone from here, so the files were moved and not copied.
    EXPECT_TRUE(FilesIn(Inputs()).empty()) << m_transcript;
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Memo.pdf", "Letter.pdf", "Letter_1.pdf"})) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(out + "/Letter.pdf"), "taken");
}

// Moving renamed files needs a folder the person chose: OK is refused
// without one, and nothing moves.
TEST_F(AutoRenameMenuTest, MovingWithoutAChosenFolderIsRefused)
{
    testsupport::PdfFactory({}).AddPage("Memo").Write(Inputs() + "/a.pdf");
    const std::string md5 = testsupport::Md5Sum(Inputs() + "/a.pdf");
    WriteSettings(612, 100);
    // The settings ask for moving, with no folder.
    const std::string settings = m_dir.File("appdata/Tolvane/Morvantis/AutoRenameFiles.cfg");
    std::string text = testsupport::ReadFile(settings);
    // WriteSettings ties an empty folder to false, so the flag is switched afterwards. 22 is the
    // length of the searched text: 15 for the quoted key, 2 for the colon and space, 5 for false.
    // If the text were not found, replace would throw.
    text.replace(text.find("\"MoveOnSuccess\": false"), 22, "\"MoveOnSuccess\": true");
    testsupport::WriteFile(settings, text);
    // Run does not fit here, since its answers go on past the first dialog. After the message the
    // same dialog 207 comes back, and Cancel is the way out.
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 207, \"button\": \"OK\"},"
        " {\"kind\": \"messagebox\", \"text\": \"Please select the folder to move successfully renamed files to\","
        "  \"button\": \"OK\"},"
        " {\"kind\": \"dialog\", \"template\": 207, \"button\": \"Cancel\"}]";
    RunPdfhostMenu(m_dir, answers, "TLVN:MorvantisAutoRename", "", "", m_transcript);
    EXPECT_EQ(m_transcript.find("UNUSED"), std::string::npos) << m_transcript;
    // Dialog 210 follows 207 in a normal run, so its absence shows that the command went no
    // further.
    EXPECT_EQ(m_transcript.find("OPEN dialog 210"), std::string::npos) << m_transcript;
    EXPECT_EQ(FilesIn(Inputs()), (std::set<std::string>{"a.pdf"}));
    EXPECT_EQ(testsupport::Md5Sum(Inputs() + "/a.pdf"), md5);
}

// A move that fails leaves the file where it was, and the run says so in
// its report and its status.
TEST_F(AutoRenameMenuTest, AFailedMoveIsReportedAndTheFileStays)
{
    testsupport::PdfFactory({}).AddPage("Memo").Write(Inputs() + "/a.pdf");
    const std::string blocker = m_dir.File("blocker");
    // A regular file cannot contain entries, so moving to a path below it fails whatever
    // permissions the test runs with.
    testsupport::WriteFile(blocker, "a file where the folder should be");
    WriteSettings(612, 100, blocker);
    EXPECT_EQ(Run({"a.pdf"}), 1) << m_transcript;
    EXPECT_EQ(FilesIn(Inputs()), (std::set<std::string>{"a.pdf"}));
    // Counted as failed and not as skipped, because the page did give a valid name.
    EXPECT_TRUE(Shows("Number of files failed (files may be locked by another application): 1")) << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:MorvantisAutoRename\": failed: 1 of 1 file(s) could not be renamed: " + Inputs() +
                      "/a.pdf failed to be renamed to " + blocker + "/Memo.pdf\n"))
        << m_transcript;
}

TEST_F(AutoRenameMenuTest, FixtureCopiesRenamedFromTheirTitlePages)
{
    const std::string fixtures = testsupport::FixturesDir();
    if (fixtures.empty())
        GTEST_SKIP() << "fixtures are not available";
    // Works on copies, since renaming the fixtures themselves would take them away from later
    // runs.
    testsupport::RunCommand("cp " + testsupport::ShellQuote(fixtures + "/outlines/samplefiles__mistitled_outlines_example.pdf") +
                            " " + testsupport::ShellQuote(Inputs() + "/a.pdf") + " && cp " +
                            testsupport::ShellQuote(fixtures + "/large/samplefiles__GeoTopo-komprimiert.pdf") + " " +
                            testsupport::ShellQuote(Inputs() + "/b.pdf"));
    // The strip reaches further down than the 100 used by the other tests.
    WriteSettings(612, 150);
    ASSERT_EQ(Run({"a.pdf", "b.pdf"}), 0) << m_transcript;
    EXPECT_EQ(FilesIn(Inputs()),
              (std::set<std::string>{"Contents.pdf", "Einführung in die_Geometrie und Topologie.pdf"}))
        << m_transcript;
    // The page count shows that the whole document sits under the new name.
    EXPECT_EQ(testsupport::PdfPageCount(Inputs() + "/Einführung in die_Geometrie und Topologie.pdf"), 117);
}
