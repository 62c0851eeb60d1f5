/*
 * Checks MoveFileA and CopyFileA on real files: when an existing target is kept, which error code
 * each failure sets, and what is left on disk afterwards. Contents are read back after refusals as
 * well as successes, since a refused call must leave both files as they were.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(CopyMoveTest, MoveNeverReplaces)
{
    TempDir dir;
    std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    WriteFile(a, "A");
    WriteFile(b, "B");
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFile(a), "A");
    EXPECT_EQ(ReadFile(b), "B");

    std::string c = dir.File("c.txt");
    ASSERT_TRUE(MoveFileA(a.c_str(), c.c_str()));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(ReadFile(c), "A");

    // The file a has just been moved away, so the source is missing and the code is "file not
    // found". A missing target folder, in the next call, gives "path not found" instead.
    EXPECT_FALSE(MoveFileA(a.c_str(), dir.File("d.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileA(c.c_str(), dir.File("no/such/d.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // Folders move too, and do not replace either.
    ASSERT_TRUE(CreateDirectoryA(dir.File("f1").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir.File("f2").c_str(), nullptr));
    EXPECT_FALSE(MoveFileA(dir.File("f1").c_str(), dir.File("f2").c_str()));
    EXPECT_TRUE(MoveFileA(dir.File("f1").c_str(), dir.File("f3").c_str()));
}

TEST(CopyMoveTest, MoveAcrossFileSystemsCopiesThenRemoves)
{
    struct stat tmp {}, shm {};
    TempDir dir;
    // Equal device numbers mean a single file system, where a plain rename would do and the
    // copying path would not run, so the test is skipped.
    if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &tmp) != 0 || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    std::string source = dir.File("move.txt");
    // The process id keeps test runs at the same time from sharing a target.
    std::string target = "/dev/shm/morvantis-move-test-" + std::to_string(getpid()) + ".txt";
    WriteFile(source, "payload");
    WriteFile(target, "existing");
    // The rule against replacing also holds when the move has to copy. The target is then unlinked
    // so that the second attempt can succeed, and unlinked again at the end because it lies
    // outside the temporary folder.
    EXPECT_FALSE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_EQ(ReadFile(target), "existing");
    ::unlink(target.c_str());
    ASSERT_TRUE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_FALSE(FileExists(source));
    EXPECT_EQ(ReadFile(target), "payload");
    ::unlink(target.c_str());
}

TEST(CopyMoveTest, CopyHonoursFailIfExistsAndKeepsTimes)
{
    TempDir dir;
    std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    WriteFile(a, "new");
    WriteFile(b, "old");
    // TRUE asks for failure if the target exists. The code differs from a move's:
    // ERROR_FILE_EXISTS here, ERROR_ALREADY_EXISTS there.
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadFile(b), "old");
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(ReadFile(b), "new");

    WIN32_FILE_ATTRIBUTE_DATA from{}, to{};
    GetFileAttributesExA(a.c_str(), GetFileExInfoStandard, &from);
    GetFileAttributesExA(b.c_str(), GetFileExInfoStandard, &to);
    // A copy carries over the source's last write time. The low half counts units of 100 ns, so a
    // time set freshly by the copy would show as a difference.
    EXPECT_EQ(from.ftLastWriteTime.dwLowDateTime, to.ftLastWriteTime.dwLowDateTime);

    EXPECT_FALSE(CopyFileA(dir.File("missing").c_str(), b.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(CopyMoveTest, FailedCopyLeavesNoPartialTarget)
{
    TempDir dir;
    std::string a = dir.File("a.txt");
    WriteFile(a, std::string(100000, 'x'));
    // On Linux /dev/full can be opened but rejects the data written to it, which stands for a disk
    // that fills up during the copy.
    EXPECT_FALSE(CopyFileA(a.c_str(), "/dev/full", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_FALSE(CopyFileA(a.c_str(), dir.File("no/such/b.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Only the source is left in the folder: no temporary sibling either.
    std::string listing = testsupport::RunCommand("ls -A " + testsupport::ShellQuote(dir.Path()));
    // The -A option lists hidden names too, so a leftover temporary file starting with a dot would
    // also show.
    EXPECT_EQ(listing, "a.txt\n");
}

}  // namespace
