// The three batch-style merges as batch commands through pdfhost --batch:
// jobs of a control file, files of several folders matched by name, and
// files grouped by similar names; outputs reopened by qpdf, pdftotext and
// pdfinfo, reports read back.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HTMLReportFile.h"
#include "InProcessHost.h"
#include "MenuRun.h"
#include "MergeByNameSettings.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "ScopedEnv.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeJobsBatchTest : public ::testing::Test {
protected:
    std::string Path(const std::string& relative) const { return m_dir.File(relative); }

    // A document at the relative path whose pages show "<prefix>1" ..
    // "<prefix>n".
    std::string Pdf(const std::string& relative, const std::string& prefix, int pages)
    {
        return testsupport::PdfFactory::WriteNumbered(Path(relative), prefix, pages);
    }

    // A parameters cabinet filled by the writer (through an in-process host).
    std::string WriteParams(const std::function<void(host::ASCab)>& fill)
    {
        return WriteCabinetFile(m_dir.File("params.cab"), fill);
    }

    int Run(const std::string& command, const std::string& params)
    {
        return testsupport::RunPdfhostBatch(command, params, "", m_dir.Path(), "", m_transcript);
    }

    int RunControlFile(const std::string& text)
    {
        const std::string control = Path("jobs/control.csv");
        testsupport::RunCommand("mkdir -p " + ShellQuote(Path("jobs")));
        testsupport::WriteFile(control, text);
        return Run("TLVN_Morvantis_MergeFromControlFile",
                   WriteParams([&](host::ASCab cab) { PutCabText("Path", cab, control.c_str()); }));
    }

    int RunByName(const std::string& command, const CMergeByNameSettings& settings)
    {
        return Run(command, WriteParams([&](host::ASCab cab) { settings.SaveToCab(cab); }));
    }

    // Merge-by-name settings over the folders A and B, into Out.
    CMergeByNameSettings FoldersAAndB() const
    {
        CMergeByNameSettings settings;
        settings.m_arrInputFolders.Add(Path("A").c_str());
        settings.m_arrInputFolders.Add(Path("B").c_str());
        settings.m_FilenameSettings.m_strOutPutFolder = (Path("Out") + "/").c_str();
        return settings;
    }

    bool InTranscript(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    static Texts Pages(const std::string& path) { return testsupport::PdfPageTexts(path); }
    static std::string Info(const std::string& path)
    {
        return testsupport::RunCommand("pdfinfo " + ShellQuote(path) + " 2>&1");
    }
    static std::string Escaped(const std::string& text)
    {
        return CHTMLReportFile::Escape(text.c_str()).GetString();
    }
    static bool Contains(const std::string& text, const std::string& part) { return testsupport::Contains(text, part); }

    testsupport::TempDir m_dir;
    // The documents folder pdfhost inherits.
    ScopedEnv m_documents{"XDG_DOCUMENTS_DIR", m_dir.File("documents")};
    std::string m_transcript;
};

// ---- control files ----

