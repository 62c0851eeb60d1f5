// The merge as a batch command: pdfhost --batch TLVN_Dravenholm_MergeCommand
// --params P.cab, with the merged document reopened by qpdf and pdftotext.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeBatchTest : public ::testing::Test {
protected:
    std::string OutputPath() const { return m_dir.File("out/merged.pdf"); }

    // A job saving to the output path.
    MergeCommand NewJob() const
    {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_strOutputFilePath = OutputPath().c_str();
        return job;
    }

    // An input taking every page of the file.
    static CCombineEntry Input(const std::string& path, const std::string& title = std::string())
    {
        CCombineEntry entry;
        entry.m_strInputDocument = path.c_str();
        entry.m_nLastPage = -1;
        entry.m_strBookmarkTitle = title.c_str();
        return entry;
    }

    // A document whose pages show "<prefix>1" .. "<prefix>n".
    std::string Pdf(const std::string& prefix, int pages)
    {
        testsupport::PdfFactory pdf;
        for (int i = 1; i <= pages; ++i)
            pdf.AddPage(prefix + std::to_string(i));
        return Write(prefix + ".pdf", pdf);
    }

    std::string Write(const std::string& name, const testsupport::PdfFactory& pdf)
    {
        const std::string path = m_dir.File(name);
        pdf.Write(path);
        return path;
    }

    // Writes the job's cabinet file (through an in-process host).
    std::string WriteParams(const MergeCommand& job)
    {
        const std::string path = m_dir.File("params.cab");
        testsupport::InProcessHost host(&PlugInMain);
        EXPECT_TRUE(host.IsLoaded()) << host.Reason();
        host::ASCab cab = host::ASExtra::CabNew();
        job.SaveToCab(cab);
        EXPECT_TRUE(SaveCabToFile(path.c_str(), cab));
        host::ASExtra::CabDestroy(cab);
        return path;
    }

    // Runs the merge batch command (no batch document); the exit status.
    int RunMerge(const MergeCommand& job, const std::string& answers = std::string())
    {
        const std::string params = WriteParams(job);
        const std::string bin = testsupport::OutputDir();
        std::string answerArgs;
        if (!answers.empty()) {
            testsupport::WriteFile(m_dir.File("answers.json"), answers);
            answerArgs = " --answers " + ShellQuote(m_dir.File("answers.json"));
        }
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS " + ShellQuote(bin + "/pdfhost") + " --timeout 120 --appdata " +
                                    ShellQuote(m_dir.File("appdata")) + answerArgs +
                                    " --batch TLVN_Dravenholm_MergeCommand --params " + ShellQuote(params) + " 2>" +
                                    ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    Texts Pages() const { return testsupport::PdfPageTexts(OutputPath()); }

    bool InTranscript(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

TEST_F(MergeBatchTest, AppendsInputsWithABookmarkEachAndTheirOwnBookmarks)
{
    testsupport::PdfFactory a;
    a.AddPage("A1").AddPage("A2").AddPage("A3");
    a.AddBookmark("Intro", 0).AddBookmark("Detail", 2, 1);
    MergeCommand job = NewJob();
    CCombineEntry first = Input(Write("a.pdf", a), "First");
    first.m_bTransferBookmarks = true;
    job.AddInputDocument(first);
    job.AddInputDocument(Input(Pdf("B", 2), "Second"));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(testsupport::OutlineLines(OutputPath()),
              (Texts{"First -> 1", "  Intro -> 1", "    Detail -> 3", "Second -> 4"}));
    EXPECT_TRUE(InTranscript("BATCH \"\" -> done")) << m_transcript;
}

TEST_F(MergeBatchTest, LinksInsideAnInputStillLandOnTheirPages)
{
    testsupport::PdfFactory b;
    b.AddPage("B1").AddPage("B2").AddPage("B3");
    b.AddLink(0, 2).AddLink(2, 1).AddUriLink(1, "https://example.org/");
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(Pdf("A", 2)));
    job.AddInputDocument(Input(Write("b.pdf", b)));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "B1", "B2", "B3"}));
    Texts links = testsupport::LinkLines(OutputPath());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (Texts{"p3: page 5", "p4: uri https://example.org/", "p5: page 4"}));
}

}  // namespace
