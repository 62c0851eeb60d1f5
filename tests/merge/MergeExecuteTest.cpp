// MergeCommand::Execute run in-process: what it shows with messages on, and
// a result handed to the viewer.
#include "MergeCommand.h"
#include "RunAccount.h"

#include "AcrobatDoc.h"

#include "PlugInHostTest.h"
#include "PdfFactory.h"
#include "TestSupport.h"

#include "host/AcroView.h"
#include "host/PDModel.h"
#include "pdfhost/Cancel.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <regex>
#include <string>

namespace {

int g_textCalls = 0;
// The shell command the monitor runs at its g_commandAt-th progress text.
std::string g_command;
int g_commandAt = 0;

// A monitor that changes an input's file while the merge runs: the merge's
// first progress text comes when it begins, after every input was checked,
// the second when the merge proper begins, after the first pass opened them.
host::HostProgressMonitor FileChangingMonitor()
{
    host::HostProgressMonitor monitor{sizeof(host::HostProgressMonitor)};
    monitor.setText = [](host::ASText, void*) {
        if (++g_textCalls == g_commandAt && !g_command.empty())
            testsupport::RunCommand(g_command);
    };
    return monitor;
}

class MergeExecuteTest : public testsupport::PlugInHostTest {
protected:
    void SetUp() override
    {
        testsupport::PlugInHostTest::SetUp();
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().Clear();
    }
    void TearDown() override
    {
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().UseStderr();
        testsupport::PlugInHostTest::TearDown();
    }

    static CCombineEntry Input(const std::string& path)
    {
        CCombineEntry entry;
        entry.m_strInputDocument = path.c_str();
        entry.m_nLastPage = -1;
        return entry;
    }

    // The notes shown, one string each (as the transcript quotes them).
    static std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        const std::string text = win32::Transcript::Instance().Text();
        size_t at = 0;
        while ((at = text.find("DEFAULT note ", at)) != std::string::npos) {
            const size_t end = text.find('\n', at);
            notes.push_back(text.substr(at, end - at));
            at = end;
        }
        return notes;
    }

    // Merges the two inputs into out.pdf while the monitor runs the shell
    // command at its at-th progress text; what Execute answers. The job
    // keeps its errors.
    bool MergeWhileAFileChanges(MergeCommand& job, const std::string& first, const std::string& second,
                                const std::string& command, int at)
    {
        host::HostProgressMonitor monitor = FileChangingMonitor();
        g_textCalls = 0;
        g_command = command;
        g_commandAt = at;
        job.m_bOpenInViewer = false;
        job.m_bSaveToFile = true;
        job.m_strOutputFilePath = m_dir.File("out.pdf").c_str();
        job.AddInputDocument(Input(first));
        job.AddInputDocument(Input(second));
        job.SetProgressMonitor(&monitor, nullptr);
        const bool merged = job.Execute(false, testsupport::NewRun());
        g_command.clear();
        return merged;
    }

    testsupport::TempDir m_dir;
};

TEST_F(MergeExecuteTest, MessagesShowEachUnusableInputThenTheFirstFiveMergeErrors)
{
    const std::string good = m_dir.File("good.pdf");
    testsupport::PdfFactory(2).Write(good);
    // Opens without a password, but its content may not be copied.
    const std::string sealed = m_dir.File("sealed.pdf");
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --extract=n -- " + testsupport::ShellQuote(good) + " " +
                            testsupport::ShellQuote(sealed));
    MergeCommand job;
    job.m_bOpenInViewer = false;
    job.AddInputDocument(Input(m_dir.File("missing.pdf")));
    job.AddInputDocument(Input(sealed));
    // Six inputs whose pages lie beyond the document's end.
    for (int i = 0; i < 6; ++i) {
        CCombineEntry beyond = Input(good);
        beyond.m_nStartPage = 4;
        beyond.m_nLastPage = 6;
        job.AddInputDocument(beyond);
    }
    job.AddInputDocument(Input(good));
    ASSERT_TRUE(job.Execute(true, testsupport::NewRun()));
    // Only the input that gave pages counts as merged.
    EXPECT_EQ(job.m_nNumMergedInputs, 1);
    EXPECT_EQ(job.m_nNumMergedPages, 2);
    EXPECT_EQ(job.m_arrErrors.GetSize(), 8);
    // Every input but the last was left out.
    EXPECT_STREQ(job.m_LeftOutInputs.Describe(),
                 ("8 of 9 inputs were left out; the first: " + m_dir.File("missing.pdf") + ": it does not exist").c_str());

    const std::vector<std::string> notes = Notes();
    ASSERT_EQ(notes.size(), 3u) << win32::Transcript::Instance().Text();
    EXPECT_NE(notes[0].find("missing.pdf does not exist."), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("sealed.pdf cannot be merged: its security does not permit copying its content."),
              std::string::npos)
        << notes[1];
    EXPECT_NE(notes[2].find("The following errors occured while merging documents:\\n"), std::string::npos);
    size_t listed = 0;
    for (size_t at = 0; (at = notes[2].find("hold no page to merge", at)) != std::string::npos; ++at)
        ++listed;
    EXPECT_EQ(listed, 5u) << notes[2];
}