TEST_F(MergeJobsBatchTest, ControlFileJobsGiveTheirOutputsRangesBookmarksAndProperties)
{
    Pdf("In/A.pdf", "A", 3);
    Pdf("In/b.pdf", "B", 2);
    Pdf("Out/Both.pdf", "Old", 1);
    const std::string control = "outputfolder=" + Path("Out") + "\n" +
                                "inputfolder=" + Path("In") + "\n" +
                                "A,b,>Both.pdf\n"
                                "pagerange=2-3,bookmark=first part,A.pdf,b.pdf,>Parts.pdf\n"
                                "\n"
                                "title=Annual report,A.pdf\n"
                                "password=SeCret,\"b\",>\"Locked, final.pdf\"\n"
                                "Missing.pdf,b.pdf,>Gap.pdf\n";
    // Every job merged, but one without an input it names: not all the work.
    ASSERT_EQ(RunControlFile(control), 1) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN_Morvantis_MergeFromControlFile\": failed: 0 of 1 runs done; the first failure: the "
              "run: 1 of 7 inputs were left out; the first: " +
                  Path("In/Missing.pdf") + ": it does not exist");

    // The first line is a declaration, not a header; overwriting is off, so
    // the existing Both.pdf stays and the job writes Both (1).pdf.
    EXPECT_EQ(Pages(Path("Out/Both.pdf")), (Texts{"Old1"}));
    EXPECT_EQ(Pages(Path("Out/Both (1).pdf")), (Texts{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Both (1).pdf")), (Texts{"A -> 1", "b -> 4"}));
    EXPECT_EQ(Pages(Path("Out/Parts.pdf")), (Texts{"A2", "A3", "B1", "B2"}));
    // Declared values keep their case: bookmark, password and title.
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Parts.pdf")), (Texts{"first part -> 1", "b -> 3"}));
    // The title line sets the title of later jobs and makes no job itself.
    EXPECT_FALSE(Contains(Info(Path("Out/Parts.pdf")), "Annual"));
    const std::string locked = Path("Out/Locked, final.pdf");
    EXPECT_TRUE(testsupport::IsEncrypted(locked, "SeCret"));
    EXPECT_EQ(testsupport::PdfPageTexts(locked, "secret"), Texts{});
    EXPECT_EQ(testsupport::PdfPageTexts(locked, "SeCret"), (Texts{"B1", "B2"}));
    EXPECT_TRUE(Contains(testsupport::RunCommand("pdfinfo -upw SeCret " + ShellQuote(locked)), "Annual report"));
    // The job with a missing input is reported and merges what is there.
    EXPECT_EQ(Pages(Path("Out/Gap.pdf")), (Texts{"B1", "B2"}));

    const std::string report = testsupport::ReadFile(Path("Out/ReportFile.htm"));
    for (const char* output : {"1. Output file: ", "2. Output file: ", "3. Output file: ", "4. Output file: "})
        EXPECT_TRUE(Contains(report, output)) << output;
    EXPECT_TRUE(Contains(report, Escaped("Document doest not exist: " + Path("In/Missing.pdf")))) << report;
    EXPECT_TRUE(Contains(report, Escaped("Document has been merged successfully: " + Path("Out/Both (1).pdf"))));
    EXPECT_TRUE(Contains(report, Escaped("Input document " + Path("In/Missing.pdf") + " does not exist.")));
    EXPECT_TRUE(Contains(report, "4 out of 4 file(s) have been merged succesfully.")) << report;
    EXPECT_TRUE(InTranscript("Missing.pdf")) << m_transcript;
}

TEST_F(MergeJobsBatchTest, ControlFileLinesBeforeAnyOutputFolderWriteIntoTheDocumentsFolder)
{
    Pdf("jobs/A.pdf", "A", 1);
    Pdf("jobs/sub/b.pdf", "B", 1);
    ASSERT_EQ(RunControlFile("A,sub/b\n"), 0) << m_transcript;
    // Relative inputs are taken from the control file's folder.
    EXPECT_EQ(Pages(Path("documents/A.pdf")), (Texts{"A1", "B1"}));
    EXPECT_TRUE(testsupport::FileExists(Path("documents/ReportFile.htm")));
}

// Page numbers below 1, or beyond the document, make a range that holds no
// page: the input adds nothing and says so with the pages as they were
// asked; it never stands for all pages.
TEST_F(MergeJobsBatchTest, ControlFileRangeOutsideTheDocumentTakesNoPage)
{
    Pdf("In/A.pdf", "A", 3);
    Pdf("In/b.pdf", "B", 2);
    const std::string control = "outputfolder=" + Path("Out") + "\ninputfolder=" + Path("In") +
                                "\npagerange=0-5,A,b,>Both.pdf\npagerange=0-2,A,>Only.pdf\npagerange=7-8,A,>Far.pdf\n";
    EXPECT_EQ(RunControlFile(control), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("Out/Both.pdf")), (Texts{"B1", "B2"}));
    EXPECT_FALSE(testsupport::FileExists(Path("Out/Only.pdf")));
    EXPECT_FALSE(testsupport::FileExists(Path("Out/Far.pdf")));
    EXPECT_TRUE(InTranscript(Path("In/A.pdf") + ": the pages 0 to 5 hold no page to merge: pages count from 1"))
        << m_transcript;
    EXPECT_TRUE(InTranscript(Path("In/A.pdf") + ": the pages 7 to 8 hold no page to merge: the document has 3 page(s)"))
        << m_transcript;
    EXPECT_TRUE(InTranscript("2 of 3 control file job(s) did not merge.")) << m_transcript;
}

// The report goes to the first job's output folder; when it cannot be
// made there, the other jobs still merge, the run says the report is
// missing, and neither the batch nor the menu offers it.
TEST_F(MergeJobsBatchTest, AControlFileReportThatCannotBeWrittenIsNotOffered)
{
    Pdf("In/A.pdf", "A", 2);
    testsupport::WriteFile(Path("blocker"), "a file where a folder should be");
    const std::string control = "inputfolder=" + Path("In") + "\noutputfolder=" + Path("blocker/sub") +
                                "\nA,>x.pdf\noutputfolder=" + Path("Out") + "\nA,>y.pdf\n";
    EXPECT_EQ(RunControlFile(control), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("Out/y.pdf")), (Texts{"A1", "A2"}));
    EXPECT_TRUE(InTranscript("1 of 2 control file job(s) did not merge; the first: ")) << m_transcript;
    EXPECT_TRUE(InTranscript("The processing report cannot be written: " + Path("blocker/sub/ReportFile.htm")))
        << m_transcript;
    EXPECT_FALSE(InTranscript("Processing report: ")) << m_transcript;

    const std::string answers = "[{\"kind\": \"dialog\", \"template\": 200, \"steps\": [{\"click\": 1356}], "
                                "\"button\": \"OK\"}, {\"kind\": \"open\", \"path\": \"" + Path("jobs/control.csv") +
                                "\"}, {\"kind\": \"note\", \"text\": \"The processing report cannot be written\"}]";
    EXPECT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:KelvarineControl", "", "", m_transcript), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("ANSWER note \"pdfhost\" \"Operation did not complete successfully.\\nThe processing "
                             "report cannot be written: " + Path("blocker/sub/ReportFile.htm")))
        << m_transcript;
    EXPECT_FALSE(InTranscript("question")) << m_transcript;
    EXPECT_FALSE(InTranscript("UNUSED")) << m_transcript;
}

