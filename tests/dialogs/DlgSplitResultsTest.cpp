/*
 * Runs the split results dialog against a scripted user interface and checks what it lists, which
 * buttons it shows and what it opens. A test fills the dialog's public members, pushes answers to
 * the driver and then calls DoModal, which takes the answers in the order they were pushed. Opened
 * files and folders are read back from a log file named by an environment variable, and controls
 * from the transcript. A second test covers the pair of functions that set the mouse capture aside
 * for a modal dialog and give it back.
 */
#include "DlgSplitResults.h"

#include <cstdlib>
#include <string>

#include "AcrobatDialog.h"
#include "SplitDialogTestFixture.h"

using win32::UiAnswer;
using R = CDlgSplitResults;

namespace {

class DlgSplitResultsTest : public SplitDialogTestFixture {
protected:
    void SetUp() override
    {
        SplitDialogTestFixture::SetUp();
        ::setenv("MORVANTIS_OPENER_LOG", m_dir.File("opened.txt").c_str(), 1);
    }
    // The variable belongs to the whole process, so it is cleared here; otherwise later tests
    // would go on logging into this test's folder.
    void TearDown() override
    {
        ::unsetenv("MORVANTIS_OPENER_LOG");
        SplitDialogTestFixture::TearDown();
    }
    std::string Opened() const { return testsupport::ReadFile(m_dir.File("opened.txt")); }
};

}  // namespace

TEST_F(DlgSplitResultsTest, ListsTheFileNamesAndOpensTheLogAndTheFolder)
{
    const std::string folder = m_dir.Path() + "/";
    const std::string log = m_dir.File("in_split_errors.txt");
    testsupport::WriteFile(log, "problems");
    CDlgSplitResults results;
    results.m_strMessage = "Number of documents created: 2\nNumber of errors: 1";
    // Added as b, then a: finding a.pdf at index 0 below shows that the list sorts, and that it
    // drops the folder from the path.
    results.m_arrOutputPaths.Add(m_dir.File("b.pdf").c_str());
    results.m_arrOutputPaths.Add(m_dir.File("a.pdf").c_str());
    results.m_strOutputFolder = folder.c_str();
    results.m_strErrorLogPath = log.c_str();
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Callback([](win32::UiDialog& ui, int) {
        HWND dialog = CDialog::FromUi(ui)->m_hWnd;
        HWND list = GetDlgItem(dialog, R::IDC_RESULTS_LIST);
        char text[64] = {};
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
        SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "a.pdf");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, R::IDC_VIEW_ERRORS)));
        return true;
    }));
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Click(R::IDC_VIEW_ERRORS).Click(R::IDC_OPEN_FOLDER).NoButton());
    EXPECT_EQ(results.DoModal(), IDOK);
    EXPECT_EQ(Opened(), log + "\n" + folder + "\n");
    EXPECT_TRUE(Contains(Log(), "1501 \"Results message\" static \"Number of documents created: 2\\nNumber of errors: 1\"")) << Log();

    // Without a log or a folder their buttons are not shown.
    CDlgSplitResults plain;
    plain.m_strMessage = "Operation completed successfully.\nNumber of documents created: 1";
    plain.m_arrOutputPaths.Add("/out/a.pdf");
    // The click on the hidden button is refused, so the IDOK after it is not pressed and the run
    // ends as IDCANCEL.
    Driver().Push(UiAnswer::Dialog(R::kTemplateId).Click(R::IDC_VIEW_ERRORS).Button(IDOK));
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "control 1504 is hidden")) << Log();
}

TEST_F(DlgSplitResultsTest, TheModalParentComesFromTheHostAndTheCaptureReturns)
{
    HWND main = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_host->Host().SetMainWindow(main);
    HWND holder = CreateWindowExA(0, "STATIC", "holder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetCapture(holder);
    EXPECT_EQ(SaveCaptureAndGetModalParent(), main);
    EXPECT_EQ(GetCapture(), nullptr);
    RestoreCapture();
    EXPECT_EQ(GetCapture(), holder);
    ReleaseCapture();
    // Nothing remembered: the capture stays where it is.
    RestoreCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(holder);
    // The host lets go of the window before it is destroyed, so it is not left with a dead handle.
    m_host->Host().SetMainWindow(nullptr);
    DestroyWindow(main);
}
