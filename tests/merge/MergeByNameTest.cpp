// Reading control files into jobs, and the merge-by-name settings' cabinet
// form and name difference. (Their runs are tested end to end in e2e.)
#include "MergeByNameSettings.h"
#include "RunAccount.h"
#include "MergeControlFile.h"

#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "ProgressMonitorWrapper.h"
#include "ScopedEnv.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/ASExtra.h"
#include "win32/Transcript.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace AX = host::ASExtra;

// Members are built in the order they are declared: the documents folder is named inside the
// temporary folder, so m_dir has to stand before m_documents. The control file object comes last,
// when the variable is already set.
class MergeControlFileLoadTest : public ::testing::Test {
protected:
    // Every call writes the same control.csv and loads it into the same m_file, so a test that
    // calls it again also checks that nothing stays from the load before.
    bool Load(const std::string& text)
    {
        const std::string path = m_dir.File("control.csv");
        testsupport::WriteFile(path, text);
        return m_file.Load(path.c_str());
    }
    std::string Output(INT_PTR job) const { return m_file.GetAt(job).m_strOutputFilePath.GetString(); }
    std::string Input(INT_PTR job, INT_PTR input) const
    {
        return m_file.GetAt(job).m_arrInputFiles[input].m_strInputDocument.GetString();
    }

    testsupport::TempDir m_dir;
    ScopedEnv m_documents{"XDG_DOCUMENTS_DIR", m_dir.File("documents")};
    CMergeControlFile m_file;
};

// The text mixes declarations with job lines, so each check on a job depends on where its line
// stands. A declaration acts on the jobs below it, not on those above; the exceptions are noted at
// their checks.
TEST_F(MergeControlFileLoadTest, DeclarationsHoldForLaterLinesAndTheFirstLineIsRead)
{
    ASSERT_TRUE(Load("a.pdf\n"
                     "outputfolder=/Out\n"
                     "inputfolder=/In/\n"
                     "\"x, y\",B,>Both.pdf\n"
                     "outputfolder=/Second\n"
                     "Author=jane DOE\n"
                     "padtoeven=yes,password=MiXed,c,>Locked.pdf\n"
                     "d.txt\n"
                     "overwrite=yes\n"
                     "overwrite=no,e\n"
                     "OVERWRITE=YES\n"));
    // Four of the eleven lines make jobs: a.pdf, the quoted pair, c and d.txt. The line
    // "overwrite=no,e" makes none, since the name after that declaration is not taken as an input.
    ASSERT_EQ(m_file.GetCount(), 4);
    // Before any output folder the documents folder serves.
    EXPECT_EQ(Output(0), m_dir.File("documents/a.pdf"));
    // With no input folder declared yet, a relative name is looked for beside control.csv.
    EXPECT_EQ(Input(0, 0), m_dir.File("a.pdf"));
    // Quoted fields keep their comma; names keep their case.
    EXPECT_EQ(Input(1, 0), "/In/x, y.pdf");
    // A name without an extension gets ".pdf"; d.txt below keeps its own, and only its output
    // becomes d.pdf.
    EXPECT_EQ(Input(1, 1), "/In/B.pdf");
    EXPECT_EQ(Output(1), "/Out/Both.pdf");
    EXPECT_EQ(m_file.GetAt(1).m_arrInputFiles[1].m_strBookmarkTitle, "B");
    // ">" names use the latest folder; other outputs the first one.
    EXPECT_EQ(Output(2), "/Second/Locked.pdf");
    EXPECT_EQ(Output(3), "/Out/d.pdf");
    EXPECT_EQ(Input(3, 0), "/In/d.txt");
    const MergeCommand& locked = m_file.GetAt(2);
    EXPECT_TRUE(locked.m_Security.m_bPasswordProtect);
    // Values keep their case: the password opens the file as written.
    EXPECT_EQ(locked.m_Security.m_strPassword, "MiXed");
    // The password belongs to its own line, while padtoeven from that same line also holds for the
    // job after it.
    EXPECT_FALSE(m_file.GetAt(3).m_Security.m_bPasswordProtect);
    EXPECT_TRUE(locked.m_bPadToEvenPages);
    EXPECT_TRUE(m_file.GetAt(3).m_bPadToEvenPages);
    EXPECT_FALSE(m_file.GetAt(1).m_bPadToEvenPages);
    EXPECT_EQ(locked.m_Properties.m_strAuthor, "jane DOE");
    // This job stands above the Author line, so it stays without an author.
    EXPECT_EQ(m_file.GetAt(1).m_Properties.m_strAuthor, "");
    // The report goes with the first output folder, not with /Second, and the folder gets its
    // closing slash.
    EXPECT_EQ(m_file.m_strReportFolder, "/Out/");
    // The last overwrite declaration of the file wins.
    EXPECT_FALSE(m_file.m_bAvoidOverwrite);
}