TEST_F(MergeJobsBatchTest, ControlFileOutputThatWouldReplaceItsInputIsRefused)
{
    Pdf("In/A.pdf", "A", 2);
    Pdf("In/b.pdf", "B", 1);
    const std::string control = "outputfolder=" + Path("In") + "\ninputfolder=" + Path("In") +
                                "\noverwrite=yes\nA,b\nb,>Copy.pdf\n";
    EXPECT_EQ(RunControlFile(control), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("In/A.pdf")), (Texts{"A1", "A2"}));
    EXPECT_EQ(Pages(Path("In/Copy.pdf")), (Texts{"B1"}));
    EXPECT_TRUE(InTranscript("is one of its own input documents")) << m_transcript;
    EXPECT_TRUE(Contains(testsupport::ReadFile(Path("In/ReportFile.htm")), "1 out of 2 file(s)"));
}

// A job whose output is named after one of its converted inputs keeps its
// output; a job that leaves an input out (its password not given) makes
// the run end as not all done.
TEST_F(MergeJobsBatchTest, ControlFileOutputsNamedAfterConvertedInputsStay)
{
    Pdf("In/A.pdf", "A", 1);
    testsupport::WriteFile(Path("In/memo.txt"), "Memo text\n");
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(Path("In/A.pdf")) + " " +
                            ShellQuote(Path("In/Locked.pdf")));
    const std::string control = "outputfolder=" + Path("In") + "\ninputfolder=" + Path("In") +
                                "\nA,memo.txt,>memo.pdf\nA,Locked,>Both.pdf\n";
    EXPECT_EQ(RunControlFile(control), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("In/memo.pdf")), (Texts{"A1", "Memo text"})) << m_transcript;
    EXPECT_EQ(Pages(Path("In/Both.pdf")), (Texts{"A1"})) << m_transcript;
    EXPECT_EQ(testsupport::FileNames(Path("In")), (Texts{"A.pdf", "Both.pdf", "Locked.pdf", "ReportFile.htm",
                                                         "memo.pdf", "memo.txt"}));
    EXPECT_TRUE(Contains(testsupport::ReadFile(Path("In/ReportFile.htm")),
                         Escaped("Document has been merged successfully: " + Path("In/memo.pdf"))));
    EXPECT_TRUE(InTranscript("Input document " + Path("In/Locked.pdf") + " cannot be merged: no password was given."))
        << m_transcript;
    EXPECT_TRUE(InTranscript("the run: 1 of 4 inputs were left out; the first: " + Path("In/Locked.pdf") +
                             ": no password was given\n"))
        << m_transcript;
}

