/*
 * Runs the test plug-in's menu items, toolbar button and menu objects through the host and checks
 * the run result, the error text and the transcript. Answers to alerts, folder choices and the
 * progress display are queued in the UI driver before a run, which uses them up as the plug-in
 * asks. Transcript and driver are shared by the whole process, so tests that run several cases
 * clear the one and check that the other is empty.
 */
#include "ViewerTestBase.h"

#include "pdfhost/Application.h"

#include <algorithm>

namespace {

using pdfhost::RunResult;

class AcroViewMenusTest : public ViewerTestBase {
protected:
    // Each run gets a new Application on the same loaded plug-in, so several runs can follow one
    // another in a test. The error is cleared first, or text left by an earlier run could satisfy
    // a later check. The files are opened for the run and closed after it.
    RunResult Run(const std::string& name, const std::vector<std::string>& files = {})
    {
        pdfhost::Application application(m_host->Loader());
        m_error.clear();
        return application.RunMenuItem(name, files, m_error);
    }

    static bool HasNote(const std::string& text)
    {
        // Both parts must be on the same line, and the quotes make the match cover the whole note:
        // "Pages: 2" does not match a note saying "Pages: 21".
        for (const std::string& line : win32::Transcript::Instance().Lines())
            if (line.find(" note ") != std::string::npos && line.find("\"" + text + "\"") != std::string::npos)
                return true;
        return false;
    }

