/*
 * Checks how a path string is split, classified and cleaned up, mostly on text alone. Only the
 * folder test touches the disk, and it loads an in-process host first because that query goes
 * through the host.
 */
#include "Filename.h"

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

namespace {

TEST(FilenameTest, PartsFollowThePathSplitter)
{
    // The directory keeps its trailing slash, and the extension starts at the last dot and
    // includes it.
    CFilename name("/out/dir/report.final.pdf");
    EXPECT_EQ(name.GetDrive(), "");
    EXPECT_EQ(name.GetDirectory(), "/out/dir/");
    EXPECT_EQ(name.GetFileTitle(), "report.final");
    EXPECT_EQ(name.GetExtension(), ".pdf");
    EXPECT_EQ(name.CountSeparators(), 3);

    CFilename copy;
    // Backslashes count as separators too.
    copy = "C:\\a\\b";
    EXPECT_EQ(copy.CountSeparators(), 2);
    EXPECT_EQ(copy.GetPath(), "C:\\a\\b");
}

TEST(FilenameTest, IsAbsoluteTrimsTheStoredPath)
{
    // The query changes the object: the surrounding spaces are gone from the stored path
    // afterwards.
    CFilename padded(" /out/a ");
    EXPECT_TRUE(padded.IsAbsolute());
    EXPECT_EQ(padded.GetPath(), "/out/a");

    // A leading slash or a double backslash makes a path absolute, but a drive letter does not.
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {{"/", true}, {"//server/share", true}, {"\\\\server\\share", true}, {"out/a", false},
                 {"", false}, {"C:\\a", false}};
    for (const auto& c : cases) {
        CFilename name(c.path);
        EXPECT_EQ(name.IsAbsolute(), c.absolute) << c.path;
    }
}

TEST(FilenameTest, MakeValidServesBareNames)
{
    // False goes with a changed name. The slash is replaced too, so a whole path would lose its
    // folders.
    CFilename name("a/b:c");
    EXPECT_FALSE(name.MakeValid());
    EXPECT_EQ(name.GetPath(), "a_b_c");
}

TEST(FilenameTest, IsExistingFolderAsksTheHost)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("file.txt"), "x");
    EXPECT_TRUE(CFilename(dir.Path().c_str()).IsExistingFolder());
    EXPECT_FALSE(CFilename(dir.File("file.txt").c_str()).IsExistingFolder());
    EXPECT_FALSE(CFilename(dir.File("missing").c_str()).IsExistingFolder());
    EXPECT_FALSE(CFilename("").IsExistingFolder());
}

}  // namespace
