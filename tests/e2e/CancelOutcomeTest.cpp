// A Cancel on the progress display counts only when it stopped the work. One
// that comes after the command's last cancel check leaves what the command
// did, in every mode that shows the display; one that stopped the work ends
// the run cancelled, and a menu run says why.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "MergeByNameSettings.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

class CancelOutcomeTest : public ::testing::Test {
protected:
    // One mode with its work: run with answers that end in the given cancel
    // answer; what must be there when all the work was done.
    struct Mode {
        std::string name;
        std::function<int(const std::string& cancel)> run;
        std::function<void()> expectAllDone;
        // The last update of the display, which no cancel check follows (0:
        // a check follows every update).
        int lateUpdate;
        // The last line of a cancel at the first update (empty: no check
        // follows any update).
        std::string cancelledLine;
    };

    static std::string Cancel(int after)
    {
        return "{\"kind\": \"dialog\", \"template\": 0, \"button\": \"Cancel\", \"after\": " + std::to_string(after) +
               "}";
    }

    int Menu(const std::string& item, const std::string& answers, const std::string& files,
             const std::string& options = "")
    {
        return RunPdfhostMenu(m_dir, "[" + answers + "]", item, files, options, m_transcript);
    }

    int Batch(const std::string& command, const std::string& params, const std::string& cancel)
    {
        return testsupport::RunPdfhostBatch(command, params, "", m_dir.Path(), "[" + cancel + "]", m_transcript);
    }

    std::string Pdf(const std::string& relative, const std::string& prefix, int pages)
    {
        return testsupport::PdfFactory::WriteNumbered(m_dir.File(relative), prefix, pages);
    }

    // A merge job of the four inputs into out/merged.pdf.
    MergeCommand MergeJob() const
    {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_bOpenInViewer = false;
        job.m_strOutputFilePath = m_dir.File("out/merged.pdf").c_str();
        for (const char* name : {"A", "B", "C", "D"}) {
            CCombineEntry entry;
            entry.m_strInputDocument = m_dir.File(std::string("in/") + name + ".pdf").c_str();
            entry.m_nLastPage = -1;
            job.AddInputDocument(entry);
        }
        return job;
    }

