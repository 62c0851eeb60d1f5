// What the viewer says of itself, cursors, idle procedures and document views.
#include "ViewerTestBase.h"

#include "pdfhost/Application.h"
#include "win32/CommandOutcome.h"
#include "win32/Window.h"

#include <cstring>

namespace {

// Adds nothing to the base fixture and only gives these tests a suite name of their own.
class AcroViewAppTest : public ViewerTestBase {};

TEST_F(AcroViewAppTest, ViewerDescribesItselfAsConfigured)
{
    // The old host must go first. Assigning a new one directly would construct it while the old
    // one was still alive, and the two would overlap.
    m_host.reset();
    pdfhost::HostConfig config;
    config.ViewerVersion(8, 1);
    config.appLanguage = "DEU";
    config.preferences[39] = 2;
    m_host = std::make_unique<testsupport::InProcessHost>(&TestPlugInMain, config);
    ASSERT_TRUE(m_host->IsLoaded());

    int16_t major = 0, minor = 0;
    host::AcroView::AppVersion(&major, &minor);
    EXPECT_EQ(major, 8);
    EXPECT_EQ(minor, 1);
    EXPECT_STREQ(host::Core::TextOfAtom(host::AcroView::AppName()), "pdfhost");
    char language[8];
    host::AcroView::AppLanguage(language, sizeof language);
    EXPECT_STREQ(language, "DEU");
    // Two bytes hold one letter and the terminator, so the language is cut short but stays a
    // terminated string.
    char small[2];
    host::AcroView::AppLanguage(small, sizeof small);
    EXPECT_STREQ(small, "D");
    EXPECT_EQ(host::AcroView::GetPref(39), 2);
    // A preference that was not configured reads as 0 rather than failing.
    EXPECT_EQ(host::AcroView::GetPref(40), 0);

    int16_t parsedMajor = 0, parsedMinor = 0;
    EXPECT_TRUE(pdfhost::HostConfig::ParseViewerVersion("12", parsedMajor, parsedMinor));
    EXPECT_EQ(parsedMajor, 12);
    EXPECT_EQ(parsedMinor, 0);
    // The minor part may be left out and then counts as 0, but a trailing dot, a third part or a
    // sign is refused. So is 99999, which does not fit the int16_t result.
    for (const char* bad : {"", "x.1", "1.", "1.2.3", "-4.0", "99999.0"})
        EXPECT_FALSE(pdfhost::HostConfig::ParseViewerVersion(bad, parsedMajor, parsedMinor)) << bad;
}

TEST_F(AcroViewAppTest, MainWindowIsFoundAndHiddenByItsClass)
{
    HWND frame = FindWindowA("AcrobatSDIWIndow", nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, m_host->Host().FrameWindow());
    EXPECT_TRUE(IsWindowVisible(frame));
    // What an unattended run does to it: out of sight, then hidden.
    EXPECT_TRUE(SetWindowPos(frame, nullptr, 10000, 10000, 0, 0, 0x698));
    // IsWindowVisible reports the window's shown state, not whether it lies on the screen, so the
    // far position alone would not make this false.
    EXPECT_FALSE(IsWindowVisible(frame));
    ShowWindow(frame, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(frame));
    ShowWindow(frame, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(frame));
    // It lives as long as its host.
    m_host.reset();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(FindWindowA("AcrobatSDIWIndow", nullptr), nullptr);
    // Leaves the fixture with a loaded host again, since the one it started with was destroyed
    // above.
    m_host = std::make_unique<testsupport::InProcessHost>(&TestPlugInMain);
    ASSERT_TRUE(m_host->IsLoaded());
}

TEST_F(AcroViewAppTest, CursorsAreOnePerNumber)
{
    // The same number gives the same handle each time, which is what lets a caller compare cursors
    // with the current one.
    host::AVCursor wait = host::AcroView::CursorByNumber(1112);
    EXPECT_EQ(host::AcroView::CursorByNumber(1112), wait);
    host::AVCursor before = host::AcroView::CursorCurrent();
    EXPECT_NE(before, wait);
    host::AcroView::CursorSet(wait);
    EXPECT_EQ(host::AcroView::CursorCurrent(), wait);
    host::AcroView::CursorSet(before);
    EXPECT_EQ(host::AcroView::CursorCurrent(), before);
    EXPECT_THROW(host::AcroView::CursorSet(host::AVCursor{}), host::HostError);
}

// Idle procedures are plain functions, so their counts live in globals. The test sets both to 0
// before registering them, because values from an earlier run in the same process would shift the
// fifth call.
int g_fastCalls = 0;
int g_slowCalls = 0;

void FastIdle(void*)
{
    // The first four calls only count, the fifth ends the run, and any later one would do nothing.
    if (++g_fastCalls != 5)
        return;
    // The outcome is reported before Quit, because the run is judged when the loop ends. A loop
    // that quits with no outcome and no batch command counts as failed.
    win32::CommandOutcome::Instance().Report(win32::Outcome::Done);
    host::AcroView::MenuItemExecute(host::AcroView::MenuBarItem(host::AcroView::MenuBar(), "Quit"));
}

void SlowIdle(void*)
{
    ++g_slowCalls;
}

TEST_F(AcroViewAppTest, IdleProceduresRunAtTheirPeriodsUntilQuit)
{
    // With no idle procedure nothing could ever ask to quit, so the call returns a failure at once
    // instead of waiting forever.
    pdfhost::Application application(m_host->Loader());
    std::string error;
    EXPECT_EQ(application.RunUntilQuit(error), pdfhost::RunResult::Failed);
    EXPECT_EQ(error, "nothing to run: no idle procedure is registered");

    g_fastCalls = g_slowCalls = 0;
    // Periods count sixtieths of a second, so 600 is ten seconds and 3 is 50 ms. Five fast calls
    // are over long before the slow period has passed, yet SlowIdle is expected once: a procedure
    // first runs without waiting out its period.
    host::AcroView::RegisterIdleProc(&SlowIdle, nullptr, 600);   // ten seconds
    host::AcroView::RegisterIdleProc(&FastIdle, nullptr, 3);     // 50 ms
    EXPECT_EQ(application.RunUntilQuit(error), pdfhost::RunResult::Succeeded) << error;
    EXPECT_EQ(g_fastCalls, 5);
    EXPECT_EQ(g_slowCalls, 1);
}

// Works a host command that fails (it has no document), says the work was
// done, and quits.
void FailingCommandIdle(void*)
{
    host::AVCommand command = host::AcroView::CommandNew(host::Core::AtomFromText("JavaScript"));
    // A command is worked in steps, and this loop repeats them until the state is no longer
    // kCommandWorking, whether through success or failure.
    while (host::AcroView::CommandWork(command) == host::kCommandWorking) {
    }
    host::AcroView::CommandRelease(command);
    win32::CommandOutcome::Instance().Report(win32::Outcome::Done);
    host::AcroView::MenuItemExecute(host::AcroView::MenuBarItem(host::AcroView::MenuBar(), "Quit"));
}

// The host keeps its own count of batch commands, so the Done reported by the idle procedure
// cannot turn a failed command into a successful run. The message names the first failure and its
// reason.
TEST_F(AcroViewAppTest, UnattendedRunWhoseBatchCommandsFailedDidNotDoItsWork)
{
    pdfhost::Application application(m_host->Loader());
    host::AcroView::RegisterIdleProc(&FailingCommandIdle, nullptr, 1);
    std::string error;
    EXPECT_EQ(application.RunUntilQuit(error), pdfhost::RunResult::Failed);
    EXPECT_EQ(error, "\"unattended run\": failed: 1 of 1 batch commands ended in error or were cancelled; the "
                     "first: \"JavaScript\": JavaScript: the command has no document");
}

TEST_F(AcroViewAppTest, ViewsShowDocumentsAndTheFrontIsTheLastVisible)
{
    EXPECT_TRUE(host::IsNull(host::AcroView::ActiveDocView()));
    std::string path = MakePdf("shown.pdf", {"one", "two"});
    host::ASPath hostPath =
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(), host::ASPath{});
    host::AVDoc owning = host::AcroView::OpenPathInViewer(hostPath, host::ASFileSys{}, host::ASText{});
    // The path can be released as soon as the view is open; the view and its document stay usable.
    host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
    ASSERT_FALSE(host::IsNull(owning));
    EXPECT_EQ(host::AcroView::ActiveDocView(), owning);
    host::PDDoc shownDoc = host::AcroView::ViewDoc(owning);
    EXPECT_EQ(host::AcroView::DocViewOf(shownDoc), owning);
    // The page is reached through the page view of the document view. Page numbers start at 0, so
    // a new view shows the first page.
    host::PDPage page = host::AcroView::PageViewPage(host::AcroView::ViewPageView(owning));
    EXPECT_EQ(host::PDModel::PageNumber(page), 0);

