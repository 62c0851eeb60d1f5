/*
 * Tests the application object and the menu commands behind it, from start-up paths and the log to
 * dialogs, help, toolbar bitmaps and unattended runs. Most tests start the host inside the test
 * program, call a command procedure directly and search the text of Log(). Help tests also read
 * the CommandOutcome record, which they clear first so that it speaks only for the calls that
 * follow. Where the whole life of a process matters, RunPdfhost starts the separate pdfhost
 * program with its own data folder, and the test checks its exit status, output and files.
 */
#include "ShellTestFixture.h"

#include "BuildDate.h"
#include "CommandGate.h"
#include "CommandProcs.h"
#include "LanguageTable.h"
#include "ProgramLog.h"
#include "ShellHelpers.h"
#include "PluginProcs.h"
#include "PluginToolbar.h"

#include "HostTableOverride.h"
#include "ScopedEnv.h"

#include "host/AcroView.h"
#include "win32/CommandOutcome.h"
#include "win32/Gdi.h"
#include "win32/JsonValue.h"
#include "win32/Shell.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class ZembrolinAppTest : public ShellTestFixture {
protected:
    // Points the application at the help folder beside the built plug-in;
    // its path.
    std::string UseBuiltHelp()
    {
        const std::string help = testsupport::OutputDir() + "/Morvantis.chm";
        // The application's path is heap memory held through a const pointer. The old string is
        // freed before it is replaced, and the new one comes from strdup so that it can be freed
        // the same way.
        std::free(const_cast<char*>(m_app->m_pszHelpFilePath));
        m_app->m_pszHelpFilePath = strdup(help.c_str());
        return help;
    }
};

std::string RunPdfhost(const std::string& environment, const std::string& appData, int* status)
{
    std::string bin = testsupport::OutputDir();
    // A MORVANTIS variable inherited from the caller is removed first, so an empty environment
    // text really means a run without it. That text goes into the shell line as it is, so the
    // caller must quote any value in it. Error output is joined in, and the host's time limit
    // keeps a hanging run from blocking the tests.
    return testsupport::RunCommand("env -u MORVANTIS " + environment + " " + testsupport::ShellQuote(bin + "/pdfhost") +
                                       " --timeout 30 --appdata " + testsupport::ShellQuote(appData) + " 2>&1",
                                   status);
}

}  // namespace

TEST_F(ZembrolinAppTest, StartFixesThePathsLoadsTheLanguagesAndOpensTheLog)
{
    std::string folder = m_dir.File("config/Tolvane/Morvantis/");
    EXPECT_STREQ(m_app->GetSettingsFilePath(), (folder + "Morvantis.cfs").c_str());
    EXPECT_STREQ(m_app->GetWorkFolder(), folder.c_str());
    EXPECT_TRUE(IsLogOpen());
    EXPECT_STREQ(GetLogPath(), (folder + "Morvantis.log").c_str());
    // The module here is the test program itself.
    std::string module = m_app->GetModulePath().GetString();
    // Cutting after the last slash splits "/out/shell_tests" into the name "shell_tests" and, two
    // lines down, the folder "/out/" with its slash kept.
    EXPECT_EQ(module.substr(module.rfind('/') + 1), "shell_tests");
    EXPECT_STREQ(GetPluginFolder(), module.substr(0, module.rfind('/') + 1).c_str());
    EXPECT_STREQ(m_app->m_pszHelpFilePath, (module + ".chm").c_str());
    EXPECT_STREQ(m_app->m_pszRegistryKey, "Tolvane");
    EXPECT_STRNE(GetLanguageText("IDS_SPLIT_DOCUMENT_MENU_ENTRY", ""), "");
    EXPECT_FALSE(Contains(Log(), "file is missing")) << Log();
    // Called by hand because the closing of the log can only be seen while the test is still
    // running.
    m_app->ExitInstance();
    EXPECT_FALSE(IsLogOpen());
}

