#include "RunFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "InProcessHost.h"
#include "NewFiles.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"

namespace {

using testsupport::ShellQuote;
using Claim = CRunFiles::Claim;

class RunFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("in")) + " " + ShellQuote(m_dir.File("out")));
        testsupport::WriteFile(m_dir.File("in/a.pdf"), "a");
        testsupport::WriteFile(m_dir.File("out/old.pdf"), "old");
        testsupport::WriteFile(m_dir.File("out/done.pdf"), "done");
        testsupport::RunCommand("cd " + ShellQuote(m_dir.Path()) +
                                " && ln -s in inlink && ln in/a.pdf out/hard.pdf && ln -s ../in/a.pdf out/input.pdf"
                                " && ln -s old.pdf out/live.pdf && ln -s done.pdf out/written.pdf"
                                " && ln -s nowhere.pdf out/dangling.pdf && mkdir out/folder.pdf");
        m_files.AddInput(m_dir.File("in/a.pdf").c_str());
        m_files.AddWritten(m_dir.File("out/done.pdf").c_str());
        m_files.Reserve(m_dir.File("out/LoadFile.txt").c_str());
    }

    Claim At(const std::string& relative, const char* own = nullptr) const
    {
        return m_files.ClaimOf(m_dir.File(relative).c_str(), own);
    }

    testsupport::TempDir m_dir;
    CRunFiles m_files;
};

TEST_F(RunFilesTest, EveryNameOfAFileOfTheRunIsClaimedByWhatItIs)
{
    std::string backslashed = m_dir.File("in/a.pdf");
    for (char& ch : backslashed)
        if (ch == '/')
            ch = '\\';
    EXPECT_EQ(m_files.ClaimOf(backslashed.c_str()), Claim::Input);
    const struct {
        const char* path;
        Claim claim;
    } cases[] = {
        {"in/a.pdf", Claim::Input},
        {"inlink/a.pdf", Claim::Input},      // through a linked folder
        {"out/../in/./a.pdf", Claim::Input}, // spelled with . and ..
        {"out/hard.pdf", Claim::Input},      // a hard link
        {"in/A.pdf", Claim::None},           // letter case names another file
        {"out/done.pdf", Claim::Written},
        {"out/new/../done.pdf", Claim::Written},
        {"out/LoadFile.txt", Claim::Reserved},
        {"out/input.pdf", Claim::Input},     // a link to an input
        {"out/written.pdf", Claim::Written}, // a link to a file the run wrote
        {"out/live.pdf", Claim::Link},
        {"out/dangling.pdf", Claim::Link},
        {"out/folder.pdf", Claim::Folder},
        {"out/old.pdf", Claim::Existing},
        {"out/free.pdf", Claim::None},
        {"missing/folder/free.pdf", Claim::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.path), c.claim) << c.path;
    // A writer's own file is one it may replace; a link stays a link.
    EXPECT_EQ(At("in/a.pdf", m_dir.File("in/a.pdf").c_str()), Claim::Existing);
    EXPECT_EQ(At("out/LoadFile.txt", m_dir.File("out/LoadFile.txt").c_str()), Claim::None);
    EXPECT_EQ(At("out/live.pdf", m_dir.File("out/live.pdf").c_str()), Claim::Link);
}

TEST_F(RunFilesTest, AClashingNameIsNumberedInTheWritersFormPastEveryClaim)
{
    testsupport::WriteFile(m_dir.File("out/done_1.pdf"), "x");
    m_files.AddWritten(m_dir.File("out/done (1).pdf").c_str());
    const struct {
        const char* name;
        CRunFiles::Numbering numbering;
        bool replace;
        const char* taken;
    } cases[] = {
        {"free.pdf", CRunFiles::Numbering::Underscore, false, "free.pdf"},
        {"old.pdf", CRunFiles::Numbering::Underscore, true, "old.pdf"},
        {"old.pdf", CRunFiles::Numbering::Underscore, false, "old_1.pdf"},
        // A file or a link there before the run is replaced when asked; the
        // run's own files never are.
        {"done.pdf", CRunFiles::Numbering::Underscore, true, "done_1.pdf"},
        {"done.pdf", CRunFiles::Numbering::Underscore, false, "done_2.pdf"},
        {"done.pdf", CRunFiles::Numbering::Parenthesized, true, "done (2).pdf"},
        {"done.pdf", CRunFiles::Numbering::Appended, true, "done1.pdf"},
        {"hard.pdf", CRunFiles::Numbering::Underscore, true, "hard_1.pdf"},
        {"live.pdf", CRunFiles::Numbering::Underscore, true, "live.pdf"},
        {"dangling.pdf", CRunFiles::Numbering::Underscore, false, "dangling_1.pdf"},
        {"folder.pdf", CRunFiles::Numbering::Underscore, true, "folder_1.pdf"},
        {"LoadFile.txt", CRunFiles::Numbering::Underscore, true, "LoadFile_1.txt"},
        {".hidden", CRunFiles::Numbering::Underscore, true, ".hidden"},
    };
    for (const auto& c : cases) {
        CString path = m_dir.File(std::string("out/") + c.name).c_str();
        CString reason;
        EXPECT_TRUE(m_files.TakeName(path, c.numbering, c.replace, reason)) << c.name;
        EXPECT_EQ(std::string(path.GetString()), m_dir.File(std::string("out/") + c.taken)) << c.name;
        EXPECT_TRUE(reason.IsEmpty());
    }
    EXPECT_EQ(std::string(CRunFiles::Numbered("/a.b/.profile", CRunFiles::Numbering::Underscore, 3).GetString()),
              "/a.b/.profile_3");
}