// Page numbers in the file count from 1 and those in the job from 0, so "3-5" becomes 2 to 4. The
// second input falls back to the whole document, 0 to -1, and to its file name as the bookmark.
// "4" alone gives 3 to -1, from the fourth page to the end.
TEST_F(MergeControlFileLoadTest, PendingRangeAndBookmarkGoToTheNextInputOnly)
{
    ASSERT_TRUE(Load("pagerange=3-5,bookmark=first part,/a.pdf,/b.pdf,pagerange=4,/c\n"));
    const MergeCommand& job = m_file.GetAt(0);
    ASSERT_EQ(job.m_arrInputFiles.GetSize(), 3);
    EXPECT_EQ(job.m_arrInputFiles[0].m_nStartPage, 2);
    EXPECT_EQ(job.m_arrInputFiles[0].m_nLastPage, 4);
    EXPECT_EQ(job.m_arrInputFiles[0].m_strBookmarkTitle, "first part");
    EXPECT_EQ(job.m_arrInputFiles[1].m_nStartPage, 0);
    EXPECT_EQ(job.m_arrInputFiles[1].m_nLastPage, -1);
    EXPECT_EQ(job.m_arrInputFiles[1].m_strBookmarkTitle, "b");
    EXPECT_EQ(job.m_arrInputFiles[2].m_nStartPage, 3);
    EXPECT_EQ(job.m_arrInputFiles[2].m_nLastPage, -1);
    EXPECT_TRUE(job.m_arrInputFiles[2].m_bTransferBookmarks);
}

