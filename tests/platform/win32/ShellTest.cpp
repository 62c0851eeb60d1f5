/*
 * Runs the shell functions against real files in a temporary folder: special folders, directory
 * creation, copy, move and delete, and the opening of documents, links and help pages. Opening
 * ends in one of three places: an opener installed in the process, a recorder file named by the
 * environment, or an external program. Each test selects one of them and puts it back afterwards,
 * because the installed opener is shared by the whole process. The folder tests steer their
 * results through scoped environment variables in the same way.
 */
#include "win32/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "TestSupport.h"
#include "win32/FileApi.h"
#include "win32/HtmlHelp.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/WinError.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(ShellTest, SpecialFoldersFollowXdgAndAreCreatedOnRequest)
{
    TempDir dir;
    // The trailing slash must not survive: the path is expected back as "config" without it.
    ScopedEnv config("XDG_CONFIG_HOME", dir.File("config/"));
    ScopedEnv documents("XDG_DOCUMENTS_DIR", dir.File("docs"));
    ScopedEnv home("HOME", dir.File("home"));
    // A relative XDG path is not used, so the local data folder falls back to .local/share under
    // HOME.
    ScopedEnv data("XDG_DATA_HOME", std::string("relative/ignored"));

    char path[MAX_PATH];
    // Without the create flag a missing folder is an error; the next call adds the flag and makes
    // it.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), dir.File("config"));
    EXPECT_TRUE(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(std::string(path), dir.File("docs"));
    EXPECT_EQ(win32::SpecialFolderPath(CSIDL_LOCAL_APPDATA), dir.File("home/.local/share"));
    EXPECT_EQ(win32::SpecialFolderPath(CSIDL_PROFILE), dir.File("home"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7F, nullptr, 0, path), E_FAIL);
}

TEST(ShellTest, CreateDirectoryWithParents)
{
    TempDir dir;
    // Windows separators are mixed with the slashes of the temporary path, and none of the three
    // levels exists yet.
    std::string deep = dir.Path() + "\\a\\b\\c";
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, deep.c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, deep.c_str(), nullptr), ERROR_ALREADY_EXISTS);
    WriteFile(dir.File("file"), "x");
    // The error tells what is in the way: a folder gives ERROR_ALREADY_EXISTS, a plain file
    // ERROR_FILE_EXISTS.
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, dir.File("file").c_str(), nullptr), ERROR_FILE_EXISTS);
    EXPECT_NE(SHCreateDirectoryExA(nullptr, dir.File("file/sub").c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, "relative/path", nullptr), ERROR_BAD_PATHNAME);
}

int ShellOp(UINT function, const std::string& from, const std::string& to, FILEOP_FLAGS flags)
{
    // The operation takes lists of names, each name ended by a null and the list by one more. Both
    // strings must stay alive until the call returns, since the structure only points into them.
    std::string fromList = from + '\0' + '\0';
    std::string toList = to + '\0' + '\0';
    SHFILEOPSTRUCTA op{};
    op.wFunc = function;
    op.pFrom = fromList.c_str();
    op.pTo = to.empty() ? nullptr : toList.c_str();
    op.fFlags = flags;
    return SHFileOperationA(&op);
}

// FOF_NOCONFIRMATION is the flag that lets a copy replace an existing file; FOF_SILENT alone does
// not.
const FILEOP_FLAGS kQuiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

