// MergeCommand::Execute run in-process: what it shows with messages on, and
// a result handed to the viewer.
#include "MergeCommand.h"

#include "PlugInHostTest.h"
#include "PdfFactory.h"
#include "TestSupport.h"

#include "host/AcroView.h"
#include "host/PDModel.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <string>

namespace {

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

    testsupport::TempDir m_dir;
};

TEST_F(MergeExecuteTest, MessagesShowEachUnusableInputThenTheFirstFiveMergeErrors)
{
    const std::string good = m_dir.File("good.pdf");
    testsupport::PdfFactory(2).Write(good);
    // Opens without a password, may be modified, but its pages may not be
    // taken out.
    const std::string sealed = m_dir.File("sealed.pdf");
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --extract=n --assemble=n -- " + testsupport::ShellQuote(good) +
                            " " + testsupport::ShellQuote(sealed));
    MergeCommand job;
    job.m_bOpenInViewer = false;
    job.AddInputDocument(Input(m_dir.File("missing.pdf")));
    for (int i = 0; i < 6; ++i)
        job.AddInputDocument(Input(sealed));
    job.AddInputDocument(Input(good));
    ASSERT_TRUE(job.Execute(true));
    EXPECT_EQ(job.m_nNumMergedInputs, 7);
    EXPECT_EQ(job.m_nNumMergedPages, 2);
    EXPECT_EQ(job.m_arrErrors.GetSize(), 7);

    const std::vector<std::string> notes = Notes();
    ASSERT_EQ(notes.size(), 2u) << win32::Transcript::Instance().Text();
    EXPECT_NE(notes[0].find("did not properly convert into PDF format."), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("The following errors occured while merging documents:\\n"), std::string::npos);
    size_t listed = 0;
    for (size_t at = 0; (at = notes[1].find("does not allow page extraction", at)) != std::string::npos; ++at)
        ++listed;
    EXPECT_EQ(listed, 5u) << notes[1];
}

TEST_F(MergeExecuteTest, AnUnsavedResultGoesToTheViewerWithItsBookmarksShown)
{
    const std::string input = m_dir.File("in.pdf");
    testsupport::PdfFactory(3).Write(input);
    MergeCommand job;
    CCombineEntry entry = Input(input);
    entry.m_strBookmarkTitle = "Input";
    job.AddInputDocument(entry);
    ASSERT_TRUE(job.Execute(false));
    host::AVDoc view = host::AcroView::ActiveDocView();
    ASSERT_FALSE(host::IsNull(view));
    host::PDDoc shown = host::AcroView::ViewDoc(view);
    EXPECT_EQ(host::PDModel::DocPageCount(shown), 3);
    EXPECT_EQ(host::PDModel::DocPageMode(shown), 3);

    // Neither saved nor shown: still a success, and nothing is left open.
    job.m_bOpenInViewer = false;
    ASSERT_TRUE(job.Execute(false));
    EXPECT_EQ(job.m_nNumMergedPages, 3);
}

}  // namespace