    // A hidden view never comes to the front.
    host::PDDoc held = Open(MakePdf("held.pdf", {"one"}));
    host::AVDocOpenParams hidden;
    // The size is filled in before the call, and useVisible tells the host to heed the visible
    // field.
    hidden.size = sizeof hidden;
    hidden.useVisible = 1;
    hidden.visible = 0;
    host::AVDoc background = host::AcroView::OpenDocView(held, host::ASText{}, &hidden);
    EXPECT_EQ(host::AcroView::ActiveDocView(), owning);
    // A hidden view is still found through its document, even though it is not the active one.
    EXPECT_EQ(host::AcroView::DocViewOf(held), background);
    // Closing a view on a document the caller holds leaves the document open.
    EXPECT_TRUE(host::AcroView::CloseDocView(background, true));
    EXPECT_TRUE(host::IsNull(host::AcroView::DocViewOf(held)));
    EXPECT_EQ(host::PDModel::DocPageCount(held), 1);

    // A view on a document that closes goes with it.
    host::AVDoc front = host::AcroView::OpenDocView(held, host::ASText{}, nullptr);
    EXPECT_EQ(host::AcroView::ActiveDocView(), front);
    host::PDModel::DocClose(held);
    // With the front view gone, the next visible view becomes active again. The old handle is
    // stale and throws when used.
    EXPECT_EQ(host::AcroView::ActiveDocView(), owning);
    EXPECT_THROW(host::AcroView::ViewDoc(front), host::HostError);

    // A view opened from a file closes its document.
    EXPECT_TRUE(host::AcroView::CloseDocView(owning, true));
    // This view came from a path, so it owned the document, and closing it makes the document
    // handle stale. The view opened on a held document above left that document open.
    EXPECT_THROW(host::PDModel::DocPageCount(shownDoc), host::HostError);
    EXPECT_TRUE(host::IsNull(host::AcroView::ActiveDocView()));

    hostPath = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), m_dir.File("none.pdf").c_str(),
                                               host::ASPath{});
    // A missing file is reported by an exception, not by a null view, so the path still has to be
    // released afterwards.
    EXPECT_THROW(host::AcroView::OpenPathInViewer(hostPath, host::ASFileSys{}, host::ASText{}), host::HostError);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
}

}  // namespace