    // The inputs of every mode, and the modes.
    std::vector<Mode> MakeModes()
    {
        for (const char* name : {"A", "B", "C", "D"})
            Pdf(std::string("in/") + name + ".pdf", name, 3);
        const std::string book = Pdf("book.pdf", "P", 6);
        Pdf("similar/rep1_a.pdf", "R1a-", 1);
        Pdf("similar/rep1_b.pdf", "R1b-", 1);
        Pdf("similar/rep2_a.pdf", "R2a-", 1);
        Pdf("similar/rep2_b.pdf", "R2b-", 1);
        testsupport::PdfFactory labelled(4);
        for (int page = 0; page < 4; ++page)
            labelled.SetPageText(page, " " + std::to_string(page + 10) + " ");
        labelled.Write(m_dir.File("labelled.pdf"));

        const std::string mergeParams =
            WriteCabinetFile(m_dir.File("merge.cab"), [&](host::ASCab cab) { MergeJob().SaveToCab(cab); });
        const std::string similarParams = WriteCabinetFile(m_dir.File("similar.cab"), [&](host::ASCab cab) {
            CMergeByNameSettings settings;
            settings.m_arrInputFolders.Add(m_dir.File("similar").c_str());
            settings.m_FilenameSettings.m_strOutPutFolder = m_dir.File("out/").c_str();
            settings.m_bCreateReportFile = false;
            settings.SaveToCab(cab);
        });
        const std::string outputs = m_dir.File("out");
        auto pagesOf = [](const std::string& path) { return testsupport::PdfPageTexts(path).size(); };

        return {
            {"merge batch command", [=](const std::string& cancel) {
                 Clean("out");
                 return Batch("TLVN_Dravenholm_MergeCommand", mergeParams, cancel);
             },
             [=] {
                 EXPECT_TRUE(Shows("BATCH \"\" -> done")) << m_transcript;
                 EXPECT_EQ(pagesOf(outputs + "/merged.pdf"), 12u);
             },
             50, "pdfhost: \"TLVN_Dravenholm_MergeCommand\": cancelled: 0 of 1 runs done"},
            {"merge from the menu", [=](const std::string& cancel) {
                 Clean("out");
                 return Menu("TLVN:Kelvarine",
                             "{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1149}], \"button\": "
                             "\"OK\"}, {\"kind\": \"open\", \"paths\": [\"" + mergeParams + "\"]}, " + cancel,
                             "");
             },
             [=] {
                 EXPECT_TRUE(Shows("12 page(s) from 4 input documents have been successfully merged.")) << m_transcript;
                 EXPECT_EQ(pagesOf(outputs + "/merged.pdf"), 12u);
             },
             50, "pdfhost: \"TLVN:Kelvarine\": cancelled: Processing has been canceled by user."},
            {"split from the menu", [=](const std::string& cancel) {
                 Clean("out");
                 return Menu("TLVN:Morvantis",
                             "{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1001\": true, \"1002\": \"2\", "
                             "\"1040\": false, \"1041\": \"" + outputs + "/\"}, \"button\": \"OK\"},"
                             " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"}, " + cancel,
                             ShellQuote(book));
             },
             [=] { EXPECT_EQ(testsupport::FilesIn(outputs).size(), 3u) << m_transcript; },
             18, "pdfhost: \"TLVN:Morvantis\": cancelled: the split was cancelled after 0 of 3 output document(s)"},
            {"update from the menu", [=](const std::string& cancel) {
                 Pdf("dest.pdf", "T", 2);
                 return Menu("TLVN:KelvarineUpdateDocuments",
                             "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
                             " {\"kind\": \"open\", \"paths\": [\"" + m_dir.File("dest.pdf") + "\", \"" + book + "\"]},"
                             " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250},"
                             "   {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
                             "   {\"choose\": 1333, \"cell\": [0, 1], \"item\": \"dest\"},"
                             "   {\"edit\": 1333, \"cell\": [0, 2], \"value\": \"1\"},"
                             "   {\"choose\": 1333, \"cell\": [0, 4], \"item\": \"book\"},"
                             "   {\"edit\": 1333, \"cell\": [0, 5], \"value\": \"1\"},"
                             "   {\"edit\": 1333, \"cell\": [0, 6], \"value\": \"3\"}], \"button\": \"OK\"},"
                             " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"}, " + cancel,
                             "");
             },
             [=] {
                 EXPECT_TRUE(Shows("1 documents has been updated.")) << m_transcript;
                 EXPECT_EQ(pagesOf(m_dir.File("dest.pdf")), 5u);
             },
             2, ""},
            {"page labels from the menu", [=](const std::string& cancel) {
                 testsupport::RunCommand("rm -f " + ShellQuote(m_dir.File("relabelled.pdf")));
                 return Menu("TLVN:KelvarineCreateLabels",
                             "{\"kind\": \"dialog\", \"template\": 198, \"values\": {\"1338\": true}, \"steps\": "
                             "[{\"click\": 1250}], \"button\": \"OK\"},"
                             " {\"kind\": \"dialog\", \"template\": 220, \"values\": {\"1106\": \"Points\", \"1102\": \"0\", "
                             "\"1103\": \"612\", \"1104\": \"0\", \"1105\": \"792\"}, \"button\": \"OK\"}, " + cancel,
                             ShellQuote(m_dir.File("labelled.pdf")),
                             "--save-as " + ShellQuote(m_dir.File("relabelled.pdf")));
             },
             {},
             0, "pdfhost: \"TLVN:KelvarineCreateLabels\": cancelled: the page label search was cancelled; the labels it "
                 "set before stay"},
            {"similar names batch command", [=](const std::string& cancel) {
                 Clean("out");
                 return Batch("TLVN_Morvantis_MergeFilesWithSimilarNames", similarParams, cancel);
             },
             [=] {
                 EXPECT_TRUE(Shows("BATCH \"\" -> done")) << m_transcript;
                 EXPECT_EQ(pagesOf(outputs + "/rep1_a.pdf"), 2u);
                 EXPECT_EQ(pagesOf(outputs + "/rep2_a.pdf"), 2u);
             },
             51, "pdfhost: \"TLVN_Morvantis_MergeFilesWithSimilarNames\": cancelled: 0 of 1 runs done"},
        };
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }
    void Clean(const std::string& folder) const
    {
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File(folder)) + "; mkdir -p " +
                                ShellQuote(m_dir.File(folder)));
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