    std::string m_error;
};

TEST_F(AcroViewMenusTest, HostMenusAreFoundByNameAndQuitEndsTheIdleLoop)
{
    host::AVMenubar menubar = host::AcroView::MenuBar();
    // The lookup goes by name at any depth: TEST:Menu is a submenu beneath Extensions and is found
    // like the host's own menus.
    for (const char* name : {"Extensions", "UsingExtensions", "AboutExtensions", "TEST:Menu"})
        EXPECT_FALSE(host::IsNull(host::AcroView::MenuBarMenu(menubar, name))) << name;
    EXPECT_TRUE(host::IsNull(host::AcroView::MenuBarMenu(menubar, "NoSuchMenu")));
    EXPECT_TRUE(host::IsNull(host::AcroView::MenuBarItem(menubar, "NoSuchItem")));

    host::AVMenuItem quit = host::AcroView::MenuBarItem(menubar, "Quit");
    ASSERT_FALSE(host::IsNull(quit));
    // Quit is requested before the loop starts, and the request is kept until then.
    host::AcroView::MenuItemExecute(quit);
    pdfhost::Application application(m_host->Loader());
    std::string error;
    // The loop ends at once; nothing ran in it, which its status tells.
    EXPECT_EQ(application.RunUntilQuit(error), RunResult::Failed) << error;
    EXPECT_EQ(error, "\"unattended run\": failed: the plug-in ran no batch command and reported no outcome");
}

TEST_F(AcroViewMenusTest, ListShowsMenusToolbarAndBatchCommands)
{
    pdfhost::Application application(m_host->Loader());
    // The listing is compared as one string, so order and indentation count: a submenu is indented
    // below the item that opens it, and "(host)" marks batch commands the plug-in did not add. The
    // UsingExtensions menu and the Quit item can be found by name but do not appear here.
    EXPECT_EQ(application.List(),
              "extension: TEST:PlugIn\n"
              "menu Extensions \"E&xtensions\"\n"
              "  item TEST:MenuItem \"&Test\"\n"
              "    menu TEST:Menu \"Test\"\n"
              "      item TEST:Hello \"&Hello\"\n"
              "      item TEST:PageCount \"Page &Count\"\n"
              "      item TEST:Ask \"&Ask\"\n"
              "      item TEST:Version \"&Version\"\n"
              "      item TEST:Folder \"&Folder...\"\n"
              "      item TEST:Progress \"&Progress\"\n"
              "      item TEST:Raise \"&Raise\"\n"
              "      item TEST:Refuse \"Re&fuse\"\n"
              "      item TEST:AppData \"Application &Data\"\n"
              "toolbar TEST:Toolbar \"Test\"\n"
              "  button TEST:HelloButton \"Hello\" help \"Say hello\"\n"
              "batch JavaScript \"JavaScript\" (host)\n"
              "batch WorkflowPlaybackSaveFiles \"WorkflowPlaybackSaveFiles\" (host)\n"
              "batch TEST_WriteReport \"Write Report\"\n");
}

TEST_F(AcroViewMenusTest, ItemsAndButtonsRunWithTheirAlertsAnswered)
{
    struct Case {
        const char* name;
        std::vector<win32::UiAnswer> answers;
        const char* note;
        // Success is the default, so only a row that expects otherwise has to name its result.
        RunResult result = RunResult::Succeeded;
    };
    // A question with no queued answer comes out as "no" and makes the run fail, because nobody
    // decided it. A folder choice with no answer only yields "no folder", and that run still
    // succeeds.
    const Case cases[] = {
        {"TEST:Hello", {}, "Hello from the test plug-in"},
        {"TEST:HelloButton", {}, "Hello from the test plug-in"},
        {"TEST:Ask", {win32::UiAnswer::Question("Go on?").Button(win32::UiYes)}, "answer: yes"},
        {"TEST:Ask", {}, "answer: no", RunResult::Failed},
        {"TEST:Folder", {win32::UiAnswer::Folder("/srv/out")}, "folder: /srv/out"},
        {"TEST:Folder", {}, "no folder"},
        {"TEST:Version", {}, "version 11.0"},
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        // Answers must be queued before the run, since the alerts appear and are answered inside
        // it.
        for (const win32::UiAnswer& answer : c.answers)
            win32::UiDriver::Instance().Push(answer);
        EXPECT_EQ(Run(c.name), c.result) << c.name << ": " << m_error;
        EXPECT_TRUE(HasNote(c.note)) << c.name << "\n" << win32::Transcript::Instance().Text();
        // An answer left over would mean its dialog never appeared, and it would also be taken by
        // the next case.
        EXPECT_EQ(win32::UiDriver::Instance().PendingCount(), 0u) << c.name;
    }
}

TEST_F(AcroViewMenusTest, EnableProcedureRefusesWithoutAFrontDocument)
{
    // The item's enable procedure is asked before its action, so a disabled item fails the run and
    // writes no note.
    EXPECT_EQ(Run("TEST:PageCount"), RunResult::Failed);
    EXPECT_EQ(m_error, "\"TEST:PageCount\" is disabled");
    EXPECT_TRUE(LinesStartingWith("DEFAULT note").empty());

    std::string front = MakePdf("front.pdf", {"one", "two"});
    std::string behind = MakePdf("behind.pdf", {"one", "two", "three"});
    // The first file named is the front document: the note gives its 2 pages, not the 3 of the one
    // behind it.
    EXPECT_EQ(Run("TEST:PageCount", {front, behind}), RunResult::Succeeded) << m_error;
    EXPECT_TRUE(HasNote("Pages: 2")) << win32::Transcript::Instance().Text();
    // The run closes what it opened.
    EXPECT_TRUE(host::IsNull(host::AcroView::ActiveDocView()));
}

TEST_F(AcroViewMenusTest, FailuresAndBadNames)
{
    EXPECT_EQ(Run("TEST:Raise"), RunResult::Failed);
    EXPECT_NE(m_error.find("test failure"), std::string::npos) << m_error;
    // The error raised by the item must leave no frame on the host, or the depth would still be
    // above 0 and carry over into the next run.
    EXPECT_EQ(m_host->Host().FrameDepth(), 0u);

    // BadInput means the request itself could not be met, such as an unknown name or an absent
    // file. Failed is for items that were found but refused or did not complete.
    EXPECT_EQ(Run("TEST:Nothing"), RunResult::BadInput);
    EXPECT_EQ(m_error, "no menu item or toolbar button named \"TEST:Nothing\"");

    EXPECT_EQ(Run("TEST:PageCount", {m_dir.File("missing.pdf")}), RunResult::BadInput);
    EXPECT_EQ(m_error, m_dir.File("missing.pdf") + ": no such file");
}

TEST_F(AcroViewMenusTest, ProgressIsCancelledFromTheDriver)
{
    EXPECT_EQ(Run("TEST:Progress"), RunResult::Succeeded) << m_error;
    EXPECT_TRUE(HasNote("progress: done"));
    // An undisturbed run writes 20 progress lines, the reference for the cancelled run that
    // follows.
    EXPECT_EQ(LinesStartingWith("PROGRESS ").size(), 20u);

    win32::Transcript::Instance().Clear();
    win32::UiDriver::Instance().Push(win32::UiAnswer::Dialog(0).Caption("Progress").Button(win32::UiCancel).After(3));
    // The plug-in handles the cancel in the ordinary way and writes its own note, yet the run
    // counts as failed because the work was cut short. The press and the closing of the display
    // must each be recorded exactly once.
    EXPECT_EQ(Run("TEST:Progress"), RunResult::Failed);
    EXPECT_EQ(m_error, "\"TEST:Progress\": cancelled: Cancel was pressed in the progress display");
    EXPECT_TRUE(HasNote("progress: cancelled")) << win32::Transcript::Instance().Text();
    EXPECT_EQ(LinesStartingWith("CANCEL").size(), 1u);
    EXPECT_EQ(LinesStartingWith("CLOSE dialog 0 \"Progress\" -> Cancel").size(), 1u)
        << win32::Transcript::Instance().Text();
}

TEST_F(AcroViewMenusTest, VersionGateSeesTheConfiguredVersion)
{
    // The version is fixed when the host is created, so the old host is taken down and a new one
    // loads the plug-in with the other configuration.
    m_host.reset();
    pdfhost::HostConfig config;
    config.ViewerVersion(4, 0);
    m_host = std::make_unique<testsupport::InProcessHost>(&TestPlugInMain, config);
    ASSERT_TRUE(m_host->IsLoaded()) << m_host->Reason();
    // The plug-in meets the old version with a note rather than an error, so the run still
    // succeeds.
    EXPECT_EQ(Run("TEST:Version"), RunResult::Succeeded);
    EXPECT_TRUE(HasNote("viewer too old"));
}

TEST_F(AcroViewMenusTest, MenusLiveWhileHeldOrAttachedAndGoWithThePlugIn)
{
    // Objects carry the extension's id, which ties them to the plug-in that made them. The caller
    // holds the new menu and the new item until it releases them.
    host::AVMenu loose = host::AcroView::MenuNew("Loose", "TEST:Loose", host::GetExtensionId());
    host::AVMenuItem item =
        host::AcroView::MenuItemNew("Item", "TEST:LooseItem", host::AVMenu{}, false, 0, 0, nullptr, host::GetExtensionId());
    // The menu is still empty, and a position far beyond its end is accepted.
    host::AcroView::MenuAddItem(loose, item, 9999);
    host::AcroView::MenuItemRelease(item);
    // Released but in a menu: still alive. Adding it a second time is refused.
    EXPECT_THROW(host::AcroView::MenuAddItem(loose, item, 0), host::HostError);
    host::AcroView::MenuRelease(loose);
    // The menu was neither attached nor held: it went, and its item with it.
    EXPECT_THROW(host::AcroView::MenuItemSetExecute(item, nullptr, nullptr), host::HostError);
    EXPECT_THROW(host::AcroView::MenuRelease(loose), host::HostError);

    host::AVCommand command = host::AcroView::CommandNew(Atom("TEST_WriteReport"));
    ASSERT_FALSE(host::IsNull(command));
    // The command is still held when the plug-in is unloaded, so the host has to destroy it
    // itself, and do so while the plug-in's code can still run.
    ASSERT_TRUE(m_host->Loader().Unload());
    host::AVMenubar menubar = host::AcroView::MenuBar();
    EXPECT_TRUE(host::IsNull(host::AcroView::MenuBarItem(menubar, "TEST:Hello")));
    // The plug-in's items go with it, while items the host made itself stay.
    EXPECT_FALSE(host::IsNull(host::AcroView::MenuBarItem(menubar, "Quit")));
    std::vector<std::string> log = TestPlugInLog();
    // Gives an entry's position in the log, or the log's size if it is absent. A missing
    // "destroyed" therefore fails the comparison, as no position lies beyond the size.
    auto at = [&](const char* entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("terminate"), at("unload"));
    EXPECT_LT(at("destroyed"), at("terminate"));
}

}  // namespace