TEST_F(MergeControlFileLoadTest, FilesWithoutJobsDoNotLoad)
{
    // In the first text a.pdf follows a title declaration and so is no input; the other two hold
    // nothing but empty fields and lines. A load that finds no job answers false, as does one
    // whose file does not exist.
    for (const char* text : {"outputfolder=/Out\ntitle=Annual report,a.pdf\n", "", ",,\n\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Load(text));
        EXPECT_EQ(m_file.GetCount(), 0);
    }
    EXPECT_FALSE(m_file.Load(m_dir.File("none.csv").c_str()));
}

// Cancels once the work reaches the given unit.
class CCancellingMonitor : public CProgressMonitorWrapper {
public:
    explicit CCancellingMonitor(int cancelAt) : m_cancelAt(cancelAt) {}
    void Show() override { m_log += "show;"; }
    void Hide() override { m_log += "hide;"; }
    void SetStatusText(LPCSTR text) override { m_log += std::string(text) + ";"; }
    void SetCaptionText(LPCSTR text) override { m_log += std::string(text) + ";"; }
    void SetTotal(int total) override { m_log += "total " + std::to_string(total) + ";"; }
    // Keeps the last progress value, which is all that IsCancelled looks at. With cancelAt 1 it
    // answers false after "done 0" and true from "done 1" on.
    void SetProgress(int done) override
    {
        m_done = done;
        m_log += "done " + std::to_string(done) + ";";
    }
    bool IsCancelled() override { return m_done >= m_cancelAt; }

    // Every call is added here in order, so one string comparison checks both the texts and their
    // sequence.
    std::string m_log;

private:
    int m_cancelAt;
    int m_done = 0;
};

class MergeControlFileRunTest : public testsupport::PlugInHostTest {};

// The cancel comes true when the first job reports itself done. The second job's name is still
// shown, but its output is never written, and the closing progress value stays at 1.
TEST_F(MergeControlFileRunTest, ACancelStopsBeforeTheNextJobAndTheReportCountsWhatRan)
{
    testsupport::TempDir dir;
    testsupport::PdfFactory(2).Write(dir.File("a.pdf"));
    testsupport::WriteFile(dir.File("control.csv"),
                           "outputfolder=" + dir.File("out") + "\na,>First.pdf\na,>Second.pdf\n");
    CMergeControlFile file;
    ASSERT_TRUE(file.Load(dir.File("control.csv").c_str()));
    CCancellingMonitor monitor(1);
    // A cancelled run still answers true; the cancel shows only in the report and in the missing
    // second output.
    EXPECT_TRUE(file.Run(&monitor, testsupport::NewRun()));
    // The count says how many of the jobs were done: one of two.
    EXPECT_EQ(monitor.m_log, "total 2;Merging documents...;show;done 0;Merging to First.pdf;done 1;Merging to "
                             "Second.pdf;done 1;hide;");
    EXPECT_TRUE(testsupport::FileExists(dir.File("out/First.pdf")));
    EXPECT_FALSE(testsupport::FileExists(dir.File("out/Second.pdf")));
    EXPECT_EQ(file.m_strReportFilePath, dir.File("out/ReportFile.htm").c_str());
    const std::string report = testsupport::ReadFile(dir.File("out/ReportFile.htm"));
    EXPECT_NE(report.find("Processing has been canceled by the user"), std::string::npos);
    EXPECT_NE(report.find("1 out of 2 file(s) have been merged succesfully."), std::string::npos) << report;
}

// The result is true only when the text gives both ends. Both numbers are set in either case: "7"
// answers false yet gives 6 to -1, and text without a number gives 0 to -1, the whole document.
TEST(ParsePageRangeTextTest, Forms)
{
    struct Case {
        const char* text;
        bool result;
        int first, last;
    };
    // Each number is held within 1000000000 either side of zero before 1 is taken off, which gives
    // 999999999 and -1000000001 for the long ones. A leading minus belongs to the number, so
    // "-2-4" starts at -3.
    const Case cases[] = {
        {"3-5", true, 2, 4},
        {"7", false, 6, -1},
        {"", false, 0, -1},
        {"x", false, 0, -1},
        // Numbers below 1 make the empty range the merge reports, never
        // all pages.
        {"0-2", true, -1, 1},
        {"0-5", true, -1, 4},
        {"0", false, -1, -1},
        {"-2-4", true, -3, 3},
        {"99999999999-3", true, 999999999, 2},
        {"3-99999999999", true, 2, 999999999},
        {"-99999999999-3", true, -1000000001, 2},
    };
    for (const Case& c : cases) {
        // Neither 9 is an expected value, so a number the parser left unset would fail the case.
        int first = 9, last = 9;
        EXPECT_EQ(ParsePageRangeText(c.text, first, last), c.result) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}

TEST(FileNameDifferenceTest, LongerNameLessTheCommonPrefixIgnoringCaseAndExtension)
{
    // The names without extension have 13 and 14 characters and share the first 12, so the result
    // is 14 - 12 = 2. In the third case only "a" is shared, which gives 9 - 1 = 8.
    EXPECT_EQ(FileNameDifference("/x/report_2013_a.pdf", "/y/report_2013_bb.pdf"), 2);
    EXPECT_EQ(FileNameDifference("/A/a1.pdf", "/B/A1_signed.PDF"), 7);
    EXPECT_EQ(FileNameDifference("/A/a2.pdf", "/B/a1_signed.pdf"), 8);
    EXPECT_EQ(FileNameDifference("/A/B2.pdf", "/B/B10.pdf"), 2);
    // A name that is empty before its extension gives 0, not the 8 characters of the other name.
    EXPECT_EQ(FileNameDifference("/A/.pdf", "/B/anything.pdf"), 0);
}

class MergeByNameSettingsTest : public testsupport::PlugInHostTest {};

TEST_F(MergeByNameSettingsTest, CabinetRoundTripAndTheTwoRequiredSubCabinets)
{
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add("/a/");
    settings.m_arrInputFolders.Add("/b/cover.pdf");
    settings.m_bPDFOnly = false;
    settings.m_bAddBookmarks = true;
    settings.m_bCreateReportFile = false;
    settings.m_nMinMaxLength = 9;
    settings.m_SecuritySettings.m_bPasswordProtect = true;
    settings.m_SecuritySettings.m_strPassword = "pw";
    settings.m_FilenameSettings.m_strOutPutFolder = "/out/";
    settings.m_FilenameSettings.m_bOverwriteExistingFiles = false;
    settings.m_nNumMergedOutputs = 5;
    ASSERT_TRUE(settings.SaveToCab(m_cab));

    CMergeByNameSettings read;
    // Neither the saved 5 nor a reset to zero could pass for this 2, so the check below proves
    // that the load leaves the field alone.
    read.m_nNumMergedOutputs = 2;
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    ASSERT_EQ(read.m_arrInputFolders.GetSize(), 2);
    EXPECT_EQ(read.m_arrInputFolders[1], "/b/cover.pdf");
    EXPECT_FALSE(read.m_bPDFOnly);
    EXPECT_TRUE(read.m_bAddBookmarks);
    EXPECT_FALSE(read.m_bCreateReportFile);
    EXPECT_EQ(read.m_nMinMaxLength, 9);
    EXPECT_EQ(read.m_SecuritySettings.m_strPassword, "pw");
    EXPECT_EQ(read.GetOutputFolder(), "/out/");
    EXPECT_FALSE(read.m_FilenameSettings.m_bOverwriteExistingFiles);
    EXPECT_EQ(read.m_nNumMergedOutputs, 2) << "result fields are not part of the form";

    // A settings file holds the same form.
    testsupport::TempDir dir;
    const std::string file = dir.File("folders.mfmf");
    ASSERT_TRUE(settings.SaveToFile(file.c_str()));
    CMergeByNameSettings fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(file.c_str()));
    EXPECT_EQ(fromFile.m_nMinMaxLength, 9);
    EXPECT_EQ(fromFile.GetOutputFolder(), "/out/");
    EXPECT_FALSE(fromFile.LoadFromFile(dir.File("none.mfmf").c_str()));

    // Without "FilenameSettings" the security is read, then the load fails;
    // without "SecuritySettings" nothing is read.
    AX::CabRemove(m_cab, "FilenameSettings");
    CMergeByNameSettings partial;
    EXPECT_FALSE(partial.LoadFromCab(m_cab));
    EXPECT_EQ(partial.m_SecuritySettings.m_strPassword, "pw");
    // The cabinet still holds 9; the default 4 shows that the load stopped before it came to this
    // field.
    EXPECT_EQ(partial.m_nMinMaxLength, 4);
    AX::CabRemove(m_cab, "SecuritySettings");
    CMergeByNameSettings none;
    EXPECT_FALSE(none.LoadFromCab(m_cab));
    EXPECT_FALSE(none.m_SecuritySettings.m_bPasswordProtect);

    // An empty-but-complete cabinet reads its own defaults.
    host::ASCab fresh = AX::CabNew();
    CMergeByNameSettings().SaveToCab(fresh);
    AX::CabRemove(fresh, "PDFOnly");
    AX::CabRemove(fresh, "MinMaxLength");
    CMergeByNameSettings defaults;
    // Set to true so that the false read below must come from the load, which assigns a value even
    // when the entry is absent.
    defaults.m_bPDFOnly = true;
    ASSERT_TRUE(defaults.LoadFromCab(fresh));
    EXPECT_FALSE(defaults.m_bPDFOnly);
    EXPECT_EQ(defaults.m_nMinMaxLength, 4);
    AX::CabDestroy(fresh);
}

}  // namespace