TEST_F(RunFilesTest, AFileRenamedKeepsItsOwnNameAndTakesNoOtherFileOfTheRun)
{
    testsupport::WriteFile(m_dir.File("out/old_1.pdf"), "renamed before");
    m_files.AddInput(m_dir.File("out/old_1.pdf").c_str());
    const struct {
        const char* name;
        const char* self;
        const char* taken;
    } cases[] = {
        {"in/a.pdf", "in/a.pdf", "in/a.pdf"},          // its own name comes up again
        {"out/old.pdf", "out/old_1.pdf", "out/old_1.pdf"}, // its own numbered name
        {"out/old.pdf", "in/a.pdf", "out/old_2.pdf"},  // never over a file, nor another input
        {"out/done.pdf", "in/a.pdf", "out/done_1.pdf"},
        {"out/LoadFile.txt", "in/a.pdf", "out/LoadFile_1.txt"},
        {"out/live.pdf", "in/a.pdf", "out/live_1.pdf"},
        {"out/free.pdf", "in/a.pdf", "out/free.pdf"},
    };
    for (const auto& c : cases) {
        CString path = m_dir.File(c.name).c_str();
        CString reason;
        EXPECT_TRUE(m_files.TakeNameFor(path, CRunFiles::Numbering::Underscore, m_dir.File(c.self).c_str(), reason))
            << c.name;
        EXPECT_EQ(std::string(path.GetString()), m_dir.File(c.taken)) << c.name << " for " << c.self;
    }
}

