/*
 * Checks how folder names, plain names and paths get a number when they are already taken. A name
 * can be taken on disk, in a temporary folder that the tests fill, or within a run, where a map
 * passed to each call remembers what was given out. The two rules number differently: the disk
 * rule adds an underscore and a number, the run rule only a number. The fixture loads an
 * in-process host before each test.
 */
#include "UniqueNames.h"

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

class UniqueNamesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a loaded host.
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    CString Path(const std::string& name) const { return CString(m_dir.File(name)); }
    void Touch(const std::string& name) { WriteFile(m_dir.File(name), "x"); }

    testsupport::InProcessHost m_host{&PlugInMain};
    TempDir m_dir;
};

TEST_F(UniqueNamesTest, FolderNamesUniqueOnDisk)
{
    CString folder = Path("out/");
    EXPECT_TRUE(MakeFolderNameUnique(folder));
    EXPECT_EQ(folder, Path("out/"));

    // Both "out" and "out_1" are now taken, so the next free number is 2. It goes before the
    // trailing slash, which must be kept.
    RunCommand("mkdir " + ShellQuote(m_dir.File("out")));
    Touch("out_1");  // a file of that name counts too
    folder = Path("out/");
    EXPECT_TRUE(MakeFolderNameUnique(folder));
    EXPECT_EQ(folder, Path("out_2/"));

    folder = "";
    EXPECT_FALSE(MakeFolderNameUnique(folder));
}

TEST_F(UniqueNamesTest, NamesUniqueWithinARun)
{
    // Names are compared without regard to case, but the result keeps the caller's spelling. The
    // count goes on across spellings, so the third form gets 2, not 1.
    CMapStringToString run;
    EXPECT_EQ(MakeNameUniqueInMap(run, "Report"), "Report");
    EXPECT_EQ(MakeNameUniqueInMap(run, "report"), "report1");
    EXPECT_EQ(MakeNameUniqueInMap(run, "REPORT"), "REPORT2");
    EXPECT_EQ(MakeNameUniqueInMap(run, "Other"), "Other");

    // Keys are cut to 240 bytes: names equal that far are equal.
    std::string longName(240, 'n');
    EXPECT_EQ(MakeNameUniqueInMap(run, (longName + "a").c_str()), CString(longName + "a"));
    // The two names differ only after byte 240, so they share a key. Only the key is cut: the
    // result keeps the full name and adds the number at its end.
    EXPECT_EQ(MakeNameUniqueInMap(run, (longName + "b").c_str()), CString(longName + "b1"));
}

TEST_F(UniqueNamesTest, ManyEqualNamesInARunGetTheNextFreeNumber)
{
    CMapStringToString names;
    // "part2" is given out first as a name of its own, so the numbering of "part" must step over
    // it.
    EXPECT_EQ(MakeNameUniqueInMap(names, "part2"), "part2");
    EXPECT_EQ(MakeNameUniqueInMap(names, "part"), "part");
    EXPECT_EQ(MakeNameUniqueInMap(names, "part"), "part1");
    EXPECT_EQ(MakeNameUniqueInMap(names, "part"), "part3");  // "part2" was given
    CMapStringToString paths;
    EXPECT_EQ(MakePathUniqueInMap(paths, "out/a.pdf", true), "out/a.pdf");
    EXPECT_EQ(MakePathUniqueInMap(paths, "out/a2.pdf", true), "out/a2.pdf");
    EXPECT_EQ(MakePathUniqueInMap(paths, "out/a.pdf", true), "out/a1.pdf");
    EXPECT_EQ(MakePathUniqueInMap(paths, "out/a.pdf", true), "out/a3.pdf");

    // Tens of thousands of equal names stay distinct and quick to give.
    const int count = 40000;
    // Both maps have used the numbers up to 3 by now, so the next free one is 4. A search that
    // began at 1 each time would need about 800 million lookups for 40000 names.
    for (int i = 4; i < count; ++i) {
        CString expected;
        expected.Format("part%d", i);
        ASSERT_EQ(MakeNameUniqueInMap(names, "PART").MakeLower(), expected);
        expected.Format("out/a%d.pdf", i);
        ASSERT_EQ(MakePathUniqueInMap(paths, "out/a.pdf", true), expected);
    }
}

TEST_F(UniqueNamesTest, PathsUniqueWithinARun)
{
    CMapStringToString run;
    EXPECT_EQ(MakePathUniqueInMap(run, Path("a.pdf"), false), Path("a.pdf"));
    // The number goes before the extension, and the match with "a.pdf" again ignores case.
    EXPECT_EQ(MakePathUniqueInMap(run, Path("A.PDF"), false), Path("A1.PDF"));

    // Only a '.' in the file name marks the extension.
    RunCommand("mkdir " + ShellQuote(m_dir.File("out.d")));
    // The dot belongs to the folder "out.d", so the file has no extension and the number goes to
    // the very end.
    EXPECT_EQ(MakePathUniqueInMap(run, Path("out.d/report"), false), Path("out.d/report"));
    EXPECT_EQ(MakePathUniqueInMap(run, Path("out.d/report"), false), Path("out.d/report1"));
}

TEST_F(UniqueNamesTest, RunNumberingNeverPicksAnExistingFile)
{
    Touch("b1.pdf");
    Touch("b2.pdf");
    CMapStringToString run;
    EXPECT_EQ(MakePathUniqueInMap(run, Path("b.pdf"), false), Path("b.pdf"));
    // b.pdf is not written yet; b1.pdf and b2.pdf are someone's files.
    EXPECT_EQ(MakePathUniqueInMap(run, Path("b.pdf"), false), Path("b3.pdf"));

    // Once b.pdf exists on disk, the disk rule numbers it first.
    Touch("b.pdf");
    // The disk rule turns b.pdf into b_1.pdf, which the run has not given out yet, so no second
    // number is added.
    EXPECT_EQ(MakePathUniqueInMap(run, Path("b.pdf"), false), Path("b_1.pdf"));

    // With overwriting allowed the disk is not asked.
    CMapStringToString overwriting;
    // A new map starts without any names. The second call may return b1.pdf although that file
    // exists, because only the map counts here.
    EXPECT_EQ(MakePathUniqueInMap(overwriting, Path("b.pdf"), true), Path("b.pdf"));
    EXPECT_EQ(MakePathUniqueInMap(overwriting, Path("b.pdf"), true), Path("b1.pdf"));
}

}  // namespace