// A command that failed is an error of the run however late a Cancel came:
// asking afterwards whether the command was cancelled does not make that
// Cancel stop work it never saw.
TEST_F(CancelOutcomeTest, AFailedCommandWithALateCancelEndsFailed)
{
    for (const char* name : {"A", "B", "C", "D"})
        Pdf(std::string("in/") + name + ".pdf", name, 3);
    testsupport::WriteFile(m_dir.File("in/D.pdf"), "not a PDF");
    const std::string params =
        WriteCabinetFile(m_dir.File("merge.cab"), [&](host::ASCab cab) { MergeJob().SaveToCab(cab); });
    // The last update of the display: the largest at which the answer acts.
    auto actsAt = [&](int update) {
        Batch("TLVN_Dravenholm_MergeCommand", params, Cancel(update));
        return Shows("ANSWER dialog 0 \"Progress\" updates=" + std::to_string(update) + "\n");
    };
    int last = 64;
    while (last > 0 && !actsAt(last))
        last -= 8;
    ASSERT_GT(last, 0) << m_transcript;
    while (actsAt(last + 1))
        ++last;
    EXPECT_EQ(Batch("TLVN_Dravenholm_MergeCommand", params, Cancel(last)), 1) << m_transcript;
    EXPECT_TRUE(Shows("ANSWER dialog 0 \"Progress\" updates=" + std::to_string(last) + "\n")) << m_transcript;
    EXPECT_FALSE(Shows("cancelled")) << m_transcript;
    EXPECT_TRUE(Shows("BATCH \"\" -> error")) << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript).rfind("pdfhost: \"TLVN_Dravenholm_MergeCommand\": failed: ", 0), 0u)
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(m_dir.File("out/merged.pdf")).size(), 9u);
}

}  // namespace

TEST_F(CancelOutcomeTest, ACancelAfterTheLastCheckLeavesTheWorkDoneAndAnEarlierOneSaysWhy)
{
    for (const Mode& mode : MakeModes()) {
        SCOPED_TRACE(mode.name);
        if (mode.lateUpdate > 0) {
            // The answer acts at that update, and no check sees it: the work
            // goes on to its end and the run ends as the work did. A slow
            // build (the sanitizers') pumps the display a varying number of
            // times: a run whose last check saw the Cancel tries the next
            // update, and one that never reached the update the one before
            // (not below the usual), a few runs at most.
            int update = mode.lateUpdate;
            int status = -1;
            for (int run = 0; run < 6; ++run) {
                status = mode.run(Cancel(update));
                const bool acted = Shows("ANSWER dialog 0 \"Progress\" updates=" + std::to_string(update) + "\n");
                if (acted && !Shows("\nCANCEL\n"))
                    break;
                update = acted ? update + 1 : std::max(mode.lateUpdate, update - 1);
            }
            EXPECT_EQ(status, 0) << m_transcript;
            EXPECT_TRUE(Shows("ANSWER dialog 0 \"Progress\" updates=" + std::to_string(update) + "\n"))
                << m_transcript;
            EXPECT_FALSE(Shows("\nCANCEL\n")) << m_transcript;
            EXPECT_FALSE(Shows("cancelled")) << m_transcript;
            mode.expectAllDone();
        }
        if (mode.cancelledLine.empty())
            continue;
        EXPECT_EQ(mode.run(Cancel(1)), 1) << m_transcript;
        EXPECT_TRUE(Shows("\nCANCEL\n")) << m_transcript;
        EXPECT_EQ(LastTranscriptLine(m_transcript), mode.cancelledLine) << m_transcript;
    }
}