TEST(ShellTest, FileOperations)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("in").c_str(), nullptr));
    WriteFile(dir.File("in/a.pdf"), "A");
    WriteFile(dir.File("in/b.pdf"), "B");
    WriteFile(dir.File("in/c.txt"), "C");

    // Wildcard copy into a folder that does not exist yet.
    ASSERT_EQ(ShellOp(FO_COPY, dir.File("in/*.pdf"), dir.File("out"), kQuiet | FOF_FILESONLY), 0);
    EXPECT_EQ(ReadFile(dir.File("out/a.pdf")), "A");
    EXPECT_EQ(ReadFile(dir.File("out/b.pdf")), "B");
    EXPECT_FALSE(FileExists(dir.File("out/c.txt")));

    // A copy replaces only when told not to ask.
    WriteFile(dir.File("in/a.pdf"), "A2");
    EXPECT_EQ(ShellOp(FO_COPY, dir.File("in/a.pdf"), dir.File("out/a.pdf"), FOF_SILENT), ERROR_FILE_EXISTS);
    EXPECT_EQ(ShellOp(FO_COPY, dir.File("in/a.pdf"), dir.File("out/a.pdf"), kQuiet), 0);
    EXPECT_EQ(ReadFile(dir.File("out/a.pdf")), "A2");

    // A move never replaces, even when told not to ask.
    EXPECT_EQ(ShellOp(FO_MOVE, dir.File("in/b.pdf"), dir.File("out/b.pdf"), kQuiet), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(FileExists(dir.File("in/b.pdf")));
    ASSERT_EQ(ShellOp(FO_MOVE, dir.File("in/b.pdf"), dir.File("out/b2.pdf"), kQuiet), 0);
    EXPECT_FALSE(FileExists(dir.File("in/b.pdf")));

    // Folders copy whole; deletion takes them with their contents.
    ASSERT_EQ(ShellOp(FO_COPY, dir.File("out"), dir.File("copy"), kQuiet), 0);
    EXPECT_EQ(ReadFile(dir.File("copy/b2.pdf")), "B");
    ASSERT_EQ(ShellOp(FO_DELETE, dir.File("copy"), "", kQuiet), 0);
    EXPECT_EQ(GetFileAttributesA(dir.File("copy").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ShellOp(FO_DELETE, dir.File("missing.pdf"), "", kQuiet), ERROR_FILE_NOT_FOUND);
}

TEST(ShellTest, ShellExecuteGoesToTheRecorder)
{
    TempDir dir;
    std::string recorder = dir.File("opened.log");
    // With this variable set, opened targets are appended to the file, one per line, with a tab
    // before any parameters.
    ScopedEnv log("MORVANTIS_OPENER_LOG", recorder);
    WriteFile(dir.File("my report.htm"), "<html/>");

    std::string quoted = "\"" + dir.File("my report.htm") + "\"";
    // ShellExecute reports success as a value above 32 and failure as a small error code. The
    // quotes around the name are stripped before it is recorded.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", quoted.c_str(), nullptr, nullptr, SW_HIDE)),
              32);
    // A null verb means the default one, and the bare name is resolved against the working
    // directory, so the log shows the full path.
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, nullptr, "my report.htm", "-x", dir.Path().c_str(), SW_SHOW)),
              32);
    EXPECT_GT(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", "https://example.org/a b", nullptr, nullptr, SW_SHOW)),
              32);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", dir.File("missing.pdf").c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    // The file exists, but the print verb has nothing to handle it. Neither failed call adds to
    // the log, which holds three lines.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "print", dir.File("my report.htm").c_str(), nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);

    EXPECT_EQ(ReadFile(recorder), dir.File("my report.htm") + "\n" + dir.File("my report.htm") + "\t-x\n" +
                                      "https://example.org/a b\n");
}