class MergeByNameRunTest : public testsupport::PlugInHostTest {
protected:
    // The totals and the highest value of the host's progress display, as
    // its transcript lines "PROGRESS V of T" give them.
    static void ProgressCounts(std::vector<int>& totals, int& highest)
    {
        highest = 0;
        for (const std::string& line : win32::Transcript::Instance().Lines()) {
            int value = 0;
            int total = 0;
            char rest = 0;
            // The %c catches text after the total. Exactly two conversions mean that the line
            // ended there; "PROGRESS 1 of 3x" would give three and be passed over.
            if (std::sscanf(line.c_str(), "PROGRESS %d of %d%c", &value, &total, &rest) == 2) {
                totals.push_back(total);
                highest = std::max(highest, value);
            }
        }
    }

    testsupport::TempDir m_dir;
};

TEST_F(MergeByNameRunTest, TheProgressCountsTheOutputsTheRunMakes)
{
    // Three files in the first of two folders: three outputs.
    for (const char* name : {"A/a1.pdf", "A/a2.pdf", "A/a3.pdf", "B/a1x.pdf", "C/ab1.pdf", "C/ab2.pdf", "C/cd1.pdf"}) {
        // The first character of each name is its folder, which must exist before the file is
        // written.
        testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File(std::string(name).substr(0, 1))));
        testsupport::PdfFactory(1).Write(m_dir.File(name));
    }
    CMergeByNameSettings folders;
    folders.m_arrInputFolders.Add(m_dir.File("A").c_str());
    folders.m_arrInputFolders.Add(m_dir.File("B").c_str());
    folders.m_FilenameSettings.m_strOutPutFolder = m_dir.File("out1/").c_str();
    // The transcript is shared by the whole process, so it is emptied before each run to count
    // only that run's lines.
    win32::Transcript::Instance().Clear();
    CStringArray errors;
    EXPECT_TRUE(folders.MergeFromFolders(errors, false, testsupport::NewRun()));
    EXPECT_EQ(folders.m_nNumMergedOutputs, 3);
    std::vector<int> totals;
    int highest = 0;
    ProgressCounts(totals, highest);
    // Three progress lines, each with the total 3: it counts outputs, not the four input files,
    // and does not change during the run.
    EXPECT_EQ(totals, std::vector<int>({3, 3, 3}));
    EXPECT_EQ(highest, 3);

    // Three files whose first two characters make two groups: two outputs.
    CMergeByNameSettings similar;
    similar.m_arrInputFolders.Add(m_dir.File("C").c_str());
    // "ab1" and "ab2" share "ab" while "cd1" stands alone, hence two outputs from three files.
    similar.m_nMinMaxLength = 2;
    similar.m_FilenameSettings.m_strOutPutFolder = m_dir.File("out2/").c_str();
    win32::Transcript::Instance().Clear();
    EXPECT_TRUE(similar.MergeSimilarFilenames(errors, false, testsupport::NewRun()));
    EXPECT_EQ(similar.m_nNumMergedOutputs, 2);
    totals.clear();
    ProgressCounts(totals, highest);
    EXPECT_EQ(totals, std::vector<int>({2, 2}));
    EXPECT_EQ(highest, 2);
}
