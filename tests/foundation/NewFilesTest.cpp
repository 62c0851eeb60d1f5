#include "NewFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "BestEffortTextFile.h"
#include "PathText.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

std::string Link(const std::string& path)
{
    return testsupport::RunCommand("readlink " + ShellQuote(path));
}

// A name is taken by anything there, a dangling link included: a new file
// goes to the next numbered name and nothing is written through the link.
TEST(NewFilesTest, ANewFileNeverFollowsOrReplaces)
{
    testsupport::TempDir dir;
    const std::string outside = dir.File("outside/missing.txt");
    testsupport::RunCommand("mkdir -p " + ShellQuote(dir.File("outside")) + " && ln -s " + ShellQuote(outside) + " " +
                            ShellQuote(dir.File("x.txt")) + " && mkdir " + ShellQuote(dir.File("x_1.txt")));
    EXPECT_TRUE(PathEntryExists(dir.File("x.txt").c_str()));
    CString path = dir.File("x.txt").c_str();
    CString error;
    const int fd = CreateNewFileNoFollow(path, error);
    ASSERT_GE(fd, 0) << error.GetString();
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(std::string(path), dir.File("x_2.txt"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("x_2.txt")), "new");
    EXPECT_FALSE(testsupport::FileExists(outside));
    EXPECT_EQ(Link(dir.File("x.txt")), outside + "\n");
}

// A temporary file takes its name only when published: without replacing,
// a taken name is numbered; replacing takes the place of a file or of a
// link itself, never of a folder.
TEST(NewFilesTest, PublishingReplacesOnlyWhenAskedAndNeverAFolder)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("report.htm"), "old");
    CString temporary;
    CString error;
    ASSERT_TRUE(CreateTemporaryBeside(dir.File("report.htm").c_str(), temporary, error)) << error.GetString();
    EXPECT_EQ(GetFileName(temporary)[0], '.');
    testsupport::WriteFile(temporary.GetString(), "new");
    CString path = dir.File("report.htm").c_str();
    ASSERT_TRUE(PublishTemporaryFile(temporary, path, false, error)) << error.GetString();
    EXPECT_EQ(std::string(path), dir.File("report_1.htm"));
    EXPECT_EQ(testsupport::ReadFile(dir.File("report.htm")), "old");

    testsupport::RunCommand("ln -s " + ShellQuote(dir.File("elsewhere.txt")) + " " + ShellQuote(dir.File("load.txt")) +
                            " && mkdir " + ShellQuote(dir.File("folder.txt")));
    for (const char* name : {"load.txt", "folder.txt"}) {
        ASSERT_TRUE(CreateTemporaryBeside(dir.File(name).c_str(), temporary, error));
        testsupport::WriteFile(temporary.GetString(), name);
        path = dir.File(name).c_str();
        ASSERT_TRUE(PublishTemporaryFile(temporary, path, true, error)) << error.GetString();
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("load.txt")), "load.txt");
    EXPECT_EQ(Link(dir.File("load.txt")), "");
    EXPECT_FALSE(testsupport::FileExists(dir.File("elsewhere.txt")));
    EXPECT_EQ(testsupport::ReadFile(dir.File("folder_1.txt")), "folder.txt");
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(dir.Path()) + " -name '.*' -type f"), "");
}

// A text file opened new is not under its name until closed complete;
// discarded, it leaves nothing.
TEST(NewFilesTest, ATextFileOpenedNewAppearsOnlyWhenClosed)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("LoadFile.txt");
    {
        CBestEffortTextFile file;
        ASSERT_TRUE(file.OpenNew(path.c_str(), false));
        file.Write("line\n");
        EXPECT_FALSE(testsupport::FileExists(path));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(std::string(file.GetPath()), path);
    }
    EXPECT_EQ(testsupport::ReadFile(path), "line\r\n");
    CBestEffortTextFile discarded;
    ASSERT_TRUE(discarded.OpenNew(dir.File("gone.txt").c_str(), false));
    discarded.Write("partial");
    discarded.Discard();
    EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(dir.Path())), "LoadFile.txt\n");
}

}  // namespace