// The help file is a folder of pages: a topic's page goes to the opener as
// a path of its own, and the transcript names it.
TEST(ShellTest, HtmlHelpHandsTheTopicsPageToTheOpener)
{
    TempDir dir;
    const std::string help = dir.File("Morvantis.chm");
    ASSERT_EQ(mkdir(help.c_str(), 0755), 0);
    WriteFile(help + "/index.htm", "<html/>");
    WriteFile(help + "/Merge.htm", "<html/>");
    std::vector<std::string> opened;
    win32::SetShellOpener([&](const std::string& target, const std::string& parameters) {
        opened.push_back(target + (parameters.empty() ? "" : "\t" + parameters));
        return true;
    });
    win32::Transcript::Instance().Clear();
    // For HH_DISPLAY_TOPIC the data argument carries a pointer to the page name, or 0 when no page
    // is given.
    const auto merge = reinterpret_cast<DWORD_PTR>("Merge.htm");
    EXPECT_NE(HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, merge), nullptr);
    // The page may also follow "::/" in the file name; the window name after ">" is dropped from
    // the path.
    EXPECT_NE(HtmlHelpA(nullptr, (help + "::/Merge.htm>main").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
    // The table of contents and a topic call without a page both end at index.htm.
    EXPECT_NE(HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_NE(HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{help + "/Merge.htm", help + "/Merge.htm", help + "/index.htm",
                                                help + "/index.htm"}));
    EXPECT_TRUE(testsupport::Contains(win32::Transcript::Instance().Text(),
                                      "HELP " + win32::JsonQuote(help + "/Merge.htm")));

    // What cannot be shown says why, and nothing reaches the opener.
    opened.clear();
    struct Refusal {
        std::string file;
        UINT command;
        const char* topic;
        DWORD error;
    };
    const Refusal refusals[] = {
        {help, HH_DISPLAY_TOPIC, "Missing.htm", ERROR_FILE_NOT_FOUND},
        {dir.File("none.chm"), HH_DISPLAY_TOPIC, "Merge.htm", ERROR_PATH_NOT_FOUND},
        {help + "/Merge.htm", HH_DISPLAY_TOC, nullptr, ERROR_PATH_NOT_FOUND},
        {help, HH_HELP_CONTEXT, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Refusal& refusal : refusals) {
        // Resetting the error first keeps one left by the previous case from passing as this
        // one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(HtmlHelpA(nullptr, refusal.file.c_str(), refusal.command, reinterpret_cast<DWORD_PTR>(refusal.topic)),
                  nullptr)
            << refusal.file;
        EXPECT_EQ(GetLastError(), refusal.error) << refusal.file;
    }
    // An opener that answers false makes the help call fail with ERROR_NO_ASSOCIATION. This also
    // replaces the recording opener, so the list stays as it was.
    win32::SetShellOpener([](const std::string&, const std::string&) { return false; });
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, merge), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    win32::SetShellOpener(nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST(ShellTest, OpenerProgramGetsTheTargetAsOneArgument)
{
    TempDir dir;
    std::string script = dir.File("opener.sh");
    std::string seen = dir.File("seen.txt");
    // The script prints its argument count and then each argument, all followed by "|", so one
    // argument gives "1|path|". It writes to a temporary name and renames it, so the wait below
    // cannot see a half-written file.
    WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + seen + ".tmp\"; mv \"" + seen + ".tmp\" \"" +
                          seen + "\"\n");
    chmod(script.c_str(), 0755);
    ScopedEnv noLog("MORVANTIS_OPENER_LOG", nullptr);
    ScopedEnv opener("MORVANTIS_OPENER", script);
    // The space and the semicolon would split the name if a shell parsed it, and the count would
    // no longer be 1.
    std::string tricky = dir.File("a b;$(touch pwned).pdf");
    WriteFile(tricky, "x");
    ASSERT_TRUE(win32::OpenWithOpener(tricky, ""));
    // The program may still be running when the call returns, so this waits for its output, at
    // most 200 times 10 ms, or about two seconds.
    for (int i = 0; i < 200 && !FileExists(seen); ++i)
        usleep(10000);
    EXPECT_EQ(ReadFile(seen), "1|" + tricky + "|");
    EXPECT_FALSE(FileExists(dir.File("pwned")));
}

TEST(ShellTest, InstalledOpenerComesFirst)
{
    std::vector<std::string> opened;
    win32::SetShellOpener([&](const std::string& target, const std::string&) {
        opened.push_back(target);
        return true;
    });
    EXPECT_TRUE(win32::OpenWithOpener("https://example.org", ""));
    // The opener refers to the local vector and must be removed before the test ends.
    win32::SetShellOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org"}));
}

}  // namespace