TEST_F(ZembrolinAppTest, AboutBoxShowsTheVersionAndBuildDate)
{
    StartHost();
    OnAbout(nullptr);
    EXPECT_TRUE(Contains(Log(), "OPEN dialog 131 \"About Morvantis Plug-in\" modal")) << Log();
    EXPECT_TRUE(Contains(Log(), std::string("1097 \"Product name and version\" static \"Version 4.7, Build date: ") + BuildDate() + "\"")) << Log();
    EXPECT_TRUE(Contains(Log(), "1098 \"Copyright\" static \"\"")) << Log();
}

TEST_F(ZembrolinAppTest, OldViewerStopsFeatureCommandsButNotAboutOrHelp)
{
    pdfhost::HostConfig config;
    // The version must be in the configuration before StartHost, as the host is started with it.
    config.ViewerVersion(4, 0);
    StartHost(&PlugInMain, config);
    EXPECT_FALSE(PassCommandGate());
    // The command asks the gate itself, so the refusal has to appear in the log as the language
    // table's text.
    OnMergeFromFolders(nullptr);
    std::string badVersion = GetLanguageText("IDS_BAD_VIEWER_VERSION", "");
    ASSERT_FALSE(badVersion.empty());
    EXPECT_TRUE(Contains(Log(), badVersion)) << Log();
    EXPECT_FALSE(Contains(Log(), "not available")) << Log();
    OnAbout(nullptr);
    EXPECT_TRUE(Contains(Log(), "OPEN dialog 131")) << Log();

    // The help and the guides work on any viewer: the start page goes to
    // the opener, the guides open in the viewer.
    const std::string help = UseBuiltHelp();
    std::vector<std::string> opened;
    // Records the target in place of opening it, and returns true to report success. The lambda
    // refers to the local list, so it is removed again before that list goes out of scope.
    win32::SetShellOpener([&](const std::string& target, const std::string&) {
        opened.push_back(target);
        return true;
    });
    win32::CommandOutcome::Instance().Clear();
    OnHelp(nullptr);
    OnHowToSplit(nullptr);
    OnHowToMerge(nullptr);
    win32::SetShellOpener(nullptr);
    // Exactly one entry: had a guide gone through the opener as well, the list would be longer.
    EXPECT_EQ(opened, std::vector<std::string>{help + "/index.htm"});
    EXPECT_TRUE(Contains(Log(), "HELP " + win32::JsonQuote(help + "/index.htm"))) << Log();
    for (const char* guide : {"/HowToMorvantis.pdf", "/HowToMergeWithMorvantis.pdf"})
        EXPECT_TRUE(Contains(Log(), "VIEW " + win32::JsonQuote(testsupport::OutputDir() + guide))) << Log();
    // Unset after all three calls means that none of them reported a failure.
    EXPECT_EQ(win32::CommandOutcome::Instance().Take().outcome, win32::Outcome::Unset);
}

TEST_F(ZembrolinAppTest, HelpThatCannotBeShownIsToldAndFailsTheCommand)
{
    StartHost();
    struct Case {
        const char* helpFile;  // beside the built plug-in
        const char* reason;
    };
    // One path does not exist and the other points to an entry inside the help folder; neither can
    // serve as the help folder itself, and both are reported as missing.
    const Case cases[] = {
        {"/Nothing.chm", "the help topic \"index.htm\" cannot be shown: the help folder "},
        {"/Morvantis.chm/help.css", "the help topic \"index.htm\" cannot be shown: the help folder "},
    };
    for (const Case& c : cases) {
        const std::string file = testsupport::OutputDir() + c.helpFile;
        std::free(const_cast<char*>(m_app->m_pszHelpFilePath));
        m_app->m_pszHelpFilePath = strdup(file.c_str());
        // The transcript grows from call to call. Without this, the note from the first case would
        // satisfy the check in the second.
        win32::Transcript::Instance().Clear();
        win32::CommandOutcome::Instance().Clear();
        OnHelp(nullptr);
        const win32::OutcomeRecord record = win32::CommandOutcome::Instance().Take();
        EXPECT_EQ(record.outcome, win32::Outcome::Failed) << c.helpFile;
        // The reason is put together from the table's text, the full path and " is missing", so it
        // ends like "the help folder /out/Nothing.chm is missing".
        EXPECT_EQ(record.reason, c.reason + file + " is missing") << c.helpFile;
        EXPECT_TRUE(Contains(Log(), "DEFAULT note")) << Log();
        EXPECT_FALSE(Contains(Log(), "HELP ")) << Log();
    }
}