// A control file without jobs, or not there, cannot be used: bad
// parameters, said on one line that names the file.
TEST_F(MergeJobsBatchTest, ControlFileWithoutJobsIsRefused)
{
    EXPECT_EQ(RunControlFile("outputfolder=" + Path("Out") + "\ntitle=Nothing\n"), 2) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript), "pdfhost: \"TLVN_Morvantis_MergeFromControlFile\": The control file " +
                                                    Path("jobs/control.csv") +
                                                    " cannot be used: it cannot be read, or no line of it names an "
                                                    "input document.");
    EXPECT_FALSE(testsupport::FileExists(Path("Out/ReportFile.htm")));

    EXPECT_EQ(Run("TLVN_Morvantis_MergeFromControlFile",
                  WriteParams([&](host::ASCab cab) { PutCabText("Path", cab, Path("gone.csv").c_str()); })),
              2)
        << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript), "pdfhost: \"TLVN_Morvantis_MergeFromControlFile\": The control file " +
                                                    Path("gone.csv") + " does not exist.");
}

// ---- folders ----

class MergeFoldersBatchTest : public MergeJobsBatchTest {
protected:
    void MakeFolders()
    {
        Pdf("A/B2.pdf", "B2-", 1);
        Pdf("A/B10.pdf", "B10-", 1);
        Pdf("A/Invoice 1 a.pdf", "Inv1a-", 1);
        Pdf("A/Z.pdf", "Z-", 1);
        Pdf("B/B2 signed.pdf", "B2s-", 1);
        Pdf("B/B10 signed.pdf", "B10s-", 1);
        Pdf("B/Invoice 1 b.pdf", "Inv1b-", 1);
        Pdf("cover.pdf", "Cover-", 1);
    }
    CMergeByNameSettings Settings(const std::string& outputFolder)
    {
        CMergeByNameSettings settings;
        settings.m_arrInputFolders.Add(Path("A").c_str());
        settings.m_arrInputFolders.Add(Path("B").c_str());
        settings.m_arrInputFolders.Add(Path("cover.pdf").c_str());
        settings.m_nMinMaxLength = 7;
        settings.m_FilenameSettings.m_strOutPutFolder = outputFolder.c_str();
        return settings;
    }
};