TEST_F(RunFilesTest, ManyNamesInOneFolderAreAnsweredFromOneReadingOfIt)
{
    m_files.ExpectNames(1000);
    EXPECT_EQ(At("out/free.pdf"), Claim::None);
    EXPECT_EQ(At("out/old.pdf"), Claim::Existing);
    EXPECT_EQ(At("out/hard.pdf"), Claim::Input);
    EXPECT_EQ(At("out/live.pdf"), Claim::Link);
    // Written by the run after the reading: known all the same.
    testsupport::WriteFile(m_dir.File("out/later.pdf"), "later");
    m_files.AddWritten(m_dir.File("out/later.pdf").c_str());
    EXPECT_EQ(At("out/later.pdf"), Claim::Written);
    // No longer the run's (a placeholder given up, say): looked up on disk,
    // where it still is.
    m_files.RemoveWritten(m_dir.File("out/later.pdf").c_str());
    EXPECT_EQ(At("out/later.pdf"), Claim::Existing);
    EXPECT_EQ(At("out/old.pdf"), Claim::Existing);
    // Put there by another after the reading: the exclusive create finds
    // the name taken, and the account numbers past it from then on.
    testsupport::WriteFile(m_dir.File("out/foreign.pdf"), "foreign");
    CString path = m_dir.File("out/foreign.pdf").c_str();
    CString error;
    const int fd = CreateNewFileNoFollow(m_files, path, CNewFileRule(), error);
    ASSERT_GE(fd, 0) << error.GetString();
    ::close(fd);
    EXPECT_EQ(std::string(path.GetString()), m_dir.File("out/foreign_1.pdf"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/foreign.pdf")), "foreign");
    EXPECT_EQ(At("out/foreign.pdf"), Claim::Existing);
    // A file placed from a private folder at such a name (a split's
    // output) is numbered past it, or, where the rule replaces, takes its
    // place and is told as replaced.
    testsupport::WriteFile(m_dir.File("out/kept.pdf"), "foreign");
    testsupport::WriteFile(m_dir.File("out/replaced.pdf"), "foreign");
    const auto writeMine = [](LPCSTR staged) {
        testsupport::WriteFile(staged, "mine");
        return true;
    };
    CString kept = m_dir.File("out/kept.pdf").c_str();
    ASSERT_TRUE(WriteNewFileThrough(m_files, kept, CNewFileRule(), writeMine, error)) << error.GetString();
    EXPECT_EQ(std::string(kept.GetString()), m_dir.File("out/kept_1.pdf"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/kept.pdf")), "foreign");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/kept_1.pdf")), "mine");
    CString replaced = m_dir.File("out/replaced.pdf").c_str();
    ASSERT_TRUE(WriteNewFileThrough(m_files, replaced, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true),
                                    writeMine, error))
        << error.GetString();
    EXPECT_EQ(std::string(replaced.GetString()), m_dir.File("out/replaced.pdf"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/replaced.pdf")), "mine");
    ASSERT_EQ(m_files.Replaced().GetSize(), 1);
    EXPECT_EQ(std::string(m_files.Replaced()[0].GetString()), m_dir.File("out/replaced.pdf"));
}

// A name claimed for a file written at the end is held on disk at once: an
// exclusive create (as an attachment's) is numbered past it, the writer's
// temporary file replaces it, and a claim given up takes only its own
// placeholder with it.
TEST_F(RunFilesTest, ANameClaimedForLaterIsHeldOnDiskUntilItsFileIsWritten)
{
    CString reason;
    CString load = m_dir.File("out/load.txt").c_str();
    ASSERT_TRUE(m_files.ClaimForLater(load, CRunFiles::Numbering::Underscore, false, reason)) << reason.GetString();
    EXPECT_EQ(std::string(load.GetString()), m_dir.File("out/load.txt"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/load.txt")), "");
    EXPECT_EQ(At("out/load.txt"), Claim::Reserved);
    CString attachment = load;
    CString error;
    const int fd = CreateNewFileNoFollow(m_files, attachment, CNewFileRule(), error);
    ASSERT_GE(fd, 0) << error.GetString();
    ::close(fd);
    EXPECT_EQ(std::string(attachment.GetString()), m_dir.File("out/load_1.txt"));

    // Claimed past the files of the run; replacing, a file there before
    // the run or a link itself gives way, an input never.
    CString input = m_dir.File("in/a.pdf").c_str();
    ASSERT_TRUE(m_files.ClaimForLater(input, CRunFiles::Numbering::Underscore, true, reason));
    EXPECT_EQ(std::string(input.GetString()), m_dir.File("in/a_1.pdf"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("in/a.pdf")), "a");
    CString live = m_dir.File("out/live.pdf").c_str();
    ASSERT_TRUE(m_files.ClaimForLater(live, CRunFiles::Numbering::Underscore, true, reason));
    EXPECT_EQ(std::string(live.GetString()), m_dir.File("out/live.pdf"));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/old.pdf")), "old");
    EXPECT_EQ(testsupport::RunCommand("test -L " + ShellQuote(m_dir.File("out/live.pdf")) + " || echo plain"), "plain\n");

    m_files.DropClaim(input);
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("in/a_1.pdf")));
    EXPECT_EQ(At("in/a_1.pdf"), Claim::None);
    // A file the writer put there stays when the claim is given up.
    testsupport::WriteFile(m_dir.File("out/load.txt.new"), "written");
    testsupport::RunCommand("mv " + ShellQuote(m_dir.File("out/load.txt.new")) + " " + ShellQuote(m_dir.File("out/load.txt")));
    m_files.DropClaim(load);
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/load.txt")), "written");
    m_files.ClaimWritten(live);
    EXPECT_EQ(At("out/live.pdf"), Claim::Written);
}

TEST_F(RunFilesTest, TheAccountTravelsInACommandsCabinet)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    host::CabHolder cab(host::ASExtra::CabNew());
    m_files.Store(cab.Get());
    CRunFiles carried;
    carried.Load(cab.Get());
    EXPECT_EQ(carried.ClaimOf(m_dir.File("inlink/a.pdf").c_str()), Claim::Input);
    EXPECT_EQ(carried.ClaimOf(m_dir.File("out/hard.pdf").c_str()), Claim::Input);
    EXPECT_EQ(carried.ClaimOf(m_dir.File("out/done.pdf").c_str()), Claim::Written);
    EXPECT_EQ(carried.ClaimOf(m_dir.File("out/LoadFile.txt").c_str()), Claim::Reserved);
    carried.Unreserve(m_dir.File("out/LoadFile.txt").c_str());
    EXPECT_EQ(carried.ClaimOf(m_dir.File("out/LoadFile.txt").c_str()), Claim::None);
}

TEST(LandInsideFolderTest, EveryAbsoluteFormLandsInsideTheFolder)
{
    const struct {
        const char* name;
        bool keepFolders;
        const char* landed;
    } cases[] = {
        {"/x/y.pdf", true, "/out/x/y.pdf"},
        {"\\x\\y.pdf", true, "/out/x/y.pdf"},
        {"\\\\server\\share\\z.pdf", true, "/out/server/share/z.pdf"},
        {"//server/share/z.pdf", false, "/out/z.pdf"},
        {"C:\\x\\w.pdf", true, "/out/C:/x/w.pdf"},
        {"../../etc/y.pdf", true, "/out/etc/y.pdf"},
        {"a/./b/../c.pdf", true, "/out/a/b/c.pdf"},
        {"/x/y.pdf", false, "/out/y.pdf"},
        {"plain.pdf", false, "/out/plain.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(LandInsideFolder("/out/", c.name, c.keepFolders).GetString()), c.landed) << c.name;
    EXPECT_EQ(std::string(LandInsideFolder("/out", "y.pdf", false).GetString()), "/out/y.pdf");
}

}  // namespace
