/*
 * Builds small zip archives on the spot, expands them with ExpandZipArchive and checks both the
 * files on disk and the problem texts. Most tests go through Expand, which writes in.zip in the
 * temporary folder, empties the problem list and expands into box/inner. Files from an earlier
 * call in the same test stay, while the list describes the latest call alone. The cancel test and
 * the test with a plain text file call ExpandZipArchive directly, since they need the result
 * structure or a file that is no archive.
 */
#include "ZipArchive.h"
#include "RunAccount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipWriter.h"

namespace {

using testsupport::ZipEntry;

class ZipArchiveTest : public ::testing::Test {
protected:
    // Expands an archive of the entries into "<dir>/box/inner"; the result.
    bool Expand(const std::vector<ZipEntry>& entries, const CZipExpansionLimits& limits = CZipExpansionLimits())
    {
        // A second call in one test overwrites the same in.zip, so the name of the archive plays
        // no part in what is expanded.
        const std::string archive = m_dir.File("in.zip");
        // EXPECT is used since the ASSERT macros return without a value and so cannot stand in a
        // function returning bool.
        EXPECT_TRUE(testsupport::WriteZip(archive, entries));
        m_problems.RemoveAll();
        return ExpandZipArchive(testsupport::NewRun(), archive.c_str(), Folder().c_str(), &m_problems, limits);
    }
    // Two levels below the temporary folder, so that an entry climbing out by one level, such as
    // "../x.txt", would land in box, where a test can look for it.
    std::string Folder() const { return m_dir.File("box/inner"); }
    std::string Inside(const std::string& name) const { return Folder() + "/" + name; }
    // Needs lstat, as stat would follow the link and describe its target. A path that does not
    // exist also gives false.
    static bool IsLink(const std::string& path)
    {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }

    testsupport::TempDir m_dir;
    CStringArray m_problems;
};

TEST_F(ZipArchiveTest, ExpandsFilesAndFoldersWithTheirBytes)
{
    // The length 3 is given because the bytes begin with a NUL, at which a plain literal would
    // end. "win\\c.txt" and "./d.txt" must come out as win/c.txt and d.txt.
    ASSERT_TRUE(Expand({{"a.txt", "alpha"}, {"sub/", ""}, {"sub/deep/b.bin", std::string("\0\1\2", 3)},
                        {"win\\c.txt", "gamma"}, {"./d.txt", "delta"}, {"e:f.txt", "colon"}}));
    EXPECT_EQ(testsupport::ReadFile(Inside("a.txt")), "alpha");
    // A character no file name may hold is replaced, as in an attachment's
    // name; a drive letter without a separator is no drive here.
    EXPECT_EQ(testsupport::ReadFile(Inside("e_f.txt")), "colon");
    EXPECT_EQ(testsupport::ReadFile(Inside("sub/deep/b.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(testsupport::ReadFile(Inside("win/c.txt")), "gamma");
    EXPECT_EQ(testsupport::ReadFile(Inside("d.txt")), "delta");
    // Replacing the colon and turning the backslash into a separator are not problems, so nothing
    // is reported for them.
    EXPECT_EQ(m_problems.GetSize(), 0);
}

// Entries that would reach outside the folder are refused one by one; the
// rest of the archive is expanded.
TEST_F(ZipArchiveTest, RefusesEntriesLeavingTheFolder)
{
    // The call still succeeds with six of the seven entries refused; only the problem list tells
    // of them.
    ASSERT_TRUE(Expand({{"../x.txt", "up"},
                        {"sub/../../y.txt", "up again"},
                        {"..\\z.txt", "up the Windows way"},
                        {"/tmp/abs.txt", "absolute"},
                        {"C:/abs.txt", "drive"},
                        {"link", "/etc/passwd", true},
                        {"ok.txt", "fine"}}));
    EXPECT_EQ(testsupport::ReadFile(Inside("ok.txt")), "fine");
    // From box/inner, "../x.txt" and "sub/../../y.txt" both resolve to box: the second goes down
    // one level and up two. The checks look where the files would have landed.
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("box/x.txt")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("box/y.txt")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("x.txt")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("box/z.txt")));
    // /tmp is shared with other programs, so a file of that name may already exist; only one
    // holding this entry's text counts as a failure.
    EXPECT_FALSE(testsupport::FileExists("/tmp/abs.txt") && testsupport::ReadFile("/tmp/abs.txt") == "absolute");
    // A link must not be made, and neither must an ordinary file holding the target's name, which
    // the next check covers.
    EXPECT_FALSE(IsLink(Inside("link")));
    EXPECT_FALSE(testsupport::FileExists(Inside("link")));
    const std::vector<std::string> expected = {
        "Archive entry \"../x.txt\" refused: its name leads outside the folder",
        "Archive entry \"sub/../../y.txt\" refused: its name leads outside the folder",
        "Archive entry \"..\\z.txt\" refused: its name leads outside the folder",
        "Archive entry \"/tmp/abs.txt\" refused: its name is an absolute path",
        "Archive entry \"C:/abs.txt\" refused: its name is an absolute path",
        "Archive entry \"link\" refused: it is a link or special file"};
    std::vector<std::string> problems;
    // Copied into strings so that the whole list is compared at once. The order counts: problems
    // come in the order of the entries.
    for (INT_PTR i = 0; i < m_problems.GetSize(); ++i)
        problems.push_back(m_problems[i].GetString());
    EXPECT_EQ(problems, expected);
}

TEST_F(ZipArchiveTest, NeverReplacesAFile)
{
    // Once its backslash is a separator, the second entry has the same name as the first and is
    // written as same_1.txt without a problem. The third needs dir/same.txt to be a folder, but it
    // is a file by then, hence the system's "Not a directory".
    ASSERT_TRUE(Expand({{"dir/same.txt", "first"}, {"dir\\same.txt", "second"}, {"dir/same.txt/x", "under a file"}}));
    EXPECT_EQ(testsupport::ReadFile(Inside("dir/same.txt")), "first");
    EXPECT_EQ(testsupport::ReadFile(Inside("dir/same_1.txt")), "second");
    ASSERT_EQ(m_problems.GetSize(), 1);
    EXPECT_STREQ(m_problems[0], "Archive entry \"dir/same.txt/x\" not written: Not a directory");
}

// The destination is the user's: a symbolic link on its way is followed,
// while a folder of the archive never is.
TEST_F(ZipArchiveTest, TheDestinationMayLieBehindALink)
{
    // box is made a link before anything is expanded, so the inner folder is created inside real.
    ASSERT_EQ(::mkdir(m_dir.File("real").c_str(), 0777), 0);
    ASSERT_EQ(::symlink(m_dir.File("real").c_str(), m_dir.File("box").c_str()), 0);
    ASSERT_TRUE(Expand({{"a.txt", "alpha"}}));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("real/inner/a.txt")), "alpha");