TEST_F(ZembrolinAppTest, MergeCommandsOpenTheirDialogs)
{
    StartHost();
    EXPECT_TRUE(PassCommandGate());
    // No document is open at this point, so the items that need one must be disabled.
    EXPECT_FALSE(DocumentOpenEnableProc(nullptr));
    // Each opens its dialog and, with no answer, is cancelled.
    struct Case {
        void (*proc)(void*);
        const char* open;
    };
    const Case cases[] = {
        {&OnMergeFromFolders, "OPEN dialog 193"},
        {&OnMergeSimilarNames, "OPEN dialog 199"},
        {&OnMergeUsingControlFile, "OPEN dialog 200"},
    };
    // The log is not cleared between rounds, but each dialog number is different, so a match can
    // only come from its own command.
    for (const Case& c : cases) {
        c.proc(nullptr);
        EXPECT_TRUE(Contains(Log(), c.open)) << c.open << Log();
    }
    EXPECT_FALSE(Contains(Log(), "not available")) << Log();
    OnMergeIntoSingleDocument(nullptr);
    EXPECT_TRUE(Contains(Log(), "OPEN dialog 143")) << Log();
    // The split is there: without a front document it has no pages to split.
    OnSplitDocument(nullptr);
    EXPECT_TRUE(Contains(Log(), "The document has fewer than 2 pages and cannot be split.")) << Log();
}

TEST_F(ZembrolinAppTest, ToolbarBitmapsLoadAtTheirOwnSize)
{
    for (int id : {201, 202, 203, 204, 205, 206, 218, 134}) {
        HBITMAP bitmap = LoadBitmapResource(id);
        ASSERT_NE(bitmap, nullptr) << id;
        BITMAP info;
        ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
        // Bitmap 134 is the one large picture at 48 by 48; the others are 20 by 20.
        int size = id == 134 ? 48 : 20;
        EXPECT_EQ(info.bmWidth, size) << id;
        EXPECT_EQ(info.bmHeight, size) << id;
        // The caller owns the loaded bitmap and has to release it.
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadBitmapResource(999), nullptr);
}

TEST_F(ZembrolinAppTest, UnattendedStartLogsTheSequenceAndQuitsEvenWhenItDoesNotLoad)
{
    int status = -1;
    // The sequence file is never created, so the run starts, fails to load it and must still end
    // by itself, with status 2 and no message box.
    std::string output = RunPdfhost("MORVANTIS=" + testsupport::ShellQuote(m_dir.File("missing.seq")),
                                    m_dir.File("run"), &status);
    EXPECT_EQ(status, 2) << output;
    EXPECT_TRUE(Contains(output, "pdfhost: \"unattended run\": bad input: " + m_dir.File("missing.seq") +
                                     ": no such sequence file, or it cannot be read\n"))
        << output;
    EXPECT_FALSE(Contains(output, "DEFAULT")) << output;
    std::string log = testsupport::ReadFile(m_dir.File("run/Tolvane/Morvantis/Morvantis.log"));
    EXPECT_TRUE(Contains(log, "MORVANTIS= : " + m_dir.File("missing.seq"))) << log;
    EXPECT_TRUE(Contains(log, "\tSequence file failed to load from XML format : ")) << log;

    // Without the variable nothing is logged and the host loads and unloads.
    output = RunPdfhost("", m_dir.File("quiet"), &status);
    EXPECT_EQ(status, 0) << output;
    log = testsupport::ReadFile(m_dir.File("quiet/Tolvane/Morvantis/Morvantis.log"));
    EXPECT_FALSE(Contains(log, "MORVANTIS")) << log;
}

