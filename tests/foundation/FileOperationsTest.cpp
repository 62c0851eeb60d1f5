/*
 * Runs the file helpers on real files in a temporary folder while an in-process host is loaded.
 * Files and folders are prepared with direct writes and shell commands, the helper is called, and
 * the disk is then inspected independently of it. The tests cover listing, creating, deleting,
 * moving, copying and reading file times, along with null and missing paths.
 */
#include "FileOperations.h"

#include <gtest/gtest.h>

#include <string>

#include "win32/WinError.h"

#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class FileOperationsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a host.
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    void MakeFolder(const std::string& name) { RunCommand("mkdir -p " + ShellQuote(m_dir.File(name))); }
    CString Path(const std::string& name) const { return CString(m_dir.File(name)); }

    // Members are destroyed in reverse order, so the temporary folder is removed while the host
    // still exists.
    testsupport::InProcessHost m_host{&PlugInMain};
    TempDir m_dir;
};

TEST_F(FileOperationsTest, ListFilesInFolder)
{
    MakeFolder("in/sub/deeper");
    MakeFolder("in/.hidden");
    for (const char* name : {"in/a.pdf", "in/B.PDF", "in/c.txt", "in/.secret.pdf", "in/sub/d.pdf",
                             "in/sub/deeper/e.pdf", "in/.hidden/f.pdf"})
        WriteFile(m_dir.File(name), "x");

    CStringArray list;
    list.Add(Path("in/a.pdf"));  // already listed: not added twice
    ListFilesInFolder(Path("in"), "pdf", list, false);
    // One entry was there before and one is new: "c.txt" has another extension, and ".secret.pdf"
    // is hidden.
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[1], Path("in/B.PDF"));  // the extension matches in any letter case

    list.RemoveAll();
    // The trailing slash must not show up doubled in the listed paths. Hidden folders are not
    // entered, so "f.pdf" is missing from the four.
    ListFilesInFolder(Path("in/"), "pdf", list, true);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0], Path("in/a.pdf"));
    EXPECT_EQ(list[2], Path("in/sub/d.pdf"));
    EXPECT_EQ(list[3], Path("in/sub/deeper/e.pdf"));

    // "*" lists every entry, folders included.
    list.RemoveAll();
    ListFilesInFolder(Path("in"), "*", list, false);
    // The four are "a.pdf", "B.PDF", "c.txt" and the folder "sub"; names that begin with a dot
    // stay out.
    EXPECT_EQ(list.GetSize(), 4);

    list.RemoveAll();
    ListFilesInFolder(Path("missing"), "*", list, true);
    ListFilesInFolder(nullptr, "*", list, true);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(FileOperationsTest, ListFilesInFolderDescendsALinkBackToAFolderAboveOnce)
{
    MakeFolder("in/sub");
    WriteFile(m_dir.File("in/a.pdf"), "x");
    WriteFile(m_dir.File("in/sub/b.pdf"), "x");
    // Both links lead back to "in", one by a relative and one by an absolute target. Following
    // them blindly would list the same files again under ever longer paths.
    RunCommand("ln -s .. " + ShellQuote(m_dir.File("in/sub/up")) + " && ln -s " + ShellQuote(m_dir.File("in")) +
               " " + ShellQuote(m_dir.File("in/sub/again")));
    CStringArray list;
    ListFilesInFolder(Path("in"), "pdf", list, true);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[1], Path("in/sub/b.pdf"));
}

TEST_F(FileOperationsTest, CreateDeleteAndMove)
{
    WriteFile(m_dir.File("full.txt"), "contents");
    // The check is destructive: an existing file loses its contents, so it suits only paths about
    // to be written.
    EXPECT_TRUE(CanCreateFile(Path("full.txt")));
    EXPECT_EQ(ReadFile(m_dir.File("full.txt")), "");  // emptied
    EXPECT_FALSE(CanCreateFile(Path("missing/x.txt")));

    EXPECT_TRUE(DeleteFileQuietly(Path("full.txt")));
    EXPECT_FALSE(DeleteFileQuietly(Path("full.txt")));

    WriteFile(m_dir.File("a.txt"), "a");
    WriteFile(m_dir.File("b.txt"), "b");
    DWORD error = 0;
    // The refusal must give its reason through error and leave the target's contents alone.
    EXPECT_FALSE(MoveFileLongPath(Path("a.txt"), Path("b.txt"), error));  // never replaces
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFile(m_dir.File("b.txt")), "b");
    EXPECT_TRUE(MoveFileLongPath(Path("a.txt"), Path("c.txt"), error));
    EXPECT_EQ(ReadFile(m_dir.File("c.txt")), "a");
}

TEST_F(FileOperationsTest, ShellOperations)
{
    WriteFile(m_dir.File("a.txt"), "a");
    WriteFile(m_dir.File("old.txt"), "old");
    EXPECT_TRUE(CopyFilesWithShell(Path("a.txt"), Path("old.txt")));  // a copy replaces
    EXPECT_EQ(ReadFile(m_dir.File("old.txt")), "a");
    EXPECT_TRUE(MoveFilesWithShell(Path("a.txt"), Path("moved.txt")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("a.txt")));
    EXPECT_FALSE(MoveFilesWithShell(Path("moved.txt"), Path("old.txt")));  // a move never replaces
    EXPECT_EQ(ReadFile(m_dir.File("old.txt")), "a");
    EXPECT_TRUE(DeleteFilesWithShell(Path("moved.txt")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("moved.txt")));
    // A null path is reported as a failure.
    EXPECT_FALSE(DeleteFilesWithShell(nullptr));
}

TEST_F(FileOperationsTest, GetFileTimes)
{
    WriteFile(m_dir.File("t.txt"), "x");
    // Only the modification time is set, so only that one is compared exactly. Both touch and
    // CTime read the values as local time, which keeps the check independent of the time zone.
    RunCommand("touch -m -d '2014-06-05 07:08:09' " + ShellQuote(m_dir.File("t.txt")));
    CTime created, accessed, written;
    ASSERT_TRUE(GetFileTimes(Path("t.txt"), created, accessed, written));
    EXPECT_EQ(written, CTime(2014, 6, 5, 7, 8, 9));
    EXPECT_GT(created.GetTime(), 0);
    EXPECT_FALSE(GetFileTimes(Path("missing.txt"), created, accessed, written));
}

}  // namespace