    // Here the link stands inside the destination, at a name the archive uses as a folder.
    // Following it would put b.txt straight into real, so the entry is reported instead.
    ASSERT_EQ(::symlink(m_dir.File("real").c_str(), Inside("sub").c_str()), 0);
    ASSERT_TRUE(Expand({{"sub/b.txt", "beta"}}));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("real/b.txt")));
    EXPECT_EQ(m_problems.GetSize(), 1);
}

// An archive past the limits is refused whole and leaves no file behind.
TEST_F(ZipArchiveTest, RefusesArchiveBombs)
{
    CZipExpansionLimits small;
    small.maxTotalBytes = 1000;
    small.maxEntries = 3;
    const std::string zeros(600, '\0');
    // Two files of 600 bytes make 1200, over the limit of 1000, though either alone would fit and
    // two entries are within three.
    EXPECT_FALSE(Expand({{"a.bin", zeros}, {"b.bin", zeros}}, small));
    EXPECT_FALSE(testsupport::FileExists(Inside("a.bin")));
    EXPECT_FALSE(testsupport::FileExists(Inside("b.bin")));
    EXPECT_EQ(m_problems.GetSize(), 1);

    // Empty entries add no bytes, so only the count, four against three, can refuse this archive.
    EXPECT_FALSE(Expand({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}, small));
    EXPECT_FALSE(testsupport::FileExists(Inside("1")));

    // The same 600 bytes pass as a single entry, which shows that the first refusal came from the
    // sum.
    EXPECT_TRUE(Expand({{"a.bin", zeros}}, small));
}

// A cancel between entries or inside one stops the expansion, which then
// leaves nothing behind, and says it was cancelled.
TEST_F(ZipArchiveTest, ACancelStopsTheExpansionAndLeavesNothing)
{
    const std::string archive = m_dir.File("in.zip");
    ASSERT_TRUE(testsupport::WriteZip(archive, {{"a.txt", "alpha"},
                                                {"big.bin", std::string(300000, 'b')},
                                                {"c.txt", "gamma"}}));
    // The questions asked: before a.txt, before each read of it, before
    // big.bin, before each of its reads, ...
    for (int cancelAt : {1, 4, 6}) {
        SCOPED_TRACE(cancelAt);
        int asked = 0;
        CZipExpansionLimits limits;
        // Answers yes from question number cancelAt on, so each round stops the expansion at a
        // later point.
        limits.isCancelled = [&] { return ++asked >= cancelAt; };
        CZipExpansionResult result;
        EXPECT_FALSE(ExpandZipArchive(testsupport::NewRun(), archive.c_str(), Folder().c_str(), nullptr, limits, &result));
        EXPECT_TRUE(result.cancelled);
        // The first yes must end the matter: a further question would push the count past
        // cancelAt.
        EXPECT_EQ(asked, cancelAt);
        EXPECT_EQ(testsupport::FilesIn(Folder()).size(), 0u);
    }
    // Runs into the folder the cancelled rounds used. A big.bin left there would not be replaced,
    // so finding the full content under that name also shows the cleanup worked.
    CZipExpansionLimits never;
    never.isCancelled = [] { return false; };
    CZipExpansionResult result;
    EXPECT_TRUE(ExpandZipArchive(testsupport::NewRun(), archive.c_str(), Folder().c_str(), nullptr, never, &result));
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(testsupport::ReadFile(Inside("big.bin")), std::string(300000, 'b'));
}

TEST_F(ZipArchiveTest, NotAnArchive)
{
    testsupport::WriteFile(m_dir.File("plain.zip"), "not a zip");
    CStringArray problems;
    EXPECT_FALSE(ExpandZipArchive(testsupport::NewRun(), m_dir.File("plain.zip").c_str(), Folder().c_str(), &problems));
    // The failure is both returned and explained by exactly one problem.
    EXPECT_EQ(problems.GetSize(), 1);
}

}  // namespace