TEST_F(MergeExecuteTest, AnUnsavedResultGoesToTheViewerWithItsBookmarksShown)
{
    const std::string input = m_dir.File("in.pdf");
    testsupport::PdfFactory(3).Write(input);
    MergeCommand job;
    CCombineEntry entry = Input(input);
    entry.m_strBookmarkTitle = "Input";
    job.AddInputDocument(entry);
    ASSERT_TRUE(job.Execute(false, testsupport::NewRun()));
    host::AVDoc view = host::AcroView::ActiveDocView();
    ASSERT_FALSE(host::IsNull(view));
    host::PDDoc shown = host::AcroView::ViewDoc(view);
    EXPECT_EQ(host::PDModel::DocPageCount(shown), 3);
    EXPECT_EQ(host::PDModel::DocPageMode(shown), 3);

    // Neither saved nor shown: still a success, and nothing is left open.
    job.m_bOpenInViewer = false;
    ASSERT_TRUE(job.Execute(false, testsupport::NewRun()));
    EXPECT_EQ(job.m_nNumMergedPages, 3);
}

// A monitor that requests the user's cancel when a save begins (the host's
// save reports two steps; the merge of one input reports one).
host::HostProgressMonitor CancellingAtTheSaveMonitor()
{
    host::HostProgressMonitor monitor{sizeof(host::HostProgressMonitor)};
    monitor.setDuration = [](int32_t duration, void*) {
        if (duration == 2)
            pdfhost::RequestCancel();
    };
    return monitor;
}

// A cancel during the save of the result ends the merge cancelled: nothing
// is written, and a file at the output's path stays as it was.
TEST_F(MergeExecuteTest, ACancelDuringTheSaveEndsTheMergeCancelledAndWritesNothing)
{
    // Pages of running text: the save takes long enough to ask for the cancel.
    const std::string input = m_dir.File("in.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(input, 3000, {"--body-lines", "45"}));
    const std::string output = m_dir.File("out/merged.pdf");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("out")));
    testsupport::WriteFile(output, "previous content");
    MergeCommand job;
    job.AddInputDocument(Input(input));
    job.m_bSaveToFile = true;
    job.m_bOpenInViewer = false;
    job.m_strOutputFilePath = output.c_str();
    host::HostProgressMonitor monitor = CancellingAtTheSaveMonitor();
    job.SetProgressMonitor(&monitor, nullptr);
    pdfhost::ClearCancel();
    const bool merged = job.Execute(false, testsupport::NewRun());
    pdfhost::ClearCancel();
    EXPECT_FALSE(merged);
    EXPECT_TRUE(job.m_bCancelled);
    EXPECT_TRUE(testsupport::ReadFile(output) == "previous content") << "the old file was replaced";
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("out")), (std::vector<std::string>{"merged.pdf"}));
}

// Properties left empty leave the document's own information; the others
// replace it. Saved and read back by pdfinfo.
TEST_F(MergeExecuteTest, EmptyPropertiesLeaveTheDocumentsOwnInformation)
{
    const std::string path = m_dir.File("own.pdf");
    testsupport::PdfFactory(1).SetInfo("Title", "Own title").SetInfo("Author", "Own author").Write(path);
    CAcrobatDoc document;
    ASSERT_TRUE(document.Open(path.c_str()));
    CDocumentProperties properties;
    EXPECT_TRUE(CDocumentProperties::ApplyToDocument(document, properties));
    properties.m_strSubject = "New subject";
    EXPECT_TRUE(CDocumentProperties::ApplyToDocument(document, properties));
    const std::string saved = m_dir.File("saved.pdf");
    ASSERT_TRUE(document.Save(saved.c_str()));
    const std::string info = testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(saved));
    for (const char* line : {"Title: +Own title\n", "Author: +Own author\n", "Subject: +New subject\n"})
        EXPECT_TRUE(std::regex_search(info, std::regex(line))) << line << info;
    EXPECT_FALSE(testsupport::Contains(info, "Keywords:")) << info;
}

