/*
 * Checks the existence, property and folder-creation helpers against a real temporary folder. The
 * fixture loads an in-process host and lays out one folder with a one-byte file. A separate test
 * runs without a host, where the same kind of queries must answer false even for things that
 * exist.
 */
#include "HostFileSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

using testsupport::RunCommand;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class HostFileSystemTest : public ::testing::Test {
protected:
    // The assertion comes first, so a failed load stops the test before its files are prepared.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        RunCommand("mkdir -p " + ShellQuote(m_dir.File("folder")));
        WriteFile(m_dir.File("folder/file.txt"), "x");
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    TempDir m_dir;
};

TEST_F(HostFileSystemTest, FilesAndFolders)
{
    // A path is a file, a folder or neither, and PathExists must equal the "or" of the two. A
    // trailing slash still names the folder, and an empty path names nothing.
    const struct {
        std::string path;
        bool file;
        bool folder;
    } cases[] = {
        {m_dir.File("folder/file.txt"), true, false},
        {m_dir.File("folder\\file.txt"), true, false},  // a Windows separator
        {m_dir.File("folder"), false, true},
        {m_dir.File("folder/"), false, true},
        {m_dir.File("missing.txt"), false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FolderExists(c.path.c_str()), c.folder) << c.path;
        EXPECT_EQ(PathExists(c.path.c_str()), c.file || c.folder) << c.path;
    }
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FolderExists(nullptr));
    EXPECT_FALSE(PathExists(nullptr));
    // The queries above, failed ones included, must leave no host frame behind.
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(HostFileSystemTest, ItemProperties)
{
    host::ASFileSysItemProps props;
    // A wrong size on purpose: the helper has to fill in the real structure size itself instead of
    // relying on the caller.
    props.size = 3;
    ASSERT_TRUE(GetFileSystemItemProps(m_dir.File("folder/file.txt").c_str(), &props));
    EXPECT_EQ(props.size, sizeof(host::ASFileSysItemProps));
    EXPECT_EQ(props.isThere, 1);
    EXPECT_EQ(props.type, host::kItemFile);
    EXPECT_EQ(props.fileSize, 1u);
    EXPECT_FALSE(GetFileSystemItemProps(m_dir.File("missing").c_str(), &props));
    // A null result pointer is refused even though the folder exists.
    EXPECT_FALSE(GetFileSystemItemProps(m_dir.File("folder").c_str(), nullptr));
}

TEST_F(HostFileSystemTest, CreateParentFolder)
{
    // Three missing levels are made in one call; the last part of the path is taken as the file
    // name and is not created.
    std::string deep = m_dir.File("a/b/c/out.pdf");
    EXPECT_TRUE(CreateParentFolder(deep.c_str()));
    EXPECT_TRUE(FolderExists(m_dir.File("a/b/c").c_str()));
    EXPECT_FALSE(testsupport::FileExists(deep));  // no file is made
    EXPECT_TRUE(CreateParentFolder(deep.c_str()));  // already there

    // A file stands where the folder should be: a failure, not success.
    std::string blocked = m_dir.File("folder/file.txt/x/out.pdf");
    EXPECT_FALSE(CreateParentFolder(blocked.c_str()));
    EXPECT_FALSE(CreateParentFolder(""));
    EXPECT_FALSE(CreateParentFolder(nullptr));
}

// Uses no fixture, so no host is loaded. The file and its folder really exist, which means a false
// answer here says "cannot tell" as well as "absent".
TEST(HostFileSystemWithoutHostTest, EverythingReadsAsAbsent)
{
    TempDir dir;
    WriteFile(dir.File("file.txt"), "x");
    EXPECT_FALSE(FileExists(dir.File("file.txt").c_str()));
    EXPECT_FALSE(FolderExists(dir.Path().c_str()));
    EXPECT_FALSE(CreateParentFolder(dir.File("a/b.txt").c_str()));
}

}  // namespace