TEST_F(MergeFoldersBatchTest, EachFileOfTheFirstFolderTakesTheClosestNameOfTheOthers)
{
    MakeFolders();
    CMergeByNameSettings settings = Settings(Path("Out") + "/");
    settings.m_bAddBookmarks = true;
    ASSERT_EQ(RunByName("TLVN_Morvantis_MergeFromFolders", settings), 0) << m_transcript;

    EXPECT_EQ(Pages(Path("Out/B2.pdf")), (Texts{"B2-1", "B2s-1", "Cover-1"}));
    EXPECT_EQ(Pages(Path("Out/B10.pdf")), (Texts{"B10-1", "B10s-1", "Cover-1"}));
    EXPECT_EQ(Pages(Path("Out/Invoice 1 a.pdf")), (Texts{"Inv1a-1", "Inv1b-1", "Cover-1"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/B2.pdf")),
              (Texts{"B2.pdf -> 1", "B2 signed.pdf -> 2", "cover.pdf -> 3"}));
    // Nothing of B is within 7 characters of Z: merged without it.
    EXPECT_EQ(Pages(Path("Out/Z.pdf")), (Texts{"Z-1", "Cover-1"}));
    EXPECT_TRUE(InTranscript("No match for Z.pdf from " + Path("B") + ".")) << m_transcript;

    const std::string report = testsupport::ReadFile(Path("Out/ReportFile.txt"));
    EXPECT_TRUE(Contains(report, "Maximum allowed difference between two filenames: 7\r\n")) << report;
    EXPECT_TRUE(Contains(report, "3. Input folder/file: " + Path("cover.pdf") + "\r\n")) << report;
    EXPECT_TRUE(Contains(report, "\t1.2. Input document: " + Path("B")));
    EXPECT_TRUE(Contains(report, "No match for Z.pdf from " + Path("B") + ".\r\n")) << report;
    EXPECT_EQ(testsupport::RunCommand("grep -c 'Output file:' " + ShellQuote(Path("Out/ReportFile.txt"))), "4\n");
    EXPECT_EQ(Pages(Path("Out/CoverPage.pdf")).size(), 1u);
    EXPECT_TRUE(testsupport::FileExists(Path("Out/CoverPage.htm")));
}

TEST_F(MergeFoldersBatchTest, OutputsIntoTheFirstFolderNeverReplaceTheirInputs)
{
    MakeFolders();
    // Overwriting is on by default: every output would be its first input.
    ASSERT_EQ(RunByName("TLVN_Morvantis_MergeFromFolders", Settings(Path("A") + "/")), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("A/B2.pdf")), (Texts{"B2-1"}));
    EXPECT_TRUE(InTranscript("is one of its own input documents")) << m_transcript;
    EXPECT_TRUE(InTranscript("4 document(s) failed to merge.")) << m_transcript;
    // The cover page written into the folder is not taken for an input.
    EXPECT_FALSE(testsupport::FileExists(Path("A/CoverPage (1).pdf")));
}

// A run that cannot start says why and writes nothing, not even its cover
// page or report.
TEST_F(MergeFoldersBatchTest, AFirstInputThatIsNoFolderStopsTheRunBeforeAnythingIsWritten)
{
    MakeFolders();
    const struct {
        std::string first;
        std::string reason;
    } cases[] = {
        {Path("cover.pdf"), "The first entry in the input list should be a folder."},
        {Path("Gone"), "The first input folder " + Path("Gone") + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CMergeByNameSettings settings = Settings(Path("Out") + "/");
        settings.m_arrInputFolders.RemoveAll();
        settings.m_arrInputFolders.Add(c.first.c_str());
        settings.m_arrInputFolders.Add(Path("A").c_str());
        EXPECT_EQ(RunByName("TLVN_Morvantis_MergeFromFolders", settings), 2) << m_transcript;
        EXPECT_TRUE(InTranscript("BATCH \"\" -> error \"" + c.reason + "\"")) << m_transcript;
        EXPECT_FALSE(testsupport::FileExists(Path("Out"))) << testsupport::RunCommand("ls -R " + Path("Out"));
    }
}

// A further input that does not exist is said so and left out; the report
// can be switched off; an output restricted without a password is not
// written unprotected.
TEST_F(MergeFoldersBatchTest, MissingFurtherInputsRestrictionsAndNoReport)
{
    MakeFolders();
    CMergeByNameSettings settings = Settings(Path("Out") + "/");
    settings.m_arrInputFolders.SetAt(1, Path("Gone").c_str());
    settings.m_bCreateReportFile = false;
    ASSERT_EQ(RunByName("TLVN_Morvantis_MergeFromFolders", settings), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("Input folder or file " + Path("Gone") + " does not exist; it is left out.")) << m_transcript;
    EXPECT_TRUE(InTranscript("inputs were left out; the first: " + Path("Gone") + ": it does not exist\n"))
        << m_transcript;
    EXPECT_EQ(Pages(Path("Out/B2.pdf")), (Texts{"B2-1", "Cover-1"}));
    EXPECT_FALSE(testsupport::FileExists(Path("Out/ReportFile.txt")));
    EXPECT_TRUE(testsupport::FileExists(Path("Out/CoverPage.pdf")));

    settings.m_FilenameSettings.m_strOutPutFolder = (Path("Restricted") + "/").c_str();
    settings.m_SecuritySettings.m_bCanPrint = false;
    settings.m_SecuritySettings.m_bCanCopy = false;
    EXPECT_EQ(RunByName("TLVN_Morvantis_MergeFromFolders", settings), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("The security settings restrict CanPrint, CanCopy, but \\\"PasswordProtect\\\" is off"))
        << m_transcript;
    EXPECT_TRUE(InTranscript("4 document(s) failed to merge.")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(Path("Restricted/B2.pdf")));
}

TEST_F(MergeFoldersBatchTest, SettingsWithoutASubCabinetReadTheRest)
{
    // The batch command gives a missing sub-cabinet its defaults; the rest
    // of the settings is read as stored (the folders, the matching length,
    // the output folder).
    MakeFolders();
    for (const char* key : {"SecuritySettings", "FilenameSettings"}) {
        testsupport::RunCommand("rm -rf " + ShellQuote(Path("Out")));
        const std::string output = std::string(key) == "FilenameSettings" ? m_dir.File("documents") : Path("Out");
        const std::string params = WriteParams([&](host::ASCab cab) {
            Settings(Path("Out") + "/").SaveToCab(cab);
            host::ASExtra::CabRemove(cab, key);
        });
        EXPECT_EQ(Run("TLVN_Morvantis_MergeFromFolders", params), 0) << key << m_transcript;
        EXPECT_EQ(Pages(output + "/B2.pdf"), (Texts{"B2-1", "B2s-1", "Cover-1"})) << key;
        EXPECT_EQ(Pages(output + "/Z.pdf"), (Texts{"Z-1", "Cover-1"})) << key;
    }
}

// ---- similar names ----

TEST_F(MergeJobsBatchTest, SimilarNamesWithoutAnyExistingInputWriteNothing)
{
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add(Path("Gone").c_str());
    settings.m_FilenameSettings.m_strOutPutFolder = (Path("Out") + "/").c_str();
    EXPECT_EQ(RunByName("TLVN_Morvantis_MergeFilesWithSimilarNames", settings), 2) << m_transcript;
    EXPECT_TRUE(InTranscript("Input folder or file " + Path("Gone") + " does not exist; it is left out.")) << m_transcript;
    EXPECT_TRUE(InTranscript("-> error \"None of the input folders and files exists")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(Path("Out")));
}

// A group with a file that does not open still merges the others, and the
// run says it left one out.
TEST_F(MergeJobsBatchTest, SimilarNamesCountTheInputsTheyLeaveOut)
{
    Pdf("S1/Inv1001_a.pdf", "1a-", 1);
    Pdf("S1/plain.pdf", "P-", 1);
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(Path("S1/plain.pdf")) + " " +
                            ShellQuote(Path("S1/Inv1001_b.pdf")));
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add(Path("S1").c_str());
    settings.m_FilenameSettings.m_strOutPutFolder = (Path("Out") + "/").c_str();
    EXPECT_EQ(RunByName("TLVN_Morvantis_MergeFilesWithSimilarNames", settings), 1) << m_transcript;
    EXPECT_EQ(Pages(Path("Out/Inv1001_a.pdf")), (Texts{"1a-1"}));
    EXPECT_EQ(Pages(Path("Out/plain.pdf")), (Texts{"P-1"}));
    EXPECT_TRUE(InTranscript("the run: 1 of 3 inputs were left out; the first: " + Path("S1/Inv1001_b.pdf") +
                             ": no password was given\n"))
        << m_transcript;
}

TEST_F(MergeJobsBatchTest, SimilarNamesGroupByTheirFirstCharactersIgnoringCase)
{
    Pdf("S1/Inv1001_a.pdf", "1a-", 1);
    Pdf("S1/Inv2001.pdf", "2-", 1);
    Pdf("S1/Ab.pdf", "Ab-", 1);
    Pdf("S2/inv1001_b.pdf", "1b-", 2);
    Pdf("S2/Abc.pdf", "Abc-", 1);
    Pdf("Out/Ab.pdf", "Old-", 1);
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add(Path("S1").c_str());
    settings.m_arrInputFolders.Add(Path("S2").c_str());
    settings.m_bAddBookmarks = true;
    settings.m_FilenameSettings.m_strOutPutFolder = (Path("Out") + "/").c_str();
    settings.m_FilenameSettings.m_bOverwriteExistingFiles = false;
    ASSERT_EQ(RunByName("TLVN_Morvantis_MergeFilesWithSimilarNames", settings), 0) << m_transcript;

    // "Ab" is shorter than 4 characters: its two characters are compared.
    EXPECT_EQ(Pages(Path("Out/Ab.pdf")), (Texts{"Old-1"}));
    EXPECT_EQ(Pages(Path("Out/Ab (1).pdf")), (Texts{"Ab-1", "Abc-1"}));
    EXPECT_EQ(Pages(Path("Out/Inv1001_a.pdf")), (Texts{"1a-1", "1b-1", "1b-2"}));
    EXPECT_EQ(testsupport::OutlineLines(Path("Out/Inv1001_a.pdf")), (Texts{"Inv1001_a.pdf -> 1", "inv1001_b.pdf -> 2"}));
    EXPECT_EQ(Pages(Path("Out/Inv2001.pdf")), (Texts{"2-1"}));
    EXPECT_FALSE(testsupport::FileExists(Path("Out/inv1001_b.pdf")));

    const std::string report = testsupport::ReadFile(Path("Out/ReportFile.htm"));
    EXPECT_TRUE(Contains(report, "Number of characters to match between two files: 4")) << report;
    EXPECT_TRUE(Contains(report, "Add bookmarks to output files"));
    EXPECT_TRUE(Contains(report, Escaped("3. Output file: " + Path("Out/Inv2001.pdf"))));
    EXPECT_FALSE(Contains(report, "4. Output file: "));
    EXPECT_TRUE(testsupport::FileExists(Path("Out/CoverPage.pdf")));
}

// ---- all three ----

// Each run names every output it wrote in its transcript, as the merge into
// one document does.
TEST_F(MergeJobsBatchTest, EveryOutputWrittenIsNamedInTheTranscript)
{
    Pdf("A/inv1_a.pdf", "1a-", 1);
    Pdf("A/inv2_a.pdf", "2a-", 2);
    Pdf("B/inv1_b.pdf", "1b-", 3);
    Pdf("B/inv2_b.pdf", "2b-", 1);
    const CMergeByNameSettings settings = FoldersAAndB();
    const std::string control = "outputfolder=" + Path("Out") + "\ninputfolder=" + Path("A") +
                                "\ninv1_a,inv2_a,>both.pdf\ninv2_a,>one.pdf\n";
    const struct {
        std::string command;
        std::function<int()> run;
        std::vector<std::string> notes;
    } cases[] = {
        {"TLVN_Morvantis_MergeFromControlFile", [&] { return RunControlFile(control); },
         {Path("Out/both.pdf") + ": 3 page(s) from 2 input document(s)",
          Path("Out/one.pdf") + ": 2 page(s) from 1 input document(s)"}},
        {"TLVN_Morvantis_MergeFromFolders", [&] { return RunByName("TLVN_Morvantis_MergeFromFolders", settings); },
         {Path("Out/inv1_a.pdf") + ": 4 page(s) from 2 input document(s)",
          Path("Out/inv2_a.pdf") + ": 3 page(s) from 2 input document(s)"}},
        {"TLVN_Morvantis_MergeFilesWithSimilarNames",
         [&] { return RunByName("TLVN_Morvantis_MergeFilesWithSimilarNames", settings); },
         {Path("Out/inv1_a.pdf") + ": 4 page(s) from 2 input document(s)",
          Path("Out/inv2_a.pdf") + ": 3 page(s) from 2 input document(s)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        testsupport::RunCommand("rm -rf " + ShellQuote(Path("Out")));
        ASSERT_EQ(c.run(), 0) << m_transcript;
        for (const std::string& note : c.notes)
            EXPECT_TRUE(InTranscript("REPORT note \"" + c.command + "\" 0x00000000 \"" + note + "\"\n")) << m_transcript;
    }
}

// A run none of whose outputs merged names the first output, and the input
// it could not use and why, as the other merges name what they left out.
TEST_F(MergeJobsBatchTest, OutputsThatDidNotMergeAreNamedWithTheInputAndTheReason)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(Path("A")) + " " + ShellQuote(Path("B")));
    for (const char* name : {"A/inv1_a.pdf", "A/inv2_a.pdf", "B/inv1_b.pdf", "B/inv2_b.pdf"})
        testsupport::WriteFile(Path(name), "%PDF-1.4\nnothing more\n");
    const CMergeByNameSettings settings = FoldersAAndB();
    for (const char* command : {"TLVN_Morvantis_MergeFromFolders", "TLVN_Morvantis_MergeFilesWithSimilarNames"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(RunByName(command, settings), 1) << m_transcript;
        const std::string last = LastTranscriptLine(m_transcript);
        EXPECT_EQ(last.rfind("pdfhost: \"" + std::string(command) + "\": failed: 0 of 1 runs done; the first failure: "
                             "the run: 0 output document(s) created; 2 document(s) failed to merge. The first: " +
                                 Path("Out/inv1_a.pdf") + ": 2 of 2 inputs were left out; the first: " +
                                 Path("A/inv1_a.pdf") + ": it does not open: ",
                             0),
                  0u)
            << m_transcript;
    }
}

}  // namespace