// A run works on copies of the job's inputs: the job still names the text
// file it converted (whose PDF is gone again), so a second run does the same.
TEST_F(MergeExecuteTest, TheJobsInputsStayAsTheyWereForTheNextRun)
{
    testsupport::WriteFile(m_dir.File("note.txt"), "A note\n");
    MergeCommand job;
    job.m_bOpenInViewer = false;
    job.m_nNumPagesToInterleave = 3;
    job.AddInputDocument(Input(m_dir.File("note.txt")));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(job.Execute(false, testsupport::NewRun()));
        EXPECT_EQ(job.m_nNumMergedPages, 1);
        EXPECT_STREQ(job.m_arrInputFiles[0].m_strInputDocument, m_dir.File("note.txt").c_str());
        EXPECT_TRUE(job.m_arrInputFiles[0].m_strBookmarkTitle.IsEmpty());
        EXPECT_EQ(job.m_arrInputFiles[0].m_nNumPagesPerInsert, 0);
        EXPECT_FALSE(testsupport::FileExists(m_dir.File("note.pdf")));
    }
}

// A small input is opened for its check and for its turn. Replaced in
// between (by a shorter document, or by one of as many pages written over
// it in place with its time set back), it is an error of that input and the
// merge fails; it never goes in as another file. A large input written over
// in place the same way is found changed by the host.
TEST_F(MergeExecuteTest, AnInputReplacedAfterItsCheckFailsTheMerge)
{
    const std::string first = m_dir.File("first.pdf");
    testsupport::PdfFactory(2).Write(first);
    const std::string shorter = m_dir.File("shorter.pdf");
    testsupport::PdfFactory(1).Write(shorter);
    const std::string large = m_dir.File("large.pdf");
    testsupport::PdfFactory book(40);
    book.ShareResources(400);
    book.Write(large);
    ASSERT_GT(testsupport::ReadFile(large).size(), 1024u * 1024u);
    // Bytes of the same length written over the middle of the file, its
    // modification time then set back as it was.
    auto overwrite = [](const std::string& path) {
        const std::string quoted = testsupport::ShellQuote(path);
        return "touch -r " + quoted + " " + quoted + ".time && printf 'XXXXXXXX' | dd of=" + quoted +
               " bs=1 seek=$(( $(stat -c %s " + quoted + ") / 2 )) conv=notrunc status=none && touch -r " + quoted +
               ".time " + quoted;
    };
    struct {
        const char* name;
        int pages;
        std::string (*change)(const std::string& path, const std::string& shorter);
        const char* reason;
    } cases[] = {
        {"replaced by a shorter one", 3,
         [](const std::string& path, const std::string& by) {
             return "cp " + testsupport::ShellQuote(by) + " " + testsupport::ShellQuote(path);
         },
         "the file changed since the merge began"},
        {"written over in place", 3, nullptr, "the file changed since the merge began"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string second = m_dir.File("second.pdf");
        testsupport::PdfFactory(c.pages).Write(second);
        MergeCommand job;
        const std::string command = c.change != nullptr ? c.change(second, shorter) : overwrite(second);
        EXPECT_FALSE(MergeWhileAFileChanges(job, first, second, command, 1));
        ASSERT_EQ(job.m_arrErrors.GetSize(), 1);
        EXPECT_NE(std::string(job.m_arrErrors[0]).find("Cannot insert pages from " + second + ": " + c.reason),
                  std::string::npos)
            << job.m_arrErrors[0].GetString();
        EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.pdf")));
    }
    // The host holds a large input open from its check to its turn.
    MergeCommand job;
    EXPECT_FALSE(MergeWhileAFileChanges(job, first, large, overwrite(large), 1));
    ASSERT_EQ(job.m_arrErrors.GetSize(), 1);
    EXPECT_NE(std::string(job.m_arrErrors[0]).find("the file changed since it was opened"), std::string::npos)
        << job.m_arrErrors[0].GetString();
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.pdf")));
}

// A file too large for the host to read whole is read as the merge needs
// its pages; cut short meanwhile, its pages are an error of that input,
// never blank pages in a merge that succeeds.
TEST_F(MergeExecuteTest, AnInputCutShortWhileTheMergeRunsFailsTheMerge)
{
    const std::string large = m_dir.File("large.pdf");
    testsupport::PdfFactory pdf(40);
    pdf.ShareResources(400);
    pdf.Write(large);
    ASSERT_GT(testsupport::ReadFile(large).size(), 1024u * 1024u);
    const std::string small = m_dir.File("small.pdf");
    testsupport::PdfFactory(2).Write(small);
    MergeCommand job;
    EXPECT_FALSE(MergeWhileAFileChanges(job, small, large,
                                        "truncate -s $(( $(stat -c %s " + testsupport::ShellQuote(large) +
                                            ") / 2 )) " + testsupport::ShellQuote(large),
                                        2));
    EXPECT_EQ(g_textCalls, 2);
    ASSERT_EQ(job.m_arrErrors.GetSize(), 1);
    EXPECT_NE(std::string(job.m_arrErrors[0]).find("Cannot insert pages from " + large +
                                                    ": The file could not be read or written: " + large +
                                                    ": the file changed since it was opened"),
              std::string::npos)
        << job.m_arrErrors[0].GetString();
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.pdf")));
}

}  // namespace
