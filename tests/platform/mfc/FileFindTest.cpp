/*
 * Checks that CFileFind lists a folder in name order with full paths, takes a single file apart
 * into its name parts, and reports a pattern without matches.
 */
#include "mfc/FileFind.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(FileFindTest, WalksSortedEntriesWithFullPaths)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("b.pdf"), "bb");
    testsupport::WriteFile(dir.File("a.pdf"), "a");
    testsupport::WriteFile(dir.File("c.txt"), "c");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);

    CFileFind finder;
    std::vector<std::string> paths;
    for (BOOL more = finder.FindFile((dir.Path() + "/*.*").c_str()); more;) {
        // Loads the entry that the getters then read, and tells whether another follows. The last
        // entry comes with FALSE, so the body must still handle it before the loop ends.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        paths.push_back(std::string(finder.GetFilePath()) + (finder.IsDirectory() ? "/" : ""));
    }
    EXPECT_EQ(paths, (std::vector<std::string>{dir.File("a.pdf"), dir.File("b.pdf"), dir.File("c.txt"),
                                               dir.File("sub/")}));

    // The same finder starts a new search, here with a backslash before the name.
    ASSERT_TRUE(finder.FindFile((dir.Path() + "\\b.pdf").c_str()));
    EXPECT_FALSE(finder.FindNextFile());  // the only entry
    EXPECT_EQ(finder.GetFileName(), "b.pdf");
    EXPECT_EQ(finder.GetFileTitle(), "b");
    EXPECT_EQ(finder.GetLength(), 2u);
    EXPECT_EQ(finder.GetRoot(), dir.Path().c_str());

    EXPECT_FALSE(finder.FindFile(dir.File("*.doc").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
}

}  // namespace