// Each run names the files of stored settings it starts from: the settings
// file, which the first run's unload writes and the next run reads, and the
// registry profile; a settings file that does not read starts from the
// defaults and is kept aside.
TEST_F(ZembrolinAppTest, TheTranscriptNamesTheSettingsFilesARunStartsFrom)
{
    const std::string appData = m_dir.File("data");
    // Both prefixes end after the closing quote and a space, so a state such as "read" can be
    // appended to make the full transcript line.
    const std::string settings = "SETTINGS \"" + appData + "/Tolvane/Morvantis/Morvantis.cfs\" ";
    const std::string profile = "SETTINGS \"" + appData + "/Tolvane/Morvantis.ini\" ";
    int status = -1;
    std::string output = RunPdfhost("", appData, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(Contains(output, settings + "absent: defaults\n")) << output;
    EXPECT_TRUE(Contains(output, profile + "absent: defaults\n")) << output;

    // The registry profile is written by hand here, while the settings file is already there from
    // the first run's unload. That is why both now change from "absent: defaults" to "read".
    testsupport::WriteFile(appData + "/Tolvane/Morvantis.ini", "[MergeSettings]\nSaveToFile=1\n");
    output = RunPdfhost("", appData, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(Contains(output, settings + "read\n")) << output;
    EXPECT_TRUE(Contains(output, profile + "read\n")) << output;

    // Replaces the good file with text that is no cabinet. The run must still end with status 0,
    // and the text must turn up unchanged in the .bak file.
    testsupport::WriteFile(appData + "/Tolvane/Morvantis/Morvantis.cfs", "not a cabinet");
    output = RunPdfhost("", appData, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(Contains(output, settings + "unreadable: defaults\n")) << output;
    EXPECT_EQ(testsupport::ReadFile(appData + "/Tolvane/Morvantis/Morvantis.cfs.bak"), "not a cabinet");
}

namespace {

host::AVIdleProc g_idleProc = nullptr;
void* g_idleClient = nullptr;

// Takes the place of the host's registration and only remembers the procedure and its client
// pointer, ignoring the period. The test then decides when and how often the idle call happens.
void KeepIdleProc(host::AVIdleProc proc, void* client, uint32_t)
{
    g_idleProc = proc;
    g_idleClient = client;
}

}  // namespace

TEST_F(ZembrolinAppTest, TheUnattendedRunStartsOnceWhateverTheIdleCallsThatFollow)
{
    StartHost();
    const std::string sequence = m_dir.File("missing.seq");
    // Stays set to the end of the test, so every idle call could find it. A single run therefore
    // cannot be explained by the variable having gone.
    ScopedEnv variable("MORVANTIS", sequence);
    foundationtest::HostTableOverride viewer(host::TableId::AcroView);
    viewer.Set(host::AcroView::RegisterIdleProc, &KeepIdleProc);
    StartupNotificationProc(nullptr);
    ASSERT_NE(g_idleProc, nullptr);
    // The host calls its idle procedures again and again until it closes.
    for (int call = 0; call < 3; ++call)
        g_idleProc(g_idleClient);
    // The log is read from disk below, so lines still held in memory must be written out first.
    FlushLog();
    const std::string log = testsupport::ReadFile(m_app->GetWorkFolder().GetString() + std::string("Morvantis.log"));
    size_t runs = 0;
    // Counts the load failures in the log, each search starting one character after the last
    // match. A sequence started on each of the three idle calls would give 3 and not 1.
    for (size_t at = log.find("Sequence file failed to load"); at != std::string::npos;
         at = log.find("Sequence file failed to load", at + 1))
        ++runs;
    EXPECT_EQ(runs, 1u) << log;
}
